#pragma once
#include <windows.h>

// The list of planned pairs (template 135), modal over `owner`. Returns 1
// when the run took place (whatever its outcome), 2 when the user went back
// or the dialog closed itself.
INT_PTR ShowComparisonDialog(HWND owner);
