#pragma once
#include <windows.h>

#include "engine/Plan.h"

// The planned pairs (template 135), modal over `owner`; Start runs exactly
// this plan, which was made from a listing of its source just taken. Returns 1 when the run took place (whatever its outcome), 2
// when the user went back.
INT_PTR ShowComparisonDialog(HWND owner, const Plan& plan);
// Closing `owner` with `command` while its comparison dialog runs: false
// when no run works, and the owner closes now. Otherwise the user is asked
// whether to stop the run after its current file. Yes stops it as Cancel
// does, and once the run has ended and said so, `command` comes to the
// owner again; No leaves the run going.
bool CloseDuringRun(HWND owner, int command);
