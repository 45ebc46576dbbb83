#pragma once
#include <windows.h>

// The run history (template 136), modal over `owner`: one line per record,
// newest first; a run's pairs, its undo after a check, its log saved, and a
// damaged record removed. True when an undo from it touched files.
bool ShowHistoryDialog(HWND owner);
