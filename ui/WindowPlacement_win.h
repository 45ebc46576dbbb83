#pragma once
#include <windows.h>

// Moves the main dialog to where it was left, kept inside the visible screen.
void RestorePlacement(HWND dialog);
// Stores the window state and, in the normal state, the position.
void SavePlacement(HWND dialog);
