#include "ui/UndoRun_win.h"

#include "base/Strings_win.h"
#include "base/UserFormats_win.h"
#include "engine/HistoryList.h"
#include "engine/JournalFile_win.h"
#include "engine/RunLock_win.h"
#include "engine/RunHistory.h"
#include "fs/DirectoryPath.h"
#include "fs/ErrorText_win.h"
#include "fs/FileSystem_win.h"
#include "engine/UndoQuestion.h"
#include "res/resource.h"
#include "ui/ComparisonDialog_win.h"
#include "ui/HistoryTexts_win.h"

namespace {

// The run a record names, as the user knows it: its time and its folders
// in the run's order.
struct RunName {
    std::wstring time;
    std::wstring source;
    std::wstring target;
};
RunName RunNamed(const RecordSummary& run) { return {LocalTimeText(run.lastWrite), run.sourceDirectory, run.targetDirectory}; }

}  // namespace

std::wstring UndoGoesOnText(const Plan& undo) {
    FileHistory history(DefaultJournalFolder());
    RecordSummary run = history.Summarize(undo.undoes);
    // An undo runs from the run's target back to its source.
    if (run.damaged) run.sourceDirectory = undo.targetDirectory, run.targetDirectory = undo.sourceDirectory;
    const RunName name = RunNamed(run);
    return LoadFilledText(IDS_UNDO_GOES_ON, {name.time, name.source, name.target});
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
    const RunMessageTexts texts(plan.unknownDateField);
    RunTexts view = texts.View();
    const std::wstring goesOn = undo ? UndoGoesOnText(plan) : std::wstring();
    if (undo) view.undoHint = goesOn;
    const std::wstring message = FormatRunMessage(report, view, report.error ? SystemErrorText(report.error) : std::wstring());
    if (report.result == RunResult::directoryNotWritable)
        ShowWarning(owner, message.c_str());
    else
        ShowError(owner, message.c_str());
}

void ReportCounterOverflow(HWND owner, const Plan& plan) {
    const auto files = [](std::size_t n) { return LoadCountText(IDS_FILE_COUNT_ONE, IDS_FILE_COUNT, n, {GroupedCount(n)}); };
    std::wstring message = LoadFilledText(IDS_COUNTER_TOO_SMALL, {plan.counterPattern, files(plan.counterAllows), files(plan.matchingFiles)});
    // A series that goes on names the file whose number it goes on after.
    if (!plan.continuedAfter.empty())
        message += L"\n" + LoadFilledText(IDS_COUNTER_GOES_ON_AFTER, {DirectoryPrefix(plan.targetDirectory) + plan.continuedAfter});
    ShowWarning(owner, message.c_str());
}

void ReportUndoDone(HWND owner, const UndoPlan& undo, std::size_t done) { ShowInformation(owner, UndoDoneText(undo, done).c_str()); }

bool CanUndoLastRun(HistorySummaries& summaries) {
    FileHistory history(DefaultJournalFolder());
    return !summaries.Refresh(history).LastRunToUndo().run.empty();
}

bool AskToUndo(HWND owner, const Journal& run, const UndoPlan& undo, FileTime when) {
    const std::wstring texts[] = {
        LoadStringText(IDS_UNDO_ASK_MOVED),  LoadStringText(IDS_UNDO_ASK_MOVED_ONE), LoadStringText(IDS_UNDO_ASK_COPIED),
        LoadStringText(IDS_UNDO_ASK_COPIED_ONE), LoadStringText(IDS_UNDO_ASK_LEAVES), LoadStringText(IDS_UNDO_ASK_GONE),
        LoadStringText(IDS_UNDO_ASK_CHANGED), LoadStringText(IDS_UNDO_ASK_TAKEN),   LoadStringText(IDS_UNDO_ASK_BACK),
    };
    const UndoQuestionTexts view = {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7], texts[8], GroupedCount};
    const std::wstring question = FormatUndoQuestion(view, run, undo, LocalTimeText(when));
    // The program's own caption, as its other questions have.
    wchar_t caption[256] = L"";
    GetWindowTextW(GetAncestor(owner, GA_ROOTOWNER), caption, 256);
    return MessageBoxW(owner, question.c_str(), caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

UndoOutcome UndoLastRun(HWND owner, const std::wstring& title, HistorySummaries& summaries, UndoAsk ask) {
    FileHistory history(DefaultJournalFolder());
    const HistoryModel model = summaries.Refresh(history);
    const LastRunPick pick = model.LastRunToUndo();
    if (pick.run.empty()) return UndoOutcome::nothingToUndo;
    // A damaged record newer than the run is never passed over without a word.
    if (!pick.damagedNewer.empty()) {
        const RecordSummary& damaged = model.Find(pick.damagedNewer)->record;
        const RunName run = RunNamed(model.Find(pick.run)->record);
        const std::wstring question = LoadFilledText(
            IDS_UNDO_PAST_DAMAGED, {LocalTimeText(damaged.lastWrite), history.PathOf(damaged.id), run.time, run.source, run.target});
        if (MessageBoxW(owner, question.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return UndoOutcome::nothingToUndo;
    }
    return UndoRun(owner, history, model, pick.run, nullptr, ask);
}

UndoOutcome UndoRun(HWND owner, RunHistory& history, const HistoryModel& model, const std::wstring& runId, std::wstring* damagedId,
                    UndoAsk ask) {
    // The dialog reads and checks the records on a thread of its own; a refusal comes back here.
    RunReport report;
    UndoCheck check;
    const INT_PTR shown = ShowUndoDialog(owner, {history, model, runId}, ask == UndoAsk::first, &report, &check);
    if (damagedId) *damagedId = check.damagedId;
    switch (check.refusal) {
        case UndoRefusal::none: break;
        case UndoRefusal::laterRun: {
            const HistoryEntry* later = model.Find(check.laterId);
            const std::wstring when = later ? LocalTimeText(later->record.lastWrite) : check.laterId;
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
    if (shown != 1) return UndoOutcome::declined;
    return report.result == RunResult::completed ? UndoOutcome::completed : UndoOutcome::notCompleted;
}

std::wstring RecordPath(const std::wstring& id) { return FileHistory(DefaultJournalFolder()).PathOf(id); }

namespace {

// The record of a plan with nothing left to do, complete at once.
bool RecordNothingDone(HWND owner, const Plan& plan) {
    FileJournal journal(DefaultJournalFolder());
    if (RecordNothingLeft(plan, PlatformFileSystem(), journal)) return true;
    RunReport failed;
    failed.result = RunResult::journalFailed;
    ReportRunFailure(owner, plan, failed);
    return false;
}

}  // namespace

UndoOutcome FinishRun(HWND owner, const RunRecord& run) {
    const Plan plan = BuildFinishPlan(run, PlatformFileSystem());
    if (!plan.pairs.empty()) {
        RunReport report;
        ShowComparisonDialog(owner, plan, &report);
        return report.result == RunResult::completed ? UndoOutcome::completed : UndoOutcome::notCompleted;
    }
    // Recorded all the same: the run is finished and no longer cut short.
    if (!RecordNothingDone(owner, plan)) return UndoOutcome::notCompleted;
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
    // The open record of a run that tlx is making now was not cut short.
    if (RunLock probe; !probe.Take()) return;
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
                UndoRun(owner, history, model, pending.run, nullptr, UndoAsk::answered);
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
            return UndoRun(owner, history, model, pending.run, nullptr, UndoAsk::answered) == UndoOutcome::completed ? PendingChoice::undone : PendingChoice::cancel;
        default: return PendingChoice::cancel;
    }
}
