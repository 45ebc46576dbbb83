#include "app/Startup_win.h"

#include <commctrl.h>

#include "app/PersistedSettings.h"
#include "base/ScopedHandle_win.h"
#include "base/Strings_win.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"
#include "settings/RegistryBackend_win.h"
#include "ui/MainDialog_win.h"

namespace {

LRESULT CALLBACK HiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// Another instance holds the mutex: bring its main dialog forward and say so.
// The dialog class tells the main dialog from the hidden window of the same title.
int WarnAboutRunningInstance(const std::wstring& windowTitle) {
    HWND running = FindWindowW(L"#32770", windowTitle.c_str());
    if (running) {
        SetForegroundWindow(running);
        if (GetWindowLongPtrW(running, GWL_STYLE) & WS_MINIMIZE) ShowWindow(running, SW_SHOWNORMAL);
    }
    MessageBoxW(running, LoadStringText(IDS_ALREADY_RUNNING).c_str(), windowTitle.c_str(), MB_ICONWARNING);
    return 0;
}

void RegisterMainClass(HINSTANCE instance, const std::wstring& className) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = HiddenWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_TALLIX));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className.c_str();
    wc.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(IDI_TALLIX_SMALL));
    RegisterClassExW(&wc);
}

// A relative path means the folder this start was made in, which a
// running instance handed the request does not know.
void MakeAbsolute(std::wstring& path) {
    if (path.empty()) return;
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return;
    full.resize(length);
    path = std::move(full);
}

std::wstring WindowsDirectory() {
    wchar_t buffer[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
    return n == 0 || n >= MAX_PATH ? std::wstring() : std::wstring(buffer, n);
}

}  // namespace

int RunTallix(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);

    const std::wstring windowTitle = LoadStringText(IDS_WINDOW_TITLE);
    // The registry key is named after the class.
    const std::wstring className = LoadStringText(IDS_CLASS_NAME);

    // One call both tests and creates, so two instances started together
    // cannot both miss each other. The handle is held until the process ends.
    StartRequest request = ParseStartCommandLine(GetCommandLineW());
    MakeAbsolute(request.source);
    MakeAbsolute(request.setup);
    KernelHandle mutex(CreateMutexW(nullptr, FALSE, kInstanceMutexName));
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        if (!request.Empty() && HandToRunningMainDialog(windowTitle, request)) return 0;
        return WarnAboutRunningInstance(windowTitle);
    }

    RenameOptions options = DefaultOptions(WindowsDirectory());
    LoadSettings(options, className, PlatformRegistry(), PlatformFileSystem());
    if (!request.source.empty()) TakeSourceFolder(options, request.source, PlatformFileSystem());

    RegisterMainClass(instance, className);
    HWND hidden = CreateWindowExW(0, className.c_str(), windowTitle.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                  CW_USEDEFAULT, 0, nullptr, nullptr, instance, nullptr);
    if (!hidden) return 0;

    MainModel model(std::move(options), PlatformFileSystem(), kListingAtOnce);
    MainDialogContext context{model, windowTitle, className, request};
    const INT_PTR result = RunMainDialog(instance, context);

    SaveSettings(model.Options(), className, PlatformRegistry());
    return static_cast<int>(result);
}
