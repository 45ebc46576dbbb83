#pragma once
#include <windows.h>

// The About box (template 103), modal over `owner`.
INT_PTR ShowAboutDialog(HWND owner);
