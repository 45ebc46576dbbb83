#pragma once
#include <windows.h>

#include "engine/Plan.h"

// The planned pairs (template 135), modal over `owner`; Start runs exactly
// this plan. Returns 1 when the run took place (whatever its outcome), 2
// when the user went back.
INT_PTR ShowComparisonDialog(HWND owner, const Plan& plan);
