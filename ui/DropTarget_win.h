#pragma once
// Files dropped on a window, both ways the platform delivers them: OLE drag
// and drop, which asks the window over every move and so shows the no-drop
// cursor over a drop it would refuse, and WM_DROPFILES. Both ask the same
// two functions: what a drop of these items at this point would do, and
// to do it.
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "ui/DropChoice.h"

using DropChooser = DropChoice (*)(HWND window, POINT screen, const std::vector<DroppedItem>& items);
using DropTaker = void (*)(HWND window, const DropChoice& choice);

// Registers the window for both ways; OLE must be initialised on its
// thread (the call does it). Revoked by RevokeDrops, before the window goes.
void AcceptDrops(HWND window, DropChooser choose, DropTaker take);
void RevokeDrops(HWND window);
// WM_DROPFILES: chooses and takes it as a drop by OLE would be, and frees it.
void TakeDropFiles(HWND window, HDROP drop, DropChooser choose, DropTaker take);
