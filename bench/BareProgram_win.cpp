// The baselines TallixBench starts as a separate process, written the way
// a program without any structure of its own would do the same work:
//   BareProgram                 an empty visible dialog
//   BareProgram --list DIR      the same after one listing of DIR (names into a vector, sorted)
//   BareProgram --hold DIR      the same holding DIR's names, their new names and a
//                               list box filled with one line per pair
//   BareProgram --compare DIR PATTERN [--heads]
//                               the empty dialog; its IDOK lists DIR with PATTERN given
//                               to the search (with --heads it also reads each file's
//                               first 64 KiB), sorts, makes the new names and shows them
//                               in an owner-data list view of a dialog of its own
// BareThemed.exe is the same program with Tallix's manifest: it starts the
// common controls 6 as such a program does, and its dialogs are themed.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr wchar_t kTitle[] = L"Bare Dialog";
constexpr wchar_t kComparisonTitle[] = L"Bare Comparison";
constexpr int kListId = 100;

struct Held {
    std::vector<std::wstring> names;
    std::vector<std::wstring> newNames;
    std::vector<std::wstring> lines;
    bool fillList = false;
    // --compare
    std::wstring directory;
    std::wstring pattern;
    bool compare = false;
    bool heads = false;
};

void ListSorted(const std::wstring& directory, std::vector<std::wstring>& names, const std::wstring& pattern = L"*.txt") {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((directory + L"\\" + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
}

void Name(Held& held) {
    wchar_t number[16];
    held.newNames.reserve(held.names.size());
    held.lines.reserve(held.names.size());
    for (std::size_t i = 0; i < held.names.size(); ++i) {
        std::swprintf(number, 16, L"%05zu", i);
        held.newNames.push_back(L"Bench " + std::wstring(number) + L".txt");
        held.lines.push_back(held.names[i] + L"\t" + held.newNames.back());
    }
}

void ReadHeads(const Held& held) {
    static char head[64 * 1024];
    for (const std::wstring& name : held.names) {
        HANDLE file = CreateFileW((held.directory + L"\\" + name).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        DWORD got = 0;
        ReadFile(file, head, sizeof head, &got, nullptr);
        CloseHandle(file);
    }
}

// A dialog template in memory: a popup with a caption and no controls.
template <std::size_t N>
struct alignas(4) Template {
    DLGTEMPLATE head;
    WORD menu = 0, windowClass = 0;
    wchar_t title[N];
};

template <std::size_t N>
Template<N> MakeTemplate(const wchar_t (&title)[N], short cx, short cy) {
    Template<N> t{};
    t.head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_CENTER;
    t.head.cx = cx;
    t.head.cy = cy;
    std::copy(std::begin(title), std::end(title), t.title);
    return t;
}

INT_PTR CALLBACK ComparisonProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        const Held* held = reinterpret_cast<const Held*>(lParam);
        HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 5, 5,
                                    600, 400, dialog, reinterpret_cast<HMENU>(kListId), GetModuleHandleW(nullptr), nullptr);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 200;
        column.pszText = const_cast<wchar_t*>(L"old");
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        column.pszText = const_cast<wchar_t*>(L"new");
        SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
        SendMessageW(list, LVM_SETITEMCOUNT, held->names.size(), LVSICF_NOINVALIDATEALL);
        return TRUE;
    }
    const Held* held = reinterpret_cast<const Held*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    if (!held) return FALSE;
    if (message == WM_NOTIFY) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        if (info->hdr.code == LVN_GETDISPINFOW && (info->item.mask & LVIF_TEXT)) {
            const auto i = static_cast<std::size_t>(info->item.iItem);
            const std::wstring& text = info->item.iSubItem == 0 ? held->names[i] : held->newNames[i];
            lstrcpynW(info->item.pszText, text.c_str(), info->item.cchTextMax);
        }
        return TRUE;
    }
    if (message == WM_CLOSE) EndDialog(dialog, 2);
    return FALSE;
}

void Compare(HWND owner, Held& held) {
    held.names.clear();
    held.newNames.clear();
    held.lines.clear();
    ListSorted(held.directory, held.names, held.pattern);
    if (held.heads) ReadHeads(held);
    Name(held);
    auto t = MakeTemplate(kComparisonTitle, 420, 280);
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &t.head, owner, ComparisonProc, reinterpret_cast<LPARAM>(&held));
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        const Held* held = reinterpret_cast<const Held*>(lParam);
        if (!held->fillList) return TRUE;
        HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, L"ListBox", L"",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_USETABSTOPS, 5, 5,
                                    300, 200, dialog, reinterpret_cast<HMENU>(kListId), GetModuleHandleW(nullptr), nullptr);
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        for (const std::wstring& line : held->lines) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        Held* held = reinterpret_cast<Held*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
        if (held && held->compare) Compare(dialog, *held);
        return TRUE;
    }
    if (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)) EndDialog(dialog, 2);
    return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const int argc = __argc;
    wchar_t** argv = __wargv;
#ifdef BARE_THEMED
    INITCOMMONCONTROLSEX standard{sizeof standard, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&standard);
#endif
    Held held;
    const std::wstring_view mode = argc >= 3 ? argv[1] : L"";
    if (mode == L"--list" || mode == L"--hold") ListSorted(argv[2], held.names);
    if (mode == L"--hold") {
        Name(held);
        held.fillList = true;
    }
    if (mode == L"--compare" && argc >= 4) {
        // Loaded here only, so the other modes start as before.
        using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        const auto init = reinterpret_cast<Init>(reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"comctl32.dll"), "InitCommonControlsEx")));
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
        if (init) init(&controls);
        held.compare = true;
        held.directory = argv[2];
        held.pattern = argv[3];
        held.heads = argc >= 5 && std::wstring_view(argv[4]) == L"--heads";
    }
    auto t = MakeTemplate(kTitle, 220, 140);
    return static_cast<int>(
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &t.head, nullptr, DialogProc, reinterpret_cast<LPARAM>(&held)));
}
