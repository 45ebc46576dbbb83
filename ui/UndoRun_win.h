#pragma once
#include <windows.h>

#include <string>

#include "engine/Preflight.h"
#include "engine/RunExecution.h"
#include "engine/RunHistory.h"
#include "engine/Undo.h"

// The texts of a run's messages in the user's language, the preflight's
// conflicts, the journal's failure and the hint at undo included.
struct RunMessageTexts {
    RunMessageTexts();
    std::wstring strings[6];
    std::wstring conflicts;
    std::wstring conflictsOne;
    std::wstring conflictNames[kConflictKinds];
    std::wstring journalFailed;
    std::wstring journalStopped;
    std::wstring journalFolder;
    std::wstring undoHint;
    std::wstring errorRemoving;
    RunTexts View() const;
};

// A record's time in local time, and in the user's short date and time.
SYSTEMTIME RecordLocalTime(FileTime time);
std::wstring RecordTimeText(FileTime time);
// The full path of a record.
std::wstring RecordPath(const std::wstring& id);
// The hint after an undo that stopped: Undo last run and the run history go
// on with it, naming its run.
std::wstring UndoGoesOnText(const Plan& undo);

// Shows the message for a run of `plan` that did not complete, as a warning
// for a directory that cannot be written and as an error otherwise. An
// undo names the folder itself, and its hint says that Undo goes on.
void ReportRunFailure(HWND owner, const Plan& plan, const RunReport& report);

// What an undo did, once it ran to its end: how many files came back (or
// copies went) and which were left alone.
void ReportUndoDone(HWND owner, const UndoPlan& undo, std::size_t done);

// True when the history holds a run that Undo last run would undo; only
// records new or changed since the last call are read.
bool CanUndoLastRun(HistorySummaries& summaries);

enum class UndoOutcome { nothingToUndo, completed, notCompleted };

// Undoes the run the history model picks for Undo last run (asking first
// when a newer record is damaged): its undo plan is checked as a whole and
// run in the comparison dialog, with progress and Cancel, and journalled as
// the undo of that run.
UndoOutcome UndoLastRun(HWND owner, const std::wstring& title, HistorySummaries& summaries);
// Undoes the run `runId` after the undos of it so far, the same way; a
// refusal (a later run holds its files, a record damaged, named in
// `damagedId`) is shown.
UndoOutcome UndoRun(HWND owner, RunHistory& history, const HistoryModel& model, const std::wstring& runId,
                    std::wstring* damagedId = nullptr);
UndoOutcome UndoRecordedRun(HWND owner, const UndoTarget& target);
// Runs the rest of the plan of a run cut short, checked as a whole in the
// comparison dialog and journalled as a run of its own that finishes it.
UndoOutcome FinishRun(HWND owner, const RunRecord& run);

// At start-up: a damaged newest record is reported and set aside; a run or
// an undo cut short is named by its run and offered to undo or to finish
// (caption `title`); either acts on that run.
void OfferRecovery(HWND owner, const std::wstring& title);

// Before a new run: a run (or undo) cut short and not undone is undone
// first (Yes), kept for later (No), or the new run is not started
// (Cancel, or an undo that did not complete).
enum class PendingChoice { goOn, undone, cancel };
PendingChoice SettleCutShortRun(HWND owner, const std::wstring& title, HistorySummaries& summaries);
