#pragma once
#include <windows.h>

#include <string>

#include "engine/Preflight.h"
#include "engine/RunExecution.h"
#include "engine/RunHistory.h"
#include "engine/Undo.h"
#include "ui/RunMessageTexts_win.h"

// The full path of a record.
std::wstring RecordPath(const std::wstring& id);
// The hint after an undo that stopped: Undo last run and the run history go
// on with it, naming its run.
std::wstring UndoGoesOnText(const Plan& undo);

// Shows the message for a run of `plan` that did not complete, as a warning
// for a directory that cannot be written and as an error otherwise. An
// undo names the folder itself, and its hint says that Undo goes on.
void ReportRunFailure(HWND owner, const Plan& plan, const RunReport& report);

// The counter pattern cannot number the plan's files.
void ReportCounterOverflow(HWND owner, const Plan& plan);

// What an undo did, once it ran to its end: how many files came back (or
// copies went) and which were left alone.
void ReportUndoDone(HWND owner, const UndoPlan& undo, std::size_t done);

// True when the history holds a run that Undo last run would undo; only
// records new or changed since the last call are read.
bool CanUndoLastRun(HistorySummaries& summaries);

// Asks whether to go on with the undo of `run`, naming it by its time
// `when` and its folders, with what the undo leaves alone and why.
bool AskToUndo(HWND owner, const Journal& run, const UndoPlan& undo, FileTime when);

// declined: the user said No, or went back before the undo began.
enum class UndoOutcome { nothingToUndo, declined, completed, notCompleted };
// Whether the undo asks first: not where the user has just said yes to a
// question that named the run.
enum class UndoAsk { first, answered };

// Undoes the run the history model picks for Undo last run (asking first
// when a newer record is damaged): its undo plan is checked as a whole and
// run in the comparison dialog, which asks first, with progress and Cancel,
// and journalled as the undo of that run.
UndoOutcome UndoLastRun(HWND owner, const std::wstring& title, HistorySummaries& summaries, UndoAsk ask = UndoAsk::first);
// Undoes the run `runId` after the undos of it so far, the same way; the
// records are read and checked in the undo's dialog, and a refusal (a later
// run holds its files, a record damaged, named in `damagedId`) is shown
// once it has closed.
UndoOutcome UndoRun(HWND owner, RunHistory& history, const HistoryModel& model, const std::wstring& runId,
                    std::wstring* damagedId = nullptr, UndoAsk ask = UndoAsk::first);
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
