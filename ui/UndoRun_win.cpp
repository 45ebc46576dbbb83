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

void ReportRunFailure(HWND owner, const Plan& plan, const RunReport& report) {
    if (report.result == RunResult::completed || report.result == RunResult::stopped) return;
    const bool undo = !plan.undoes.empty();
    if (report.result == RunResult::directoryNotWritable && undo) {
        // The user knows an undo's folders by their paths, not by their roles in it.
        const std::wstring folder = report.sourceDirectory ? plan.sourceDirectory : plan.targetDirectory;
        ShowWarning(owner, LoadFilledText(IDS_FOLDER_READONLY, {folder}).c_str());
        return;
    }
    const RunMessageTexts texts(plan.unknownDateField);
    RunTexts view = texts.View();
    if (undo) view.undoHint = texts.undoGoesOn;
    const std::wstring message = FormatRunMessage(report, view, report.error ? SystemErrorText(report.error) : std::wstring());
    if (report.result == RunResult::directoryNotWritable)
        ShowWarning(owner, message.c_str());
    else
        ShowError(owner, message.c_str());
}

void ReportCounterOverflow(HWND owner, const Plan& plan) {
    const auto files = [](std::size_t n) { return LoadCountText(IDS_FILE_COUNT_ONE, IDS_FILE_COUNT, n, {GroupedCount(n)}); };
    ShowWarning(owner, LoadFilledText(IDS_COUNTER_TOO_SMALL, {plan.counterPattern, files(plan.counterAllows), files(plan.matchingFiles)}).c_str());
}

void ReportUndoDone(HWND owner, const UndoPlan& undo, std::size_t done) { ShowInformation(owner, UndoDoneText(undo, done).c_str()); }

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
    // The open record of a run that tlx is making now was not cut short.
    if (RunLock probe; !probe.Take()) return;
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
