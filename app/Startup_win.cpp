#include "app/Startup_win.h"

#include <commctrl.h>

#include "app/AppState_win.h"
#include "app/ScopedHandle_win.h"
#include "app/Strings_win.h"
#include "res/resource.h"
#include "settings/PersistedSettings_win.h"
#include "ui/MainDialog_win.h"

namespace {

LRESULT CALLBACK HiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// Another instance holds the mutex: bring its main dialog forward and say so.
// The dialog class tells the main dialog from the hidden window of the same title.
int WarnAboutRunningInstance(const AppState& state) {
    HWND running = FindWindowW(L"#32770", state.windowTitle.Data());
    if (running) {
        SetForegroundWindow(running);
        if (GetWindowLongPtrW(running, GWL_STYLE) & WS_MINIMIZE) ShowWindow(running, SW_SHOWNORMAL);
    }
    PathText text;
    LoadText(IDS_ALREADY_RUNNING, text);
    MessageBoxW(running, text.Data(), state.windowTitle.Data(), MB_ICONWARNING);
    return 0;
}

void RegisterMainClass(const AppState& state) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = HiddenWindowProc;
    wc.hInstance = static_cast<HINSTANCE>(state.moduleInstance);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(IDI_TALLIX));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = state.className.Data();
    wc.hIconSm = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(IDI_TALLIX_SMALL));
    RegisterClassExW(&wc);
}

}  // namespace

int RunTallix(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);

    std::unique_ptr<AppState> state = CreateAppState();
    SetCurrentAppState(state.get());

    // One call both tests and creates, so two instances started together
    // cannot both miss each other. The handle is held until the process ends.
    KernelHandle mutex(CreateMutexW(nullptr, FALSE, kInstanceMutexName));
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) return WarnAboutRunningInstance(*state);

    RegisterMainClass(*state);
    HWND hidden = CreateWindowExW(0, state->className.Data(), state->windowTitle.Data(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                  CW_USEDEFAULT, 0, nullptr, nullptr, static_cast<HINSTANCE>(state->moduleInstance), nullptr);
    if (!hidden) return 0;

    const INT_PTR result = RunMainDialog(instance);

    SaveSettings(*state);
    state.reset();
    SetCurrentAppState(nullptr);
    return static_cast<int>(result);
}
