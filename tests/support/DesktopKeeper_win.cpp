// Holds one hidden top-level window for the whole test run. Wine's desktop
// process lives while some program has a window; without a keeper it starts
// with the first test that opens one, inherits that test's output pipe and
// keeps ctest waiting for seconds after every such test has ended.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = L"TallixTestDesktopKeeper";
    RegisterClassW(&wc);
    if (!CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr)) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
