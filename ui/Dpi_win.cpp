#include "ui/Dpi_win.h"

namespace {

// The values of DIALOG_CONTROL_DPI_CHANGE_BEHAVIORS (Windows 10 1703).
constexpr int kDisableFontUpdate = 0x1;
constexpr int kDisableRelayout = 0x2;

template <typename Function>
void Find(Function& out, HMODULE module, const char* name) {
    if (!module) return;
    // GetProcAddress gives a FARPROC; the signatures above are the documented ones.
    out = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

DpiCalls LookUp() {
    DpiCalls calls;
    // The program has both loaded already, comctl32 in the version its
    // manifest picked (only version 6 has LoadIconWithScaleDown on Windows).
    // A program that never used comctl32 loads it here and keeps it.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    HMODULE comctl32 = GetModuleHandleW(L"comctl32.dll");
    if (!comctl32) comctl32 = LoadLibraryW(L"comctl32.dll");
    Find(calls.getDpiForWindow, user32, "GetDpiForWindow");
    Find(calls.adjustWindowRectExForDpi, user32, "AdjustWindowRectExForDpi");
    Find(calls.setDialogControlDpiChangeBehavior, user32, "SetDialogControlDpiChangeBehavior");
    Find(calls.loadIconWithScaleDown, comctl32, "LoadIconWithScaleDown");
    return calls;
}

bool SetControlBehaviour(HWND control, int flag, const DpiCalls& calls) {
    return calls.setDialogControlDpiChangeBehavior && calls.setDialogControlDpiChangeBehavior(control, flag, flag);
}

}  // namespace

const DpiCalls& PlatformDpiCalls() {
    static const DpiCalls calls = LookUp();
    return calls;
}

UINT SystemDpi() {
    const HDC screen = GetDC(nullptr);
    if (!screen) return kDefaultDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

UINT DpiForWindow(HWND window, const DpiCalls& calls) {
    // 0 comes back for a window that is not (or no longer) there.
    if (calls.getDpiForWindow) {
        if (const UINT dpi = calls.getDpiForWindow(window)) return dpi;
    }
    return SystemDpi();
}

int ScaleForDpi(int pixelsAt96, UINT dpi) { return MulDiv(pixelsAt96, static_cast<int>(dpi), static_cast<int>(kDefaultDpi)); }

Icon LoadIconForSize(HINSTANCE module, int id, int size, const DpiCalls& calls) {
    if (calls.loadIconWithScaleDown) {
        HICON icon = nullptr;
        if (SUCCEEDED(calls.loadIconWithScaleDown(module, MAKEINTRESOURCEW(id), size, size, &icon)) && icon) return Icon(icon);
    }
    // Not shared, so the icon is ours to destroy like the one above.
    return Icon(static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0)));
}

bool AdjustWindowRectForDpi(RECT& rect, DWORD style, bool menu, DWORD exStyle, UINT dpi, const DpiCalls& calls) {
    if (calls.adjustWindowRectExForDpi) return calls.adjustWindowRectExForDpi(&rect, style, menu, exStyle, dpi) != 0;
    return AdjustWindowRectEx(&rect, style, menu, exStyle) != 0;
}

bool KeepOwnFontOnDpiChange(HWND control, const DpiCalls& calls) {
    return SetControlBehaviour(control, kDisableFontUpdate, calls);
}

bool KeepOwnPlaceOnDpiChange(HWND control, const DpiCalls& calls) {
    return SetControlBehaviour(control, kDisableRelayout, calls);
}

void MoveToSuggestedRect(HWND window, LPARAM dpiChangedLParam) {
    const RECT& r = *reinterpret_cast<const RECT*>(dpiChangedLParam);
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}
