/*
 * Works a program in another process from the test's side: it prepares the settings and history
 * the program will read, then sends its windows messages and reads back what they show. A
 * StoredSettings comes first, since building it clears the history; then RunningTallix::Start
 * fills `main`, which the later steps post to. Reads and plain state changes use SendMessage and
 * have their answer on return. Clicks and commands that open or close a dialog are posted instead,
 * and WaitUntil polls for the outcome. List view calls go through memory allocated in the other
 * process, because their messages carry pointers.
 */
#include "tests/ui/UiDriver_win.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "base/ScopedHandle_win.h"
#include "base/UserFormats_win.h"
#include "base/Utf8.h"
#include "engine/JournalFile_win.h"
#include "res/resource.h"
#include "settings/SettingNames.h"
#include "settings/StoredInt.h"

// Deletes the journal of the last run and the files directly in `runs`. Failed deletions are not
// reported, and subfolders stay.
void ClearHistory() {
    const std::wstring folder = DefaultJournalFolder();
    DeleteFileW((folder + L"\\last-run.journal").c_str());
    const std::wstring records = folder + L"\\runs\\";
    WIN32_FIND_DATAW found{};
    FindHandle find(FindFirstFileW((records + L"*").c_str(), &found));
    if (!find) return;
    do {
        // The pattern "*" also matches "." and "..", which the directory test skips. cFileName is
        // a bare name, so the folder goes in front again.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((records + found.cFileName).c_str());
    } while (FindNextFileW(find.Get(), &found));
}

// EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and cannot
// be used in a constructor.
StoredSettings::StoredSettings() : key_(L"Tallix") {
    EXPECT_TRUE(key_.IsReady()) << "the settings key could not be cleared";
    // A record left by an earlier test would be offered for recovery or undo.
    ClearHistory();
}

void StoredSettings::SetText(const wchar_t* section, const wchar_t* name, std::wstring_view value) const {
    // A view need not end in a null, so the text is copied to get one. The size counts bytes with
    // the terminator: "abc" is stored as 4 units, 8 bytes.
    const std::wstring text(value);
    WriteRawValue(key_.Path(section), name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// The value passes through ToStoredInt here and back through FromStoredInt in Int, so tests deal
// in plain signed numbers.
void StoredSettings::SetInt(const wchar_t* section, const wchar_t* name, std::int32_t value) const {
    const DWORD stored = ToStoredInt(value);
    WriteRawValue(key_.Path(section), name, REG_DWORD, &stored, sizeof stored);
}

std::optional<std::wstring> StoredSettings::Text(const wchar_t* section, const wchar_t* name) const {
    const RawValue raw = ReadRawValue(key_.Path(section), name);
    // A value of another type counts as absent, while an empty string comes back as an empty text.
    if (!raw.found || raw.type != REG_SZ) return std::nullopt;
    std::wstring text(reinterpret_cast<const wchar_t*>(raw.bytes.data()), raw.bytes.size() / sizeof(wchar_t));
    // Registry strings may come with or without their terminator, so the text is cut at the first
    // null, looking no further than the data: 8 bytes holding "abc" and a null become 4 units,
    // then 3.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

std::optional<std::int32_t> StoredSettings::Int(const wchar_t* section, const wchar_t* name) const {
    const RawValue raw = ReadRawValue(key_.Path(section), name);
    // The size check keeps the copy below within the bytes read.
    if (!raw.found || raw.type != REG_DWORD || raw.bytes.size() != sizeof(DWORD)) return std::nullopt;
    DWORD value = 0;
    std::memcpy(&value, raw.bytes.data(), sizeof value);
    return FromStoredInt(value);
}

void StoredSettings::SetSelection(std::wstring_view source, std::wstring_view target, std::wstring_view fileType,
                                  bool copyFiles) const {
    SetText(kSectionSelection, kValueSourcePath, source);
    SetText(kSectionSelection, kValueTargetPath, target);
    SetText(kSectionSelection, kValueExtend, fileType);
    SetInt(kSectionSelection, kValueCopyFiles, copyFiles ? 1 : 0);
}

// The condition runs on the calling thread and is tried before the clock is looked at, so even a
// time-out of 0 tries it once. A slow condition can overrun the deadline, as it is never
// interrupted.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        if (GetTickCount64() > deadline) return false;
        Sleep(20);
    }
}

std::wstring WaitForControlText(HWND dialog, int id, std::wstring_view expected, DWORD timeoutMs) {
    std::wstring text;
    // The outcome is ignored: after a time-out `text` holds the last reading, so the caller's
    // comparison shows what was there instead.
    WaitUntil([&] { return (text = ControlText(dialog, id)) == expected; }, timeoutMs);
    return text;
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs) {
    // A hidden window counts as gone too, since a dialog may be hidden before it is destroyed.
    return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

// Fetches each cell in three steps: write an item record into the other process, have the list
// fill the text buffer there, copy the text back. No rows come back when the process cannot be
// opened or the memory not allocated.
std::vector<std::vector<std::wstring>> ListViewRows(HWND list, int columns) {
    std::vector<std::vector<std::wstring>> rows;
    // The list belongs to another process: the item record and its text
    // buffer must live in that process's memory.
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    KernelHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
    if (!process) return rows;
    constexpr int kTextUnits = 1024;
    // One block holds the record and, right behind it, room for 1024 UTF-16 units. The record is
    // laid out as this process has it, so both processes need the same pointer size.
    const SIZE_T size = sizeof(LVITEMW) + kTextUnits * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process.Get(), nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return rows;
    // An address in the other process: it may be passed on in messages and memory calls but never
    // dereferenced here.
    auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(LVITEMW));
    const LRESULT count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::vector<std::wstring> row;
        for (int column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = remoteText;
            item.cchTextMax = kTextUnits;
            WriteProcessMemory(process.Get(), remote, &item, sizeof item, nullptr);
            // The row goes in wParam and the column in the record. The answer is the text's length
            // without its terminator, so exactly that many units are read back.
            const LRESULT length = SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(remote));
            std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
            if (length > 0) ReadProcessMemory(process.Get(), remoteText, text.data(), text.size() * sizeof(wchar_t), nullptr);
            // Blank cells are added as empty strings, so each row has `columns` entries and
            // callers may index them.
            row.push_back(text);
        }
        rows.push_back(row);
    }
    VirtualFreeEx(process.Get(), remote, 0, MEM_RELEASE);
    return rows;
}

