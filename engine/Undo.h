#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "engine/Plan.h"
#include "engine/Preflight.h"
#include "engine/RunExecution.h"
#include "fs/FileSystem.h"

// A run's journal as the history keeps it, under the id of its record.
struct RunRecord {
    std::wstring id;
    Journal journal;
};

// What undoing a run will do: a plan that runs like any other (checked as
// a whole, journalled as the undo of the run, run by ExecutePlan).
struct UndoPlan {
    // A move run: every file it moved that is not back yet goes back under
    // its old name into the old folder. A copy run: its copies are removed.
    Plan plan;
    // Full paths of files the undo leaves alone: gone, changed or replaced
    // since, in the way of the name they would get back, or copies whose
    // original is no longer as the run found it.
    std::vector<std::wstring> leftAlone;
    // Why, counted: the file is gone; it (or a copy's original) is not as
    // the run left it, or another is in its place; its old name is taken.
    struct Reasons {
        std::size_t gone = 0;
        std::size_t changed = 0;
        std::size_t nameTaken = 0;
    } leftAloneWhy;
    std::size_t alreadyBack = 0;  // files an earlier undo of the same run restored
    // The plan's check, made with it: the run checks again before it
    // touches a file, and the comparison list shows these marks meanwhile.
    PreflightReport check;
};

// The steps of the journal that completed: those recorded, and after them
// as many as the names on the disk show done. `records` gets a record for
// each of them; a copy the record missed takes its source's, a move none.
std::size_t CompletedSteps(const Journal& journal, FileSystem& fs, std::vector<StepRecord>& records);

// The files of a record and those under their new names, as far as the
// names on the disk show its steps done (CompletedSteps): what the
// questions about a record cut short count.
JournalPairs FilesDone(const Journal& journal, FileSystem& fs);

// The undo of `run` after the undos of it so far (oldest first), each as
// far as it got. A file goes back only while it still has the size and
// last write time the run recorded (where its record gives them); a copy
// is removed only while it and its original both still have them. A stop
// (from another thread) ends the listings early: the plan then only says
// that it stopped (check.stopped) and is never to run.
UndoPlan BuildUndoPlan(const RunRecord& run, const std::vector<const Journal*>& undos, FileSystem& fs,
                       const std::atomic<bool>* stop = nullptr);

// An undo that finds nothing left to take back, or the finish of a run with
// nothing left to move, is recorded all the same: the run then counts as
// undone (the next undo goes back one run further) or as finished. False
// when the journal could not be written.
bool RecordNothingLeft(const Plan& plan, FileSystem& fs, RunJournal& journal);

// Runs the undo once it is decided, with its journal naming the run. One
// with nothing left to move is recorded all the same, so that the run
// counts as undone and the next undo goes back one run further.
RunReport ExecuteUndo(const UndoPlan& undo, FileSystem& fs, RunObserver& observer, RunJournal& journal);

// The rest of the plan of a run cut short: each file not under the name its
// run gives it yet goes there from where it is now (in place, a temporary
// name too), as a plan of its own that finishes the run.
Plan BuildFinishPlan(const RunRecord& run, FileSystem& fs);
