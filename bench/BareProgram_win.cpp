// The baselines TallixBench starts as a separate process, written the way
// a program without any structure of its own would do the same work:
//   BareProgram                 an empty visible dialog
//   BareProgram --list DIR      the same after one listing of DIR (names into a vector, sorted)
//   BareProgram --hold DIR      the same holding DIR's names, their new names and a
//                               list box filled with one line per pair
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr wchar_t kTitle[] = L"Bare Dialog";
constexpr int kListId = 100;

struct Held {
    std::vector<std::wstring> names;
    std::vector<std::wstring> newNames;
    std::vector<std::wstring> lines;
    bool fillList = false;
};

void ListSorted(const std::wstring& directory, std::vector<std::wstring>& names) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((directory + L"\\*.txt").c_str(), &data);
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

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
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
    if (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)) EndDialog(dialog, 2);
    return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const int argc = __argc;
    wchar_t** argv = __wargv;
    Held held;
    const std::wstring_view mode = argc >= 3 ? argv[1] : L"";
    if (mode == L"--list" || mode == L"--hold") ListSorted(argv[2], held.names);
    if (mode == L"--hold") {
        Name(held);
        held.fillList = true;
    }
    struct alignas(4) Template {
        DLGTEMPLATE head;
        WORD menu = 0, windowClass = 0;
        wchar_t title[sizeof kTitle / sizeof(wchar_t)];
    } t{};
    t.head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_CENTER;
    t.head.cx = 220;
    t.head.cy = 140;
    std::copy(std::begin(kTitle), std::end(kTitle), t.title);
    return static_cast<int>(
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &t.head, nullptr, DialogProc, reinterpret_cast<LPARAM>(&held)));
}
