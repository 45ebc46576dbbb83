#include "ui/UndoRun_win.h"

#include <algorithm>

#include "base/Strings_win.h"
#include "engine/HistoryList.h"
#include "engine/JournalFile_win.h"
#include "engine/RunHistory.h"
#include "fs/DirectoryPath.h"
#include "fs/ErrorText_win.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"
#include "ui/ComparisonDialog_win.h"

namespace {

constexpr UINT kStringIds[6] = {IDS_DIRECTORY_READONLY, IDS_SOURCE_DIRECTORY, IDS_TARGET_DIRECTORY,
                                IDS_ERROR_MOVING,       IDS_ERROR_COPYING,    IDS_TO};
// By ConflictKind; none has no text.
constexpr UINT kConflictIds[kConflictKinds] = {0,
                                               IDS_CONFLICT_INVALID,
                                               IDS_CONFLICT_RESERVED,
                                               IDS_CONFLICT_PATH,
                                               IDS_CONFLICT_DUPLICATE,
                                               IDS_CONFLICT_EXISTS,
                                               IDS_CONFLICT_MISSING,
                                               IDS_CONFLICT_FOLDER,
                                               IDS_CONFLICT_CHANGED};

// The files an undo left alone shown in one message: more would make a box
// taller than the screen.
constexpr std::size_t kLeftAloneShown = 10;

// The run a record names, as the user knows it: its time and its folders
// in the run's order.
struct RunName {
    std::wstring time;
    std::wstring source;
    std::wstring target;
};
RunName RunNamed(const RecordSummary& run) { return {RecordTimeText(run.lastWrite), run.sourceDirectory, run.targetDirectory}; }


}  // namespace

SYSTEMTIME RecordLocalTime(FileTime time) {
    const FILETIME utc{time.low, time.high};
    SYSTEMTIME system{};
    SYSTEMTIME local{};
    FileTimeToSystemTime(&utc, &system);
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &system, &local)) local = system;
    return local;
}

std::wstring RecordTimeText(FileTime time) {
    const SYSTEMTIME local = RecordLocalTime(time);
    wchar_t date[80] = L"";
    wchar_t clock[80] = L"";
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 80, nullptr);
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, clock, 80);
    return std::wstring(date) + L" " + clock;
}

std::wstring UndoGoesOnText(const Plan& undo) {
    FileHistory history(DefaultJournalFolder());
    RecordSummary run = history.Summarize(undo.undoes);
    // An undo runs from the run's target back to its source.
    if (run.damaged) run.sourceDirectory = undo.targetDirectory, run.targetDirectory = undo.sourceDirectory;
    const RunName name = RunNamed(run);
    return LoadFilledText(IDS_UNDO_GOES_ON, {name.time, name.source, name.target});
}

RunMessageTexts::RunMessageTexts()
    : conflicts(LoadStringText(IDS_CONFLICTS)),
      conflictsOne(LoadStringText(IDS_CONFLICTS_ONE)),
      journalFailed(LoadFilledText(IDS_JOURNAL_FAILED, {DefaultJournalFolder()})),
      journalStopped(LoadStringText(IDS_JOURNAL_STOPPED)),
      journalFolder(DefaultJournalFolder()),
      undoHint(LoadStringText(IDS_UNDO_HINT)),
      errorRemoving(LoadStringText(IDS_ERROR_REMOVING)) {
    for (int i = 0; i < 6; ++i) strings[i] = LoadStringText(kStringIds[i]);
    for (std::size_t i = 1; i < kConflictKinds; ++i) conflictNames[i] = LoadStringText(kConflictIds[i]);
}

RunTexts RunMessageTexts::View() const {
    RunTexts texts{strings[0], strings[1], strings[2], strings[3], strings[4], strings[5]};
    texts.errorRemoving = errorRemoving;
    texts.conflicts = conflicts;
    texts.conflictsOne = conflictsOne;
    for (std::size_t i = 0; i < kConflictKinds; ++i) texts.conflictNames[i] = conflictNames[i];
    texts.journalFailed = journalFailed;
    texts.journalStopped = journalStopped;
    texts.journalFolder = journalFolder;
    texts.undoHint = undoHint;
    texts.count = GroupedCount;
    return texts;
}

