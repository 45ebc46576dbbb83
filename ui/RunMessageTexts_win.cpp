#include "ui/RunMessageTexts_win.h"

#include <algorithm>

#include "base/Strings_win.h"
#include "base/UserFormats_win.h"
#include "engine/JournalFile_win.h"
#include "res/resource.h"

namespace {

constexpr UINT kStringIds[6] = {IDS_DIRECTORY_READONLY, IDS_SOURCE_DIRECTORY, IDS_TARGET_DIRECTORY,
                                IDS_ERROR_MOVING,       IDS_ERROR_COPYING,    IDS_TO};
// By ConflictKind; none has no text.
constexpr UINT kConflictIds[kConflictKinds] = {0,
                                               IDS_CONFLICT_DATE_FIELD,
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

RunMessageTexts::RunMessageTexts(std::wstring_view dateField)
    : conflicts(LoadStringText(IDS_CONFLICTS)),
      conflictsOne(LoadStringText(IDS_CONFLICTS_ONE)),
      journalFailed(LoadFilledText(IDS_JOURNAL_FAILED, {DefaultJournalFolder()})),
      journalStopped(LoadStringText(IDS_JOURNAL_STOPPED)),
      journalFolder(DefaultJournalFolder()),
      undoHint(LoadStringText(IDS_UNDO_HINT)),
      errorRemoving(LoadStringText(IDS_ERROR_REMOVING)) {
    for (int i = 0; i < 6; ++i) strings[i] = LoadStringText(kStringIds[i]);
    for (std::size_t i = 1; i < kConflictKinds; ++i) conflictNames[i] = LoadStringText(kConflictIds[i]);
    // Without a field the text keeps its place to fill, for the plan at hand.
    std::wstring& unknown = conflictNames[static_cast<std::size_t>(ConflictKind::unknownDateField)];
    if (!dateField.empty()) unknown = FilledText(unknown, {dateField});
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

std::wstring UndoDoneText(const UndoPlan& undo, std::size_t done) {
    const std::wstring count = GroupedCount(done);
    std::wstring message = undo.plan.removeCopies ? LoadCountText(IDS_UNDO_REMOVED_ONE, IDS_UNDO_REMOVED, done, {count})
                                                  : LoadCountText(IDS_UNDO_DONE_ONE, IDS_UNDO_DONE, done, {count});
    if (!undo.leftAlone.empty()) {
        message += L"\n\n" + LoadStringText(IDS_UNDO_LEFT);
        const std::size_t shown = std::min(undo.leftAlone.size(), kLeftAloneShown);
        for (std::size_t i = 0; i < shown; ++i) message += L"\n" + undo.leftAlone[i];
        if (undo.leftAlone.size() > shown)
            message += L"\n" + LoadFilledText(IDS_UNDO_MORE, {GroupedCount(undo.leftAlone.size() - shown)});
    }
    return message;
}

std::wstring StoppedRunText(const Plan& plan, const RunReport& report, std::wstring_view undoHint) {
    const bool undo = !plan.undoes.empty();
    const std::wstring done = GroupedCount(report.done);
    const std::wstring total = GroupedCount(plan.pairs.size());
    // An undo's count reads the same for one file as for many.
    std::wstring message =
        undo ? LoadFilledText(report.removing ? IDS_UNDO_STOPPED_REMOVING : IDS_UNDO_STOPPED, {done, total})
             : LoadCountText(report.copying ? IDS_RUN_STOPPED_COPYING_ONE : IDS_RUN_STOPPED_MOVING_ONE,
                             report.copying ? IDS_RUN_STOPPED_COPYING : IDS_RUN_STOPPED_MOVING, report.done, {done, total});
    if (report.done > 0) message += L"\n" + std::wstring(undoHint);
    return message;
}
