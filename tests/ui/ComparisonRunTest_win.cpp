// A run of the real Tallix.exe under Wine from outside: the dialog answers
// while its bar moves, a Start during a long check waits for its marks, the
// dialog's size follows the user and is kept, Ctrl+C copies the selected
// pairs and Ctrl+A selects them all. A run stopped midway is tested in
// process, held at a known file (RunStopTest_win.cpp).

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/ScopedHandle_win.h"
#include "res/resource.h"
#include "settings/SettingNames.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

constexpr int kManyFiles = 3000;

std::wstring FileName(int i) {
    wchar_t name[16];
    swprintf(name, 16, L"f%04d.txt", i);
    return name;
}

// A message to another process's window, answered within its deadline.
// Under Wine on a busy host a window that answers at once is now and then
// held for up to about 150 ms; work on the dialog's thread during a run
// would hold it for seconds.
bool Answers(HWND window, UINT message, DWORD_PTR& result) {
    return SendMessageTimeoutW(window, message, 0, 0, SMTO_NORMAL, 500, &result) != 0;
}

RECT ClientRectOf(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

SIZE WindowSize(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// Selects exactly these lines of another process's list view.
void SelectLines(HWND list, const std::vector<int>& lines) {
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    KernelHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
    ASSERT_TRUE(process);
    void* remote = VirtualAllocEx(process.Get(), nullptr, sizeof(LVITEMW), MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(remote, nullptr);
    const auto setState = [&](int line, UINT state) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED;
        item.state = state;
        WriteProcessMemory(process.Get(), remote, &item, sizeof item, nullptr);
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(remote));
    };
    setState(-1, 0);
    for (int line : lines) setState(line, LVIS_SELECTED);
    VirtualFreeEx(process.Get(), remote, 0, MEM_RELEASE);
}

std::wstring ClipboardText() {
    if (!OpenClipboard(nullptr)) return L"<clipboard busy>";
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void ClearClipboard() {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
}

void PressCtrlAnd(WORD key) {
    INPUT keys[4]{};
    const WORD codes[4] = {VK_CONTROL, key, key, VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = codes[i];
        keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, keys, sizeof(INPUT));
}

class ComparisonRunTest : public testing::Test {
protected:
    // kManyFiles files in src, a counter wide enough for them, dst empty.
    void PrepareManyFiles(bool copy = false) {
        scratch.MakeDir(L"src");
        scratch.MakeDir(L"dst");
        for (int i = 0; i < kManyFiles; ++i) scratch.WriteFile(L"src\\" + FileName(i), "x");
        settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"), L".txt", copy);
        settings.SetText(L"", kValueNameCounter, L"0000");
    }

    ScratchFolder scratch;
    StoredSettings settings;
    RunningTallix tallix;
};

// Messages follow one another without a pause while the bar moves, so a
// stall of the dialog's thread anywhere in the run meets one of them; each
// must be answered within its deadline. The bar is the dialog's own child:
// its answer is the dialog thread's.
TEST_F(ComparisonRunTest, AnswersEveryMessageInTimeWhileTheBarMovesToTheEnd) {
    PrepareManyFiles();
    ASSERT_TRUE(tallix.Start());
    HWND comparison = tallix.ClickStart();
    ASSERT_NE(comparison, nullptr);
    HWND bar = GetDlgItem(comparison, IDC_COMPARISON_PROGRESS);
    PostClick(comparison, IDOK);

    std::vector<int> positions;  // each position once, as first seen
    int late = 0;
    int range = 0;
    for (;;) {
        DWORD_PTR position = 0;
        bool answered = Answers(bar, PBM_GETPOS, position);
        // The run sets the range before it disables Start.
        DWORD_PTR high = 0;
        if (range == 0 && !IsWindowEnabled(GetDlgItem(comparison, IDOK)) && (answered = Answers(bar, PBM_GETRANGE, high)))
            range = static_cast<int>(high);
        // It closed meanwhile: hiding a window may hold its thread (for 2 s
        // on an X server without a window manager).
        if (!IsWindowVisible(comparison)) break;
        if (!answered) {
            ++late;
        } else if (positions.empty() || positions.back() != static_cast<int>(position)) {
            positions.push_back(static_cast<int>(position));
        }
    }
    EXPECT_EQ(late, 0);
    EXPECT_EQ(range, kManyFiles);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_GT(std::count_if(positions.begin(), positions.end(), [](int p) { return p > 0 && p < kManyFiles; }), 2);
    EXPECT_EQ(scratch.FileNames(L"dst").size(), static_cast<std::size_t>(kManyFiles));
    EXPECT_TRUE(scratch.FileNames(L"src").empty());
    EXPECT_EQ(tallix.Exit(), 105u);
}

// The folder of t0.txt ... t99999.txt the test run made beforehand.
std::wstring FullFolder() {
    wchar_t unixPath[1024];
    const DWORD n = GetEnvironmentVariableW(L"TALLIX_FULL_FOLDER", unixPath, 1024);
    if (n == 0 || n >= 1024) return {};
    std::wstring path = L"Z:" + std::wstring(unixPath, n);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// Into a target of 100,000 files the check outlasts the dialog's wait for
// it: the list answers first and says it is checking, and a Start clicked
// meanwhile runs, or is refused, once the marks are in.
TEST_F(ComparisonRunTest, AStartDuringALongCheckGoesOnOnceTheMarksAreIn) {
    const std::wstring full = FullFolder();
    ASSERT_FALSE(full.empty()) << "the test run makes the full folder";
    struct Row {
        const char* what;
        const wchar_t* begin;  // "t" gives names the full folder holds
        const wchar_t* mark;
    };
    const Row rows[] = {{"names taken", L"t", L"! a file of this name is already there"}, {"free names", L"new", L""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchFolder folder;
        folder.MakeDir(L"src");
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) folder.WriteFile(std::wstring(L"src\\") + name, "x");
        settings.SetSelection(folder.Sub(L"src"), full, L".txt");
        settings.SetText(L"", kValueNamePrefix, row.begin);
        settings.SetText(L"", kValueNameSuffix, L"");
        settings.SetText(L"", kValueNameCounter, L"0");
        settings.SetInt(L"", kValueCounterStart, 1);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        EXPECT_EQ(WindowText(GetDlgItem(comparison, IDC_COMPARISON_FILE)), L"Checking the names in both folders...");
        PostClick(comparison, IDOK);
        if (row.mark[0]) {
            HWND box = run.WaitForDialog(L"error");
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(MessageBoxText(box).starts_with(L"3 of the planned names cannot be given; nothing was renamed."));
            for (const auto& line : ListViewRows(GetDlgItem(comparison, IDC_COMPARISON_LIST), 3)) EXPECT_EQ(line[2], row.mark);
            PostClick(box, IDOK);
            ASSERT_TRUE(WaitForWindowGone(comparison));
            EXPECT_EQ(folder.FileNames(L"src").size(), 3u);
        } else {
            ASSERT_TRUE(WaitForWindowGone(comparison, 60000));
            EXPECT_TRUE(folder.FileNames(L"src").empty());
            std::vector<std::wstring> moved;
            WIN32_FIND_DATAW found;
            HANDLE search = FindFirstFileW((full + L"\\new*").c_str(), &found);
            for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found)) moved.push_back(found.cFileName);
            if (search != INVALID_HANDLE_VALUE) FindClose(search);
            std::sort(moved.begin(), moved.end());
            EXPECT_EQ(moved, (std::vector<std::wstring>{L"new1.txt", L"new2.txt", L"new3.txt"}));
            for (const std::wstring& name : moved) DeleteFileW((full + L"\\" + name).c_str());
        }
        EXPECT_EQ(run.Exit(), 105u);
    }
}

TEST_F(ComparisonRunTest, TheDialogGrowsWithItsListAndKeepsItsSize) {
    scratch.MakeDir(L"src");
    scratch.WriteFile(L"src\\a.txt");
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"src"));
    ASSERT_TRUE(tallix.Start());
    HWND comparison = tallix.ClickStart();
    ASSERT_NE(comparison, nullptr);
    const SIZE made = WindowSize(comparison);
    RECT client{};
    GetClientRect(comparison, &client);
    const RECT list = ClientRectOf(comparison, IDC_COMPARISON_LIST);
    const RECT bar = ClientRectOf(comparison, IDC_COMPARISON_PROGRESS);
    const RECT start = ClientRectOf(comparison, IDOK);
    const RECT back = ClientRectOf(comparison, IDCANCEL);

    constexpr int kWider = 200;
    constexpr int kTaller = 120;
    SetWindowPos(comparison, nullptr, 0, 0, made.cx + kWider, made.cy + kTaller, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return ClientRectOf(comparison, IDC_COMPARISON_LIST).right == list.right + kWider; }));
    RECT grown{};
    GetClientRect(comparison, &grown);
    struct Expect {
        const char* what;
        RECT before;
        RECT after;
        int dx, dy, growX, growY;
    };
    const Expect expects[] = {
        {"list", list, ClientRectOf(comparison, IDC_COMPARISON_LIST), 0, 0, kWider, kTaller},
        {"bar", bar, ClientRectOf(comparison, IDC_COMPARISON_PROGRESS), 0, kTaller, kWider, 0},
        {"start", start, ClientRectOf(comparison, IDOK), kWider / 2, kTaller, 0, 0},
        {"back", back, ClientRectOf(comparison, IDCANCEL), kWider / 2, kTaller, 0, 0},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(e.after.left, e.before.left + e.dx);
        EXPECT_EQ(e.after.top, e.before.top + e.dy);
        EXPECT_EQ(e.after.right - e.after.left, e.before.right - e.before.left + e.growX);
        EXPECT_EQ(e.after.bottom - e.after.top, e.before.bottom - e.before.top + e.growY);
    }
    const RECT grip = ClientRectOf(comparison, IDC_COMPARISON_GRIP);
    EXPECT_EQ(grip.right, grown.right);
    EXPECT_EQ(grip.bottom, grown.bottom);

    // Never smaller than its template.
    SetWindowPos(comparison, nullptr, 0, 0, 40, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_GE(WindowSize(comparison).cx, made.cx);
    EXPECT_GE(WindowSize(comparison).cy, made.cy);

    SetWindowPos(comparison, nullptr, 0, 0, made.cx + kWider, made.cy + kTaller, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PostClick(comparison, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(comparison));
    // Stored as the window goes, a moment after it is hidden.
    WaitUntil([&] { return settings.Int(kSectionPosition, kValueComparisonHeight).has_value(); });
    EXPECT_EQ(settings.Int(kSectionPosition, kValueComparisonWidth), made.cx + kWider);
    EXPECT_EQ(settings.Int(kSectionPosition, kValueComparisonHeight), made.cy + kTaller);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(tallix.main) != FALSE; }));
    comparison = tallix.ClickStart();
    ASSERT_NE(comparison, nullptr);
    EXPECT_EQ(WindowSize(comparison).cx, made.cx + kWider);
    EXPECT_EQ(WindowSize(comparison).cy, made.cy + kTaller);
    EXPECT_EQ(ClientRectOf(comparison, IDC_COMPARISON_LIST).right, list.right + kWider);
    PostClick(comparison, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(comparison));
    EXPECT_EQ(tallix.Exit(), 105u);

    // Values no screen could show give the template's size.
    struct Bad {
        std::int32_t width;
        std::int32_t height;
    };
    for (const Bad& bad : {Bad{5, 5}, Bad{-300, 2000000}, Bad{made.cx - 1, made.cy - 1}}) {
        SCOPED_TRACE(bad.width);
        settings.SetInt(kSectionPosition, kValueComparisonWidth, bad.width);
        settings.SetInt(kSectionPosition, kValueComparisonHeight, bad.height);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        HWND again = run.ClickStart();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(WindowSize(again).cx, made.cx);
        EXPECT_EQ(WindowSize(again).cy, made.cy);
        PostClick(again, IDCANCEL);
        ASSERT_TRUE(WaitForWindowGone(again));
        EXPECT_EQ(run.Exit(), 105u);
    }
}

