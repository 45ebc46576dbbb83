#pragma once
#include <windows.h>

#include <string_view>

// Moves the main dialog to where it was left, kept inside the visible screen.
void RestorePlacement(HWND dialog, std::wstring_view applicationName);
// Stores the window state and, in the normal state, the position.
void SavePlacement(HWND dialog, std::wstring_view applicationName);