void ReportRunFailure(HWND owner, const Plan& plan, const RunReport& report) {
    if (report.result == RunResult::completed || report.result == RunResult::stopped) return;
    const bool undo = !plan.undoes.empty();
    if (report.result == RunResult::directoryNotWritable && undo) {
        // The user knows an undo's folders by their paths, not by their roles in it.
        const std::wstring folder = report.sourceDirectory ? plan.sourceDirectory : plan.targetDirectory;
        std::uint32_t attributes = 0;
        const bool gone = !PlatformFileSystem().GetAttributes(DirectoryPrefix(folder).c_str(), attributes);
        ShowWarning(owner, LoadFilledText(gone ? IDS_FOLDER_GONE : IDS_FOLDER_READONLY, {folder}).c_str());
        return;
    }
    const RunMessageTexts texts;
    RunTexts view = texts.View();
    const std::wstring goesOn = undo ? UndoGoesOnText(plan) : std::wstring();
    if (undo) view.undoHint = goesOn;
    const std::wstring message = FormatRunMessage(report, view, report.error ? SystemErrorText(report.error) : std::wstring());
    if (report.result == RunResult::directoryNotWritable)
        ShowWarning(owner, message.c_str());
    else
        ShowError(owner, message.c_str());
}

void ReportUndoDone(HWND owner, const UndoPlan& undo, std::size_t done) {
    const std::wstring count = std::to_wstring(done);
    std::wstring message = undo.plan.removeCopies ? LoadCountText(IDS_UNDO_REMOVED_ONE, IDS_UNDO_REMOVED, done, {count})
                                                  : LoadCountText(IDS_UNDO_DONE_ONE, IDS_UNDO_DONE, done, {count});
    if (!undo.leftAlone.empty()) {
        message += L"\n\n" + LoadStringText(IDS_UNDO_LEFT);
        const std::size_t shown = std::min(undo.leftAlone.size(), kLeftAloneShown);
        for (std::size_t i = 0; i < shown; ++i) message += L"\n" + undo.leftAlone[i];
        if (undo.leftAlone.size() > shown)
            message += L"\n" + LoadFilledText(IDS_UNDO_MORE, {std::to_wstring(undo.leftAlone.size() - shown)});
    }
    ShowWarning(owner, message.c_str());
}

bool CanUndoLastRun(HistorySummaries& summaries) {
    FileHistory history(DefaultJournalFolder());
    return !summaries.Refresh(history).LastRunToUndo().run.empty();
}