TEST_F(ComparisonRunTest, CtrlCCopiesTheSelectedPairsAsTabSeparatedLinesAndCtrlASelectsThemAll) {
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"dst");
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) scratch.WriteFile(std::wstring(L"src\\") + name);
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"));
    ASSERT_TRUE(tallix.Start());
    HWND comparison = tallix.ClickStart();
    ASSERT_NE(comparison, nullptr);
    HWND list = GetDlgItem(comparison, IDC_COMPARISON_LIST);
    const std::vector<std::vector<std::wstring>> rows = ListViewRows(list, 3);
    ASSERT_EQ(rows.size(), 3u);

    SelectLines(list, {0, 2});
    ClearClipboard();
    PostMessageW(comparison, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(comparison) == list; }));
    SetForegroundWindow(comparison);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == comparison; }));
    PressCtrlAnd('C');
    const std::wstring expected = rows[0][0] + L"\t" + rows[0][1] + L"\t\r\n" + rows[2][0] + L"\t" + rows[2][1] + L"\t";
    std::wstring copied;
    WaitUntil([&] { return (copied = ClipboardText()) == expected; }, 5000);
    EXPECT_EQ(copied, expected);

    PressCtrlAnd('A');
    EXPECT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 3; }, 5000));
    ClearClipboard();
    PressCtrlAnd('C');
    const std::wstring all = expected.substr(0, expected.find(L"\r\n") + 2) + rows[1][0] + L"\t" + rows[1][1] + L"\t\r\n" +
                             rows[2][0] + L"\t" + rows[2][1] + L"\t";
    WaitUntil([&] { return (copied = ClipboardText()) == all; }, 5000);
    EXPECT_EQ(copied, all);
    // Nothing was run by the keys.
    EXPECT_TRUE(scratch.FileNames(L"dst").empty());
    PostClick(comparison, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(comparison));
    EXPECT_EQ(tallix.Exit(), 105u);
}

}  // namespace
