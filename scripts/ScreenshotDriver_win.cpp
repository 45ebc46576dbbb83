// Opens and closes the windows of a running Tallix for scripts/screenshots,
// one step per call, and prints the rectangle of the window to photograph
// as "x y width height". Exit code 1 when the window did not come.
//
//   main                    wait for the main dialog
//   focus ID                move the focus in the main dialog to control ID
//   open COMMAND TITLE      post COMMAND to the main dialog, wait for TITLE
//   box [CAPTION]           wait for a message box (default: captioned like the main dialog)
//   close TITLE [COMMAND]   post COMMAND (default IDCANCEL) to the dialog TITLE
//   closebox [CAPTION [TITLE]]  confirm the message box, then wait until the
//                           dialog TITLE (the one the message ends) is gone
//   widen TITLE             size the comparison list's columns to their texts
//                           and the dialog TITLE to hold them, as a user would
//   hold FILE TITLE CAPTION keep FILE open, shared with nobody, post Start
//                           to the dialog TITLE and let go once the message
//                           box CAPTION has come (the run stops at FILE)
//   aside TITLE CAPTION     move the message box CAPTION off the dialog TITLE,
//                           report the dialog

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string_view>

namespace {

constexpr wchar_t kMainTitle[] = L"Tallix Files";
constexpr int kMessageTextId = 0xFFFF;
constexpr int kComparisonListId = 1027;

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

bool WaitGone(std::wstring_view title) {
    for (int i = 0; i < 1500; ++i) {
        Search search{title, false};
        EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
        if (!search.found) return true;
        Sleep(20);
    }
    return false;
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

// Tallix declares per-monitor awareness; a driver that is not aware gets its
// rectangles scaled, so sizes taken from the list view would not fit them.
void BecomeDpiAware() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    HMODULE user = GetModuleHandleW(L"user32.dll");
    auto set = user ? reinterpret_cast<SetContext>(reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")))
                    : nullptr;
    if (!set || !set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) SetProcessDPIAware();
}

// A file kept open and shared with nobody, so it can be neither copied nor
// moved meanwhile.
class HeldFile {
public:
    explicit HeldFile(const wchar_t* path)
        : file_(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldFile() {
        if (IsHeld()) CloseHandle(file_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool IsHeld() const { return file_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE file_;
};

int ColumnWidth(HWND list, int column, int how) {
    SendMessageW(list, LVM_SETCOLUMNWIDTH, column, how);
    return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
}

// Double-clicks on the header's dividers and a drag of the size grip: every
// column as wide as its longest text (or its header), the dialog grown
// around the list so the last one fits too.
int Widen(HWND dialog) {
    HWND list = GetDlgItem(dialog, kComparisonListId);
    if (!list) return 1;
    // Three columns, or four with the dates.
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = std::max(1, static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)));
    int needed = 0;
    for (int column = 0; column + 1 < columns; ++column) {
        const int width = std::max(ColumnWidth(list, column, LVSCW_AUTOSIZE), ColumnWidth(list, column, LVSCW_AUTOSIZE_USEHEADER));
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, width);
        needed += width;
    }
    // Sized by its header, the last column fills the list: only its texts count.
    needed += ColumnWidth(list, columns - 1, LVSCW_AUTOSIZE);
    RECT client{};
    GetClientRect(list, &client);
    const int grow = needed + GetSystemMetrics(SM_CXVSCROLL) - client.right;
    if (grow > 0) {
        RECT r{};
        GetWindowRect(dialog, &r);
        const int width = r.right - r.left + grow;
        // Still on the screen, or X crops it.
        const int left = std::max(0, std::min<int>(r.left - grow / 2, GetSystemMetrics(SM_CXSCREEN) - width));
        SetWindowPos(dialog, nullptr, left, r.top, width, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The last column takes what is left.
    SendMessageW(list, LVM_SETCOLUMNWIDTH, columns - 1, LVSCW_AUTOSIZE_USEHEADER);
    return Report(dialog);
}

// Below, above, right of or left of the dialog: the first place where the
// whole box is on the screen.
bool MoveAside(HWND box, HWND dialog) {
    RECT d{};
    RECT b{};
    GetWindowRect(dialog, &d);
    GetWindowRect(box, &b);
    const int width = b.right - b.left;
    const int height = b.bottom - b.top;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int left = std::max(0, std::min<int>(d.left, screenWidth - width));
    const int top = std::max(0, std::min<int>(d.top, screenHeight - height));
    constexpr int kGap = 16;
    const POINT places[] = {
        {left, d.bottom + kGap}, {left, d.top - kGap - height}, {d.right + kGap, top}, {d.left - kGap - width, top}};
    for (const POINT& p : places) {
        if (p.x < 0 || p.y < 0 || p.x + width > screenWidth || p.y + height > screenHeight) continue;
        SetWindowPos(box, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    std::fprintf(stderr, "no room for the message box beside the dialog\n");
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    BecomeDpiAware();
    const std::wstring_view step = argv[1];
    const wchar_t* caption = argc >= 3 ? argv[2] : kMainTitle;
    if (step == L"main") return Report(WaitFor(kMainTitle, false));
    if (step == L"box") return Report(WaitFor(caption, true));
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
        HWND box = WaitFor(caption, true);
        if (!box) return 1;
        Post(box, IDOK);
        return argc < 4 || WaitGone(argv[3]) ? 0 : 1;
    }
    if (step == L"widen" && argc >= 3) {
        HWND dialog = WaitFor(argv[2], false);
        return dialog ? Widen(dialog) : 1;
    }
    if (step == L"hold" && argc >= 5) {
        HWND dialog = WaitFor(argv[3], false);
        if (!dialog) return 1;
        const HeldFile file(argv[2]);
        if (!file.IsHeld()) {
            std::fprintf(stderr, "cannot hold %ls open (error %lu)\n", argv[2], GetLastError());
            return 1;
        }
        Post(dialog, IDOK);
        if (WaitFor(argv[4], true)) return 0;
        std::fprintf(stderr, "no message box %ls after the run\n", argv[4]);
        return 1;
    }
    if (step == L"aside" && argc >= 4) {
        HWND dialog = WaitFor(argv[2], false);
        HWND box = WaitFor(argv[3], true);
        if (!dialog || !box) return 1;
        return MoveAside(box, dialog) ? Report(dialog) : 1;
    }
    return 2;
}
