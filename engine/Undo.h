#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "engine/Plan.h"
#include "engine/RunExecution.h"
#include "fs/FileSystem.h"

// What undoing a journal's run will do.
struct UndoPlan {
    bool copyRun = false;
    // A move run: every file it moved goes back under its old name into the
    // old folder, as a plan that runs like any other.
    Plan moveBack;
    // A copy run: the copies to delete, as full paths.
    std::vector<std::wstring> removals;
    // Full paths of files the undo leaves alone: gone, changed since, or
    // in the way of the name they would get back.
    std::vector<std::wstring> leftAlone;
    std::size_t completedSteps = 0;  // the run's steps found done
};

// The steps of the journal that completed, those after the last record
// included as far as the names on the disk show them done, turned back. A copy is
// removed only while its size and last write time are those the run
// recorded; a copy the record missed must match its source instead.
UndoPlan BuildUndoPlan(const Journal& journal, FileSystem& fs);

struct UndoReport {
    RunReport run;           // of the move back; for removals, done counts the removed copies
    std::size_t restored = 0;  // files back under their old names, or copies removed
};

// Runs the move back with its own journal, or removes the copies (a
// removal cannot be undone, so it writes none), stopping at the first
// failure.
UndoReport ExecuteUndo(const UndoPlan& undo, FileSystem& fs, RunObserver& observer, RunJournal& journal);
