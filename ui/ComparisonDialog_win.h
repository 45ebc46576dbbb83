#pragma once
#include <windows.h>

#include "engine/Plan.h"

// The planned pairs (template 135), modal over `owner`; Start runs exactly
// this plan, which was made from a listing of its source just taken. Returns 1 when the run took place (whatever its outcome), 2
// when the user went back.
INT_PTR ShowComparisonDialog(HWND owner, const Plan& plan);
// Closing the main window during a run: the run of the comparison dialog
// owned by `owner`, if one works, is stopped after its current file and
// waited for; the dialog then ends without a message.
void StopComparisonRun(HWND owner);
