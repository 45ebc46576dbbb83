#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Plan.h"
#include "fs/FileSystem.h"

// One move or copy of a run: `from` in the source folder to `to` in the
// target folder (the same folder in place).
struct RunStep {
    std::wstring from;
    std::wstring to;
    std::size_t pair = 0;  // the pair of the plan the step serves
};

struct RunOrder {
    std::vector<RunStep> steps;
    bool ok = true;  // false when no temporary name fits the folder
    std::size_t failedPair = 0;
};

// The steps that take a preflighted plan to its new names. Into another
// folder, when copying and when removing copies, one step per pair in plan order. A move in
// place, where a new name is still held by another file of the plan, moves
// the holder first; a cycle (a->b, b->a, and longer ones, and a change of
// letter case alone) parks one file under a temporary name of the folder
// that is neither taken nor a name of the plan. A pair whose name does not
// change needs no step.
RunOrder OrderRun(const Plan& plan, FileSystem& fs);
