#pragma once
#include <windows.h>

#include <string_view>

// Moves the main dialog to where it was left, kept inside the visible screen.
void RestorePlacement(HWND dialog, std::wstring_view applicationName);
// Stores the window state and, in the normal state, the position.
void SavePlacement(HWND dialog, std::wstring_view applicationName);

// Gives the comparison dialog the size it was left at, no smaller than
// `minimum` (its template's size) and no larger than the screen, keeping
// its centre and its place on the work area.
void RestoreComparisonSize(HWND dialog, std::wstring_view applicationName, SIZE minimum);
void SaveComparisonSize(HWND dialog, std::wstring_view applicationName);
