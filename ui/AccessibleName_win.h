#pragma once
#include <windows.h>

// Gives a control the name a screen reader reads for it, string-table entry
// `nameId`, while the control keeps drawing its own text: for the "..."
// buttons, the icon buttons and a field whose label serves two fields.
void GiveAccessibleName(HWND control, UINT nameId);
