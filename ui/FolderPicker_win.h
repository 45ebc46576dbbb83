#pragma once
#include <windows.h>

#include <string>
#include <string_view>

// The folder picker rooted at the computer's drives. Returns the picked
// directory, or `initial` when nothing was picked.
std::wstring BrowseForDirectory(HWND owner, std::wstring_view initial);
