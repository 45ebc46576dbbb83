#pragma once
#include <windows.h>

#include "app/AppState.h"

// The folder picker rooted at the computer's drives. Returns the picked
// directory, or `initial` when nothing was picked; the text lives in the
// scratch text of `state` until its next use.
const wchar_t* BrowseForDirectory(AppState& state, HWND owner, const wchar_t* initial);
