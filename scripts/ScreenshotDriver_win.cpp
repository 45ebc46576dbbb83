// Opens and closes the windows of a running Tallix for scripts/screenshots,
// one step per call, and prints the rectangle of the window to photograph
// as "x y width height". Exit code 1 when the window did not come.
//
//   main                    wait for the main dialog
//   focus ID                move the focus in the main dialog to control ID
//   open COMMAND TITLE      post COMMAND to the main dialog, wait for TITLE
//   box                     wait for a message box captioned like the main dialog
//   close TITLE [COMMAND]   post COMMAND (default IDCANCEL) to the dialog TITLE
//   closebox                confirm the message box

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string_view>

namespace {

constexpr wchar_t kMainTitle[] = L"Tallix Files";
constexpr int kMessageTextId = 0xFFFF;

struct Search {
    std::wstring_view title;
    bool messageBox;
    HWND found = nullptr;
};

BOOL CALLBACK Match(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    wchar_t text[128] = {};
    wchar_t cls[32] = {};
    GetClassNameW(window, cls, 32);
    GetWindowTextW(window, text, 128);
    if (!IsWindowVisible(window) || std::wstring_view(cls) != L"#32770" || search->title != text) return TRUE;
    if ((GetDlgItem(window, kMessageTextId) != nullptr) != search->messageBox) return TRUE;
    search->found = window;
    return FALSE;
}

HWND WaitFor(std::wstring_view title, bool messageBox) {
    for (int i = 0; i < 1500; ++i) {
        Search search{title, messageBox};
        EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        Sleep(20);
    }
    return nullptr;
}

int Report(HWND window) {
    if (!window) return 1;
    // Let the window finish painting before it is photographed.
    Sleep(700);
    RECT r{};
    GetWindowRect(window, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
}

void Post(HWND window, int command) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const std::wstring_view step = argv[1];
    if (step == L"main") return Report(WaitFor(kMainTitle, false));
    if (step == L"box") return Report(WaitFor(kMainTitle, true));
    if (step == L"focus" && argc >= 3) {
        HWND main = WaitFor(kMainTitle, false);
        if (!main) return 1;
        HWND control = GetDlgItem(main, _wtoi(argv[2]));
        if (!control) return 1;
        // As the dialog's own Tab handling moves it, with the repaints it causes.
        SendMessageW(main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
        return Report(main);
    }
    if (step == L"open" && argc >= 4) {
        HWND main = WaitFor(kMainTitle, false);
        if (!main) return 1;
        Post(main, _wtoi(argv[2]));
        return Report(WaitFor(argv[3], false));
    }
    if (step == L"close" && argc >= 3) {
        HWND window = WaitFor(argv[2], false);
        if (!window) return 1;
        Post(window, argc >= 4 ? _wtoi(argv[3]) : IDCANCEL);
        return 0;
    }
    if (step == L"closebox") {
        HWND box = WaitFor(kMainTitle, true);
        if (!box) return 1;
        Post(box, IDOK);
        return 0;
    }
    return 2;
}
