#include "ui/UndoRun_win.h"

#include "base/Strings_win.h"
#include "engine/JournalFile_win.h"
#include "engine/Undo.h"
#include "fs/ErrorText_win.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"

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
                                               IDS_CONFLICT_FOLDER};

class NoProgress final : public RunObserver {};

}  // namespace

RunMessageTexts::RunMessageTexts()
    : conflicts(LoadStringText(IDS_CONFLICTS)),
      journalFailed(LoadFilledText(IDS_JOURNAL_FAILED, {DefaultJournalFolder()})),
      journalStopped(LoadStringText(IDS_JOURNAL_STOPPED)),
      journalFolder(DefaultJournalFolder()),
      undoHint(LoadStringText(IDS_UNDO_HINT)) {
    for (int i = 0; i < 6; ++i) strings[i] = LoadStringText(kStringIds[i]);
    for (std::size_t i = 1; i < kConflictKinds; ++i) conflictNames[i] = LoadStringText(kConflictIds[i]);
}

RunTexts RunMessageTexts::View() const {
    RunTexts texts{strings[0], strings[1], strings[2], strings[3], strings[4], strings[5]};
    texts.conflicts = conflicts;
    for (std::size_t i = 0; i < kConflictKinds; ++i) texts.conflictNames[i] = conflictNames[i];
    texts.journalFailed = journalFailed;
    texts.journalStopped = journalStopped;
    texts.journalFolder = journalFolder;
    texts.undoHint = undoHint;
    texts.count = GroupedCount;
    return texts;
}

void ReportRunFailure(HWND owner, const RunReport& report) {
    if (report.result == RunResult::completed || report.result == RunResult::stopped) return;
    const RunMessageTexts texts;
    const std::wstring message = FormatRunMessage(report, texts.View(), report.error ? SystemErrorText(report.error) : std::wstring());
    if (report.result == RunResult::directoryNotWritable)
        ShowWarning(owner, message.c_str());
    else
        ShowError(owner, message.c_str());
}

bool CanUndoLastRun() {
    const StoredJournal stored = LoadJournal(DefaultJournalFolder());
    return stored.state == StoredJournalState::valid && !stored.journal.steps.empty() &&
           (!stored.journal.done.empty() || (!stored.journal.complete && !stored.journal.ended));
}

void UndoLastRun(HWND owner) {
    const std::wstring folder = DefaultJournalFolder();
    const StoredJournal stored = LoadJournal(folder);
    if (stored.state != StoredJournalState::valid) return;
    FileSystem& fs = PlatformFileSystem();
    const UndoPlan undo = BuildUndoPlan(stored.journal, fs);
    NoProgress observer;
    FileJournal journal(folder);
    const UndoReport report = ExecuteUndo(undo, fs, observer, journal);
    // Undoing copies writes no journal of its own: the one undone goes, so
    // it is not offered again.
    if (undo.copyRun && report.run.result == RunResult::completed) RemoveJournal(folder);
    if (report.run.result != RunResult::completed) return ReportRunFailure(owner, report.run);
    std::wstring message = LoadFilledText(IDS_UNDO_DONE, {std::to_wstring(report.restored)});
    if (!undo.leftAlone.empty()) {
        message += L"\n\n" + LoadStringText(IDS_UNDO_LEFT);
        for (const std::wstring& path : undo.leftAlone) message += L"\n" + path;
    }
    ShowWarning(owner, message.c_str());
}

void OfferRecovery(HWND owner, const std::wstring& title) {
    const std::wstring folder = DefaultJournalFolder();
    if (folder.empty()) return;
    const StoredJournal stored = LoadJournal(folder);
    if (stored.state == StoredJournalState::damaged) {
        const std::wstring message = LoadFilledText(IDS_JOURNAL_DAMAGED, {JournalPath(folder)});
        SetJournalAside(folder);
        ShowWarning(owner, message.c_str());
        return;
    }
    const Journal& journal = stored.journal;
    if (stored.state != StoredJournalState::valid || journal.complete || journal.ended || journal.steps.empty()) return;
    const JournalPairs pairs = CountPairs(journal);
    const std::wstring question = LoadFilledText(
        IDS_RECOVER_QUESTION, {journal.sourceDirectory, journal.targetDirectory, std::to_wstring(pairs.done),
                               std::to_wstring(pairs.pairs)});
    if (MessageBoxW(owner, question.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES) UndoLastRun(owner);
}
