/*
 * Carries window positions and sizes between live dialogs and the store behind PlatformRegistry(),
 * keyed by the caller's application name. The Win32 measurements are taken here and handed on as
 * plain numbers. Restoring the main dialog loads a placement, clamps it against the monitors and
 * then only moves the window, while the comparison dialog is resized and centred again here. No
 * state is kept between calls, so a restore finds a saved value only under the same name.
 */
#include "ui/WindowPlacement_win.h"

#include <algorithm>

#include "settings/PlacementStore.h"
#include "settings/RegistryBackend_win.h"
#include "ui/Placement.h"

namespace {

ScreenRect ToScreenRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

ScreenFacts ReadScreenFacts(const Placement& placement) {
    ScreenFacts facts;
    facts.monitorCount = GetSystemMetrics(SM_CMONITORS);
    if (!NeedsMonitorFacts(placement, facts.monitorCount)) return facts;
    facts.virtualLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
    facts.virtualWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // The monitor is chosen by the placement's own corner, not by where the dialog is now; a
    // corner off every screen gives the nearest one.
    const HMONITOR monitor = MonitorFromPoint(POINT{placement.left, placement.top}, MONITOR_DEFAULTTONEAREST);
    if (GetMonitorInfoW(monitor, &info)) {
        facts.monitor = ToScreenRect(info.rcMonitor);
        facts.monitorWorkArea = ToScreenRect(info.rcWork);
    }
    return facts;
}

bool HasSizingBorder(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME) != 0; }

}  // namespace

void RestorePlacement(HWND dialog, std::wstring_view applicationName) {
    const bool sizing = HasSizingBorder(dialog);
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    RECT window{};
    GetWindowRect(dialog, &window);
    const Placement placement = LoadPlacement(PlatformRegistry(), applicationName,
                                              DefaultPlacement(ToScreenRect(workArea), ToScreenRect(window)), sizing);
    const Placement result = ClampPlacement(placement, ToScreenRect(workArea), ReadScreenFacts(placement));
    // SWP_NOSIZE makes the width and height passed here ignored.
    SetWindowPos(dialog, HWND_TOP, result.left, result.top, result.width, result.height, SWP_NOSIZE);
}

void SavePlacement(HWND dialog, std::wstring_view applicationName) {
    RECT window{};
    GetWindowRect(dialog, &window);
    const LONG_PTR style = GetWindowLongPtrW(dialog, GWL_STYLE);
    // Maximized is tested first: 2 maximized, 1 minimized, 0 normal.
    const std::int32_t windowState = (style & WS_MAXIMIZE) ? 2 : (style & WS_MINIMIZE) ? 1 : 0;
    const Placement placement{window.left, window.top, window.right - window.left, window.bottom - window.top};
    SavePlacement(PlatformRegistry(), applicationName, placement, windowState, (style & WS_THICKFRAME) != 0);
}

void RestoreComparisonSize(HWND dialog, std::wstring_view applicationName, SIZE minimum) {
    RECT window{};
    GetWindowRect(dialog, &window);
    const WindowSize made{window.right - window.left, window.bottom - window.top};
    const WindowSize screen{GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const WindowSize size =
        LoadComparisonSize(PlatformRegistry(), applicationName, made, {minimum.cx, minimum.cy}, screen);
    // An unchanged size leaves the dialog exactly where it is, without the work area clamp.
    if (size.width == made.width && size.height == made.height) return;

    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& work = info.rcWork;
    // Half the growth goes to each side: 600 wide at 300 growing to 800 starts at 200, so the
    // centre stays at 600.
    LONG left = window.left - (size.width - made.width) / 2;
    LONG top = window.top - (size.height - made.height) / 2;
    // The outer max wins, so a dialog wider than the work area keeps its left edge visible and
    // overflows on the right.
    left = std::max(work.left, std::min(left, work.right - size.width));
    top = std::max(work.top, std::min(top, work.bottom - size.height));
    SetWindowPos(dialog, nullptr, left, top, size.width, size.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SaveComparisonSize(HWND dialog, std::wstring_view applicationName) {
    // A minimized or maximized rectangle is not the size to come back to, so the stored one is
    // kept.
    if (IsIconic(dialog) || IsZoomed(dialog)) return;
    RECT window{};
    GetWindowRect(dialog, &window);
    SaveComparisonSize(PlatformRegistry(), applicationName, {window.right - window.left, window.bottom - window.top});
}
