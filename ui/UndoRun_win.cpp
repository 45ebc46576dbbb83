#include "ui/UndoRun_win.h"

#include <algorithm>

#include "base/Strings_win.h"
#include "engine/HistoryList.h"
#include "engine/JournalFile_win.h"
#include "engine/RunHistory.h"
#include "fs/DirectoryPath.h"
#include "fs/ErrorText_win.h"
#include "fs/FileSystem_win.h"
#include "engine/UndoQuestion.h"
#include "res/resource.h"
#include "ui/ComparisonDialog_win.h"
#include "ui/LocalTime_win.h"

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


}  // namespace

RunMessageTexts::RunMessageTexts()
    : conflicts(LoadStringText(IDS_CONFLICTS)),
      conflictsOne(LoadStringText(IDS_CONFLICTS_ONE)),
      journalFailed(LoadFilledText(IDS_JOURNAL_FAILED, {DefaultJournalFolder()})),
      journalStopped(LoadStringText(IDS_JOURNAL_STOPPED)),
      journalFolder(DefaultJournalFolder()),
      undoHint(LoadStringText(IDS_UNDO_HINT)),
      undoGoesOn(LoadStringText(IDS_UNDO_GOES_ON)),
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
        ShowWarning(owner, LoadFilledText(IDS_FOLDER_READONLY, {folder}).c_str());
        return;
    }
    const RunMessageTexts texts;
    RunTexts view = texts.View();
    if (undo) view.undoHint = texts.undoGoesOn;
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

// The File menu asks this each time it opens: the records' first and last
// bytes tell it, where FindRunToUndo would read every record it passes whole.
bool CanUndoLastRun() {
    FileHistory history(DefaultJournalFolder());
    return HasRunToUndo(history.Ids(), [&history](const std::wstring& id) { return history.Summarize(id); });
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

UndoOutcome UndoLastRun(HWND owner, UndoAsk ask) {
    FileHistory history(DefaultJournalFolder());
    const std::optional<UndoTarget> target = FindRunToUndo(history);
    if (!target) return UndoOutcome::nothingToUndo;
    return UndoRecordedRun(owner, *target, ask);
}

UndoOutcome UndoRecordedRun(HWND owner, const UndoTarget& target, UndoAsk ask) {
    RunReport report;
    if (ShowUndoDialog(owner, target, ask == UndoAsk::first, &report) != 1) return UndoOutcome::declined;
    return report.result == RunResult::completed ? UndoOutcome::completed : UndoOutcome::notCompleted;
}

void OfferRecovery(HWND owner, const std::wstring& title) {
    const std::wstring folder = DefaultJournalFolder();
    if (folder.empty()) return;
    FileHistory history(folder);
    const PendingRecord pending = FindCutShort(history);
    const Journal& journal = pending.record.journal;
    switch (pending.kind) {
        case CutShort::none: return;
        case CutShort::damaged: {
            const std::wstring message = LoadFilledText(IDS_JOURNAL_DAMAGED, {history.PathOf(pending.record.id)});
            history.SetAside(pending.record.id);
            ShowWarning(owner, message.c_str());
            return;
        }
        case CutShort::run:
        case CutShort::undo: {
            // An undo runs from the run's target back to its source: the
            // question names the run's folders in the run's order.
            // The counts are files, not steps.
            const bool undo = pending.kind == CutShort::undo;
            const JournalPairs pairs = CountPairs(journal);
            const std::wstring done = GroupedCount(pairs.done);
            const std::wstring total = GroupedCount(pairs.pairs);
            const std::wstring question =
                undo ? LoadFilledText(IDS_RECOVER_UNDO_QUESTION, {journal.targetDirectory, journal.sourceDirectory, done, total})
                     : LoadFilledText(IDS_RECOVER_QUESTION, {journal.sourceDirectory, journal.targetDirectory, done, total});
            if (MessageBoxW(owner, question.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES)
                UndoLastRun(owner, UndoAsk::answered);
            return;
        }
    }
}

PendingChoice SettleCutShortRun(HWND owner, const std::wstring& title) {
    FileHistory history(DefaultJournalFolder());
    const CutShort kind = FindCutShort(history).kind;
    if (kind != CutShort::run && kind != CutShort::undo) return PendingChoice::goOn;
    const std::wstring question = LoadStringText(kind == CutShort::undo ? IDS_PENDING_UNDO_QUESTION : IDS_PENDING_QUESTION);
    switch (MessageBoxW(owner, question.c_str(), title.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDNO: return PendingChoice::goOn;
        case IDYES:
            return UndoLastRun(owner, UndoAsk::answered) == UndoOutcome::completed ? PendingChoice::undone : PendingChoice::cancel;
        default: return PendingChoice::cancel;
    }
}
