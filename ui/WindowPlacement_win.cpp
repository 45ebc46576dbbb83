#include "ui/WindowPlacement_win.h"

#include "app/AppState.h"
#include "settings/RegistryBackend_win.h"
#include "settings/RegistryStore.h"
#include "settings/SettingNames.h"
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
    const HMONITOR monitor = MonitorFromPoint(POINT{placement.left, placement.top}, MONITOR_DEFAULTTONEAREST);
    if (GetMonitorInfoW(monitor, &info)) {
        facts.monitor = ToScreenRect(info.rcMonitor);
        facts.monitorWorkArea = ToScreenRect(info.rcWork);
    }
    return facts;
}

bool HasSizingBorder(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME) != 0; }

}  // namespace

void RestorePlacement(HWND dialog) {
    const bool sizing = HasSizingBorder(dialog);
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    RECT window{};
    GetWindowRect(dialog, &window);
    AppState* state = CurrentAppState();
    if (!state) return;
    ApplyRegistryAppNameRule(*state);

    Placement placement = DefaultPlacement(ToScreenRect(workArea), ToScreenRect(window));
    {
        RegistryStore store(PlatformRegistry());
        store.InitStore(state->registryAppName.View());
        placement.left = store.ReadInt(kSectionPosition, kValueLeft, placement.left);
        placement.top = store.ReadInt(kSectionPosition, kValueTop, placement.top);
        if (sizing) {
            placement.width = store.ReadInt(kSectionPosition, kValueWidth, placement.width);
            placement.height = store.ReadInt(kSectionPosition, kValueHeight, placement.height);
        }
    }
    const Placement result = ClampPlacement(placement, ToScreenRect(workArea), ReadScreenFacts(placement));
    SetWindowPos(dialog, HWND_TOP, result.left, result.top, result.width, result.height, SWP_NOSIZE);
}

void SavePlacement(HWND dialog) {
    AppState* state = CurrentAppState();
    if (!state) return;
    ApplyRegistryAppNameRule(*state);
    RECT window{};
    GetWindowRect(dialog, &window);
    const LONG_PTR style = GetWindowLongPtrW(dialog, GWL_STYLE);
    const std::int32_t windowState = (style & WS_MAXIMIZE) ? 2 : (style & WS_MINIMIZE) ? 1 : 0;

    RegistryStore store(PlatformRegistry());
    store.InitStore(state->registryAppName.View());
    store.WriteInt(kSectionPosition, kValueWindowState, windowState);
    if (windowState != 0) return;
    store.WriteInt(kSectionPosition, kValueLeft, window.left);
    store.WriteInt(kSectionPosition, kValueTop, window.top);
    if (style & WS_THICKFRAME) {
        store.WriteInt(kSectionPosition, kValueWidth, window.right - window.left);
        store.WriteInt(kSectionPosition, kValueHeight, window.bottom - window.top);
    }
}
