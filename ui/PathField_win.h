#pragma once
#include <windows.h>

// Puts the "..." buttons 1009 and 1010 inside the frames of the path
// fields 1011 and 1012 of the main dialog, names them for screen readers,
// and lets F4 or Alt+Down in a field open its picker.
void AttachBrowseButtons(HWND dialog);
