#pragma once
#include <windows.h>

#include <vector>

#include "engine/HistoryList.h"
#include "engine/Plan.h"
#include "engine/RenameOptions.h"
#include "engine/RunExecution.h"
#include "engine/RunHistory.h"
#include "engine/SourceListing.h"
#include "engine/TakenTimes.h"
#include "engine/Undo.h"
#include "fs/FileSystem.h"

// A plan by date taken or with date fields, made in the comparison dialog: it reads the
// capture times of the listing's matching files through the cache, on a
// thread of its own, then makes the plan from the listing as `naming`
// says. The listing's times and the cache are the dialog's until it ends.
struct DatesToRead {
    FileSystem& fs;
    SourceListing& listing;
    RenameOptions naming;
    TakenTimeCache& cache;
    const SourceListing* target = nullptr;  // a series with date fields: the target's names
};

// The planned pairs (template 135), modal over `owner`; Start runs exactly
// this plan, which was made from a listing of its source just taken. With
// `dates` the plan shown and run is the one made once they are read
// (`plan` was made from the same listing before, and is not shown); until
// then the dialog says how far the reading is, Start waits, and Cancel
// stops the reading. Returns 1 when the run took place (whatever its
// outcome; its report then goes to `report`), 2 when the user went back.
// The check and the run reach the files through `fs` (the platform's when null).
INT_PTR ShowComparisonDialog(HWND owner, const Plan& plan, RunReport* report = nullptr, DatesToRead* dates = nullptr,
                             FileSystem* fs = nullptr);
// What an undo acts on: the run `runId` of `history`, with its undos as
// `model` names them.
struct UndoOf {
    RunHistory& history;
    const HistoryModel& model;
    std::wstring runId;
};
// The undo of a run in the same dialog: it opens at once and, on a thread
// of its own, reads the run, checks that it may be undone (CheckUndoOf) and
// plans and checks the undo, then (with `ask`) asks whether to go on,
// naming the run, and runs it; its end says what came back and what was
// left alone. Returns as ShowComparisonDialog does, 2 for No; a refusal
// closes it with 2 and comes in `refused` (none otherwise).
INT_PTR ShowUndoDialog(HWND owner, const UndoOf& what, bool ask, RunReport* report, UndoCheck* refused);
// A past run's pairs in the same list, read-only: nothing is checked and
// there is no Start; `done` marks, by pair, the ones the run did.
void ShowRecordedPairs(HWND owner, const Plan& plan, const std::vector<bool>& done);
// Closing `owner` with `command` while its comparison dialog runs: false
// when no run works, and the owner closes now. Otherwise the user is asked
// whether to stop the run after its current file. Yes stops it as Cancel
// does, and once the run has ended and said so, `command` comes to the
// owner again; No leaves the run going.
bool CloseDuringRun(HWND owner, int command);