// Does nothing when the process cannot be opened or the memory not allocated, so a caller that
// depends on the selection has to check its effect.
void SelectListViewRow(HWND list, int row) {
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    KernelHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
    if (!process) return;
    void* remote = VirtualAllocEx(process.Get(), nullptr, sizeof(LVITEMW), MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return;
    LVITEMW item{};
    // The mask names the bits to change and `state` gives their new values; both are needed to set
    // selection and focus.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    WriteProcessMemory(process.Get(), remote, &item, sizeof item, nullptr);
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
    VirtualFreeEx(process.Get(), remote, 0, MEM_RELEASE);
}

std::vector<std::wstring> ComparisonLines(HWND list) {
    std::vector<std::wstring> lines;
    // Two columns are asked for, so row[0] and row[1] exist even for blank cells. "a.txt" and
    // "x.txt" give "a.txt  -> x.txt", with two spaces before the arrow.
    for (const std::vector<std::wstring>& row : ListViewRows(list, 2)) lines.push_back(row[0] + L"  -> " + row[1]);
    return lines;
}

// Unlike the list view's messages, the system carries the combo box's text messages across
// processes itself, so a local buffer will do.
std::vector<std::wstring> ComboItems(HWND dialog, int id) {
    std::vector<std::wstring> items;
    const LRESULT count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring item(static_cast<std::size_t>(SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        // Drops the terminator and any surplus, as the length reported beforehand may be larger
        // than the text.
        item.resize(wcslen(item.c_str()));
        items.push_back(item);
    }
    return items;
}

// With duplicate texts the last match is picked. A missing item ends only this function, by a
// fatal failure; the calling test goes on unless it checks for that.
void PickComboItem(HWND dialog, int id, std::wstring_view text) {
    const std::vector<std::wstring> items = ComboItems(dialog, id);
    LRESULT index = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) index = static_cast<LRESULT>(i);
    ASSERT_GE(index, 0) << "no item " << std::string(text.begin(), text.end());
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, index, 0);
    // CB_SETCURSEL sends no notification by itself, so without this message the dialog would not
    // learn of the choice.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool IsButtonChecked(HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The state is set first so that the dialog's handler finds the new one. BM_SETCHECK does not
// report a click, and the click is sent even when the state was already as asked.
void ClickCheck(HWND dialog, int id, bool checked) {
    SendDlgItemMessageW(dialog, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// GetFocus sees only the calling thread's input queue, so the other thread is asked by its id.
// Null means that the query failed or that nothing there has the focus.
HWND FocusedWindow(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

void FocusControl(HWND dialog, HWND control) {
    // TRUE says that wParam is a control's handle, not a direction. SetFocus would not do, since
    // it works on windows of the calling thread's queue.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    // Paints what is pending now, as the dialog's idle loop would later.
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

namespace {

// Holds the whole screen's device context. GetDC must be paired with ReleaseDC exactly once, hence
// no copies.
struct ScreenDc {
    HDC dc = GetDC(nullptr);
    ScreenDc() = default;
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() { ReleaseDC(nullptr, dc); }
};

// A context made by CreateCompatibleDC is freed with DeleteDC, not ReleaseDC, so it has a holder
// of its own.
struct MemoryDc {
    HDC dc;
    explicit MemoryDc(HDC like) : dc(CreateCompatibleDC(like)) {}
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    ~MemoryDc() { DeleteDC(dc); }
};

}  // namespace

// Copies the rectangle from the screen into a bitmap whose memory can be read directly, then into
// the result. An empty or inverted rectangle, or a failed bitmap, gives a capture of size 0
// without pixels.
ScreenPixels CaptureScreen(const RECT& area) {
    ScreenPixels shot;
    shot.width = area.right - area.left;
    shot.height = area.bottom - area.top;
    if (shot.width <= 0 || shot.height <= 0) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shot.width;
    info.bmiHeader.biHeight = -shot.height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows have no padding, so pixel (x, y) is at y * width + x, as
    // ScreenPixels::At expects.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ScreenDc screen;
    MemoryDc memory(screen.dc);
    void* bits = nullptr;
    // The memory behind `bits` belongs to the bitmap and goes with it, which is why the pixels are
    // copied out before returning.
    GdiObject bitmap(CreateDIBSection(screen.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return {};
    HGDIOBJ old = SelectObject(memory.dc, bitmap.Get());
    BitBlt(memory.dc, 0, 0, shot.width, shot.height, screen.dc, area.left, area.top, SRCCOPY);
    // A bitmap still selected into a context cannot be deleted, and this one is destroyed before
    // the context is.
    SelectObject(memory.dc, old);
    const auto* first = static_cast<const std::uint32_t*>(bits);
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) * shot.height);
    // The top byte of such a pixel carries no colour, so it is cleared to keep it out of
    // comparisons: 0xFF123456 becomes 0x00123456.
    for (std::size_t i = 0; i < static_cast<std::size_t>(shot.width) * shot.height; ++i)
        shot.pixels.push_back(first[i] & 0x00FFFFFFu);
    return shot;
}

// `agreeing` counts the equal captures in a row, including the latest: A, B, B, B gives 1, 1, 2, 3
// and ends. If the picture keeps changing for 5 seconds, the latest capture is returned without a
// sign of it.
ScreenPixels SettledCapture(const RECT& area) {
    ScreenPixels last = CaptureScreen(area);
    int agreeing = 1;
    WaitUntil([&] {
        ScreenPixels next = CaptureScreen(area);
        agreeing = next == last ? agreeing + 1 : 1;
        last = std::move(next);
        return agreeing >= 3;
    }, 5000);
    return last;
}

RECT WindowRectOnScreen(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

RECT ClientRectOnScreen(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    // The rectangle is mapped as two points, its corners. A client area of 200 by 100 whose corner
    // is at (50, 80) on the screen becomes (50, 80, 250, 180).
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The text must be in that process's memory.
int ListTextWidth(HWND list, const std::wstring& text) {
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    KernelHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId));
    // -1 marks a failure, as 0 is the width of an empty text.
    if (!process) return -1;
    const SIZE_T size = (text.size() + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process.Get(), nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return -1;
    WriteProcessMemory(process.Get(), remote, text.c_str(), size, nullptr);
    // The width is the message's own result, so nothing is read back and the process is opened
    // without the right to read.
    const int width = static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(remote)));
    VirtualFreeEx(process.Get(), remote, 0, MEM_RELEASE);
    return width;
}

// In the user's own formats as the program takes them: the ones stored in
// the prefix may have been written meanwhile by a process of another language.
std::wstring LocalDateText(const SYSTEMTIME& time) { return LocalDateTime(time); }

std::string Utf8(std::wstring_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

std::wstring FoldAsciiText(std::wstring_view text) {
    std::wstring folded(text);
    // Other letters stay as they are: "ÄB" becomes "Äb".
    for (wchar_t& c : folded)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return folded;
}

bool RunsInGerman() {
    wchar_t lang[32] = {};
    // When LANG is not set the buffer stays empty and the answer is false; "de_DE.UTF-8" gives
    // true.
    GetEnvironmentVariableW(L"LANG", lang, 32);
    return std::wstring_view(lang).starts_with(L"de");
}

// A process that does not start just gives false; a missing main dialog also records a test
// failure that lists the program's top-level windows.
bool RunningTallix::Start() {
    if (!process.Start()) return false;
    main = process.WaitForMainDialog();
    if (main) return true;
    // What the program shows instead, or that it ended, for the failure's message.
    std::wstring shown;
    // The callback must be a lambda without captures, so its data travels through the LPARAM.
    // EnumWindows returns only after the last call, so locals live long enough.
    struct Search {
        DWORD processId;
        std::wstring* shown;
    } search{process.ProcessId(), &shown};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s.processId) *s.shown += L" [" + WindowText(window) + (IsWindowVisible(window) ? L"]" : L", hidden]");
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    ADD_FAILURE() << "no main dialog; the program " << (process.IsRunning() ? "runs" : "ended") << " with windows"
                  << testing::PrintToString(shown);
    return false;
}

bool RunningTallix::WaitUntilSettled() const {
    // Posted messages come in order: the About box asked for now opens only
    // after everything start-up posted before the dialog showed.
    PostCommand(main, IDM_ABOUT);
    HWND about = WaitForDialog(L"Info");
    // `main` must have been found by Start. The box is closed again and waited for, so that it
    // does not stand over the main dialog in the test's next step.
    if (!about) return false;
    PostClick(about, IDCANCEL);
    return WaitForWindowGone(about);
}

HWND RunningTallix::ClickStart() const {
    // Posted, because a sent click would not return while a modal dialog opened by its handler is
    // up.
    PostClick(main, IDOK);
    return WaitForDialog(kComparisonTitle);
}

// Looks once without waiting; AnswerQuestion does the polling. Null when no window fits.
HWND FindMessageBox(DWORD processId, std::wstring_view caption, HWND except) {
    struct Search {
        DWORD processId;
        std::wstring_view caption;
        HWND except;
        HWND found = nullptr;
    } search{processId, caption, except};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            // Message boxes share the class #32770 with other dialogs, so the control 0xFFFF and
            // the caption must fit too. A class name too long for the buffer is cut to 15
            // characters and cannot equal the 6 looked for.
            if (owner != s.processId || window == s.except || !IsWindowVisible(window) || std::wstring_view(className) != L"#32770" ||
                !GetDlgItem(window, 0xFFFF) || WindowText(window) != s.caption)
                return TRUE;
            s.found = window;
            // FALSE ends the enumeration at the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring AnswerQuestion(const RunningTallix& run, int answer) {
    // An undo plans and checks both folders before it asks, which takes a while on a busy machine.
    HWND question = nullptr;
    const std::wstring caption = WindowText(run.main);
    WaitUntil([&] { return (question = FindMessageBox(run.process.ProcessId(), caption, run.main)) != nullptr; }, 60000);
    if (!question) return L"(no question)";
    // Read before the click, since the text goes with the box.
    const std::wstring text = MessageBoxText(question);
    PostClick(question, answer);
    WaitForWindowGone(question);
    return text;
}

// Starts the process directly rather than through RunningTallix::Start, so `run.main` is not set
// here and must be found before the members that post to it are used.
std::wstring StartAndAnswer(RunningTallix& run, int answer) {
    if (!run.process.Start()) return L"(not started)";
    // The question comes over the main dialog, with its caption.
    HWND question = run.process.WaitForWindow(L"Tallix Files", L"#32770", 30000, Owned::yes);
    if (!question) return L"(no question)";
    const std::wstring text = MessageBoxText(question);
    PostClick(question, answer);
    // A box that stays up is reported in place of its text, so a comparison with the expected
    // question fails.
    if (!WaitForWindowGone(question)) return L"(question still up)";
    return text;
}

DWORD RunningTallix::Exit() {
    PostCommand(main, IDM_EXIT);
    // Preset so that the result is defined even if the wait does not fill it in.
    DWORD code = 0xFFFFFFFF;
    process.WaitForExit(code);
    return code;
}

bool ChooseInFileDialog(HWND owner, const std::wstring& path) {
    HWND chooser = nullptr;
    // GetLastActivePopup returns the owner itself while it has no popup, so that answer means to
    // keep waiting.
    if (!WaitUntil([&] {
            chooser = GetLastActivePopup(owner);
            return chooser && chooser != owner && IsWindowVisible(chooser);
        }))
        return false;
    HWND name = GetDlgItem(chooser, 1148);     // the file name's combo box
    if (!name) name = GetDlgItem(chooser, 1152);  // or its edit, in the older form
    if (!name) return false;
    // Sent, so the path is in place before the posted OK is handled; the system carries
    // WM_SETTEXT's string across processes.
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostClick(chooser, IDOK);
    return WaitForWindowGone(chooser);
}
