#pragma once
// Drawing for a window's DPI. The per-monitor calls exist only on newer
// Windows (and in part under Wine), so they are looked up at run time; where
// one is missing the system DPI stands in.

#include <windows.h>

#include "base/ScopedHandle_win.h"

inline constexpr UINT kDefaultDpi = 96;

struct IconTraits {
    using Handle = HICON;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static bool Close(Handle h) { return DestroyIcon(h) != 0; }
};
using Icon = ScopedHandle<IconTraits>;

// The per-monitor calls this Windows has; null where it has none.
struct DpiCalls {
    UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
    BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    BOOL(WINAPI* setDialogControlDpiChangeBehavior)(HWND, int, int) = nullptr;
    HRESULT(WINAPI* loadIconWithScaleDown)(HINSTANCE, const wchar_t*, int, int, HICON*) = nullptr;
};

// Looked up once, from user32 and comctl32.
const DpiCalls& PlatformDpiCalls();

// LOGPIXELSY of the screen: the one DPI of the whole session on systems
// without per-monitor DPI.
UINT SystemDpi();

UINT DpiForWindow(HWND window, const DpiCalls& calls = PlatformDpiCalls());

// A length given in pixels at 96 DPI, at `dpi`; rounded like MulDiv.
int ScaleForDpi(int pixelsAt96, UINT dpi);

// Icon `id` of `module` at size x size pixels, drawn down from a larger image
// where the module has one rather than up from a smaller one.
Icon LoadIconForSize(HINSTANCE module, int id, int size, const DpiCalls& calls = PlatformDpiCalls());

// AdjustWindowRectEx for a window at `dpi`; without the per-DPI call the
// system metrics (at the system DPI) are used.
bool AdjustWindowRectForDpi(RECT& rect, DWORD style, bool menu, DWORD exStyle, UINT dpi,
                            const DpiCalls& calls = PlatformDpiCalls());

// A dialog control whose font the program makes itself: the dialog manager
// must not hand it the dialog's font after a DPI change. False where the
// platform has no such setting (it then never rescales dialogs either).
bool KeepOwnFontOnDpiChange(HWND control, const DpiCalls& calls = PlatformDpiCalls());
// A dialog control the program places itself after a DPI change.
bool KeepOwnPlaceOnDpiChange(HWND control, const DpiCalls& calls = PlatformDpiCalls());

// WM_DPICHANGED: the rectangle the system suggests for the window at its new DPI.
void MoveToSuggestedRect(HWND window, LPARAM dpiChangedLParam);
