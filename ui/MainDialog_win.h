#pragma once
#include <windows.h>

// Runs the main dialog (template 101) modally with no owner and returns
// DialogBoxParamW's result: 2 after cancel/close/Escape, 105 after Exit.
INT_PTR RunMainDialog(HINSTANCE instance);