UndoOutcome UndoLastRun(HWND owner, const std::wstring& title, HistorySummaries& summaries) {
    FileHistory history(DefaultJournalFolder());
    const HistoryModel model = summaries.Refresh(history);
    const LastRunPick pick = model.LastRunToUndo();
    if (pick.run.empty()) return UndoOutcome::nothingToUndo;
    // A damaged record newer than the run is never passed over without a word.
    if (!pick.damagedNewer.empty()) {
        const RecordSummary& damaged = model.Find(pick.damagedNewer)->record;
        const RunName run = RunNamed(model.Find(pick.run)->record);
        const std::wstring question = LoadFilledText(
            IDS_UNDO_PAST_DAMAGED, {RecordTimeText(damaged.lastWrite), history.PathOf(damaged.id), run.time, run.source, run.target});
        if (MessageBoxW(owner, question.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return UndoOutcome::nothingToUndo;
    }
    return UndoRun(owner, history, model, pick.run);
}

UndoOutcome UndoRun(HWND owner, RunHistory& history, const HistoryModel& model, const std::wstring& runId, std::wstring* damagedId) {
    const UndoCheck check = CheckUndoOf(history, model, PlatformFileSystem(), runId);
    if (damagedId) *damagedId = check.damagedId;
    switch (check.refusal) {
        case UndoRefusal::none: break;
        case UndoRefusal::laterRun: {
            const HistoryEntry* later = model.Find(check.laterId);
            const std::wstring when = later ? RecordTimeText(later->record.lastWrite) : check.laterId;
            ShowWarning(owner, LoadFilledText(IDS_HISTORY_LATER_RUN, {when, check.later.sourceDirectory, check.later.targetDirectory}).c_str());
            return UndoOutcome::nothingToUndo;
        }
        case UndoRefusal::damaged:
            ShowWarning(owner, LoadFilledText(check.damage == JournalDamage::missing ? IDS_HISTORY_RECORD_GONE : IDS_HISTORY_RECORD_DAMAGED,
                                              {RecordPath(check.damagedId)})
                                   .c_str());
            return UndoOutcome::nothingToUndo;
        default: return UndoOutcome::nothingToUndo;
    }
    return UndoRecordedRun(owner, *check.target);
}

std::wstring RecordPath(const std::wstring& id) { return FileHistory(DefaultJournalFolder()).PathOf(id); }

namespace {

// The record of a plan with nothing left to do, complete at once.
bool RecordNothingDone(HWND owner, const Plan& plan, bool oneFolder) {
    Journal planned;
    planned.undoes = plan.undoes;
    planned.finishes = plan.finishes;
    planned.copyFiles = plan.copyFiles && !plan.removeCopies;
    planned.removeCopies = plan.removeCopies;
    planned.sourceDirectory = plan.sourceDirectory;
    planned.targetDirectory = plan.targetDirectory;
    planned.folders = oneFolder ? Journal::Folders::one : Journal::Folders::two;
    FileJournal journal(DefaultJournalFolder());
    if (journal.Begin(planned) && journal.Complete()) return true;
    RunReport failed;
    failed.result = RunResult::journalFailed;
    ReportRunFailure(owner, plan, failed);
    return false;
}

}  // namespace

UndoOutcome UndoRecordedRun(HWND owner, const UndoTarget& target) {
    const UndoPlan undo = BuildUndoPlan(target.run, target.Undos(), PlatformFileSystem());
    if (!undo.plan.pairs.empty()) {
        RunReport report;
        ShowComparisonDialog(owner, undo.plan, &undo, &report);
        return report.result == RunResult::completed ? UndoOutcome::completed : UndoOutcome::notCompleted;
    }
    // Nothing is left to move: the undo is recorded all the same, so that
    // the run counts as undone and the next undo goes back one run further.
    if (!RecordNothingDone(owner, undo.plan, OneFolder(target.run.journal, PlatformFileSystem()))) return UndoOutcome::notCompleted;
    ReportUndoDone(owner, undo, 0);
    return UndoOutcome::completed;
}

UndoOutcome FinishRun(HWND owner, const RunRecord& run) {
    const Plan plan = BuildFinishPlan(run, PlatformFileSystem());
    if (!plan.pairs.empty()) {
        RunReport report;
        ShowComparisonDialog(owner, plan, nullptr, &report);
        return report.result == RunResult::completed ? UndoOutcome::completed : UndoOutcome::notCompleted;
    }
    // Recorded all the same: the run is finished and no longer cut short.
    if (!RecordNothingDone(owner, plan, OneFolder(run.journal, PlatformFileSystem()))) return UndoOutcome::notCompleted;
    FileHistory history(DefaultJournalFolder());
    const RunName name = RunNamed(history.Summarize(run.id));
    ShowWarning(owner, LoadFilledText(IDS_HISTORY_NOTHING_TO_FINISH, {name.time, name.source, name.target}).c_str());
    return UndoOutcome::completed;
}

namespace {

// The question about the newest record cut short, naming the run it acts
// on; the counts are files, not steps, as far as the names on the disk show.
std::wstring CutShortQuestion(RunHistory& history, const HistoryModel& model, const PendingRecord& pending, UINT runText,
                              UINT undoText) {
    const RecordSummary& run = model.Find(pending.run)->record;
    const StoredRecord newest = history.Load(pending.id);
    const JournalPairs pairs = newest.damage == JournalDamage::none ? FilesDone(newest.journal, PlatformFileSystem()) : JournalPairs{};
    const RunName name = RunNamed(run);
    return LoadFilledText(pending.kind == CutShort::undo ? undoText : runText,
                          {name.time, name.source, name.target, GroupedCount(pairs.done), GroupedCount(pairs.pairs)});
}

}  // namespace

void OfferRecovery(HWND owner, const std::wstring& title) {
    const std::wstring folder = DefaultJournalFolder();
    if (folder.empty()) return;
    FileHistory history(folder);
    const HistoryModel model = ReadHistory(history);
    const PendingRecord pending = model.CutShortRecord();
    switch (pending.kind) {
        case CutShort::none: return;
        case CutShort::damaged: {
            const std::wstring message = LoadFilledText(IDS_JOURNAL_DAMAGED, {history.PathOf(pending.id)});
            history.SetAside(pending.id);
            ShowWarning(owner, message.c_str());
            return;
        }
        case CutShort::run:
        case CutShort::undo: {
            // An undo cut short is finished: the undo of its run goes on after it.
            const std::wstring question = CutShortQuestion(history, model, pending, IDS_RECOVER_QUESTION, IDS_RECOVER_UNDO_QUESTION);
            if (MessageBoxW(owner, question.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES)
                UndoRun(owner, history, model, pending.run);
            return;
        }
    }
}

PendingChoice SettleCutShortRun(HWND owner, const std::wstring& title, HistorySummaries& summaries) {
    FileHistory history(DefaultJournalFolder());
    const HistoryModel model = summaries.Refresh(history);
    const PendingRecord pending = model.CutShortRecord();
    if (pending.kind != CutShort::run && pending.kind != CutShort::undo) return PendingChoice::goOn;
    const std::wstring question = CutShortQuestion(history, model, pending, IDS_PENDING_QUESTION, IDS_PENDING_UNDO_QUESTION);
    switch (MessageBoxW(owner, question.c_str(), title.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDNO: return PendingChoice::goOn;
        case IDYES:
            return UndoRun(owner, history, model, pending.run) == UndoOutcome::completed ? PendingChoice::undone : PendingChoice::cancel;
        default: return PendingChoice::cancel;
    }
}
