#include "ui/MainDialog_win.h"

#include <shellapi.h>

#include <iterator>
#include <string_view>
#include <utility>

#include "app/AppState.h"
#include "app/HomePage.h"
#include "app/ScopedHandle_win.h"
#include "app/Strings_win.h"
#include "engine/NameGeneration.h"
#include "engine/StringList.h"
#include "fs/DirectoryPath.h"
#include "fs/DirectoryScan.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"
#include "ui/AboutDialog_win.h"
#include "ui/ComparisonDialog_win.h"
#include "ui/Dpi_win.h"
#include "ui/FolderPicker_win.h"
#include "ui/PathField_win.h"
#include "ui/WindowPlacement_win.h"

namespace {

constexpr std::wstring_view kCounterPatterns[] = {L"0", L"00", L"000", L"0000", L"00000"};
constexpr std::wstring_view kFallbackCounterPattern = L"00";
constexpr std::wstring_view kAllFileTypes = L".*";
constexpr int kButtonIconSize = 15;  // pixels at 96 DPI
constexpr int kCountFontHeight = 16;  // cell height in pixels at 96 DPI

// "%d" of any 32-bit value, sign included, needs up to 11 characters, one
// more than the ten the counts and counter fields are meant to hold; such
// values are shown whole rather than cut into a different number.
using NumberDisplay = FixedText<12>;

// What the main dialog draws for its DPI: the bold count font and the arrow
// icons, kept for the life of the program and made again when the DPI changes.
struct DpiParts {
    UINT dpi = 0;  // the DPI the parts and the browse buttons were made for
    GdiObject countFont;
    Icon arrowDown;
    Icon arrowUp;
};
DpiParts& MainDpiParts() {
    static DpiParts parts;
    return parts;
}

template <std::size_t N>
void ReadControlText(HWND dialog, int id, FixedText<N>& out) {
    out.Clear();
    GetDlgItemTextW(dialog, id, out.Buffer(), static_cast<int>(N));
    out.SealAfterWrite();
}

void ShowNumber(HWND dialog, int id, std::int32_t value) {
    NumberDisplay text;
    text.Format(L"%d", value);
    SetDlgItemTextW(dialog, id, text.Data());
}

// An unsigned decimal number as a dialog's integer read takes it: leading
// blanks skipped, digits up to the first other character. No digit, a sign
// or a value beyond 32 bits reads as 0; the bits of the value are kept, so
// 4294967295 becomes -1.
std::int32_t ParseUnsignedField(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i, ++digits) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - L'0');
        if (value > 0xFFFFFFFFull) return 0;
    }
    if (digits == 0) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

void EnableStart(HWND dialog, const AppState& state) { EnableWindow(GetDlgItem(dialog, IDOK), state.foundCount > 0); }

void RefreshFoundCount(HWND dialog, AppState& state) {
    state.foundCount = 0;
    if (!state.sourceDirectory.IsEmpty()) {
        const DirectoryPath source(state.sourceDirectory.View());
        state.foundCount = CountMatching(PlatformFileSystem(), source, state.filterText.View(), state.fileTypePattern.View());
    }
    ShowNumber(dialog, IDC_FOUND_COUNT, state.foundCount);
    EnableStart(dialog, state);
}

void RefreshTargetCount(HWND dialog, AppState& state) {
    state.targetCount = 0;
    if (!state.targetDirectory.IsEmpty()) {
        const DirectoryPath target(state.targetDirectory.View());
        state.targetCount = CountMatching(PlatformFileSystem(), target, L"*", L"*.*");
    }
    ShowNumber(dialog, IDC_TARGET_COUNT, state.targetCount);
    EnableStart(dialog, state);
}

void RefreshPreview(HWND dialog, AppState& state) {
    FixedText<kPreviewCapacity> preview;
    if (!BuildPreviewText(state, PlatformFileSystem(), preview)) LoadText(IDS_GENERATE_ERROR, preview);
    SetDlgItemTextW(dialog, IDC_PREVIEW, preview.Data());
    RefreshFoundCount(dialog, state);
}

LRESULT AddComboItem(HWND dialog, int id, const wchar_t* text) {
    return SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void FillFileTypeList(HWND dialog, AppState& state) {
    SendDlgItemMessageW(dialog, IDC_FILE_TYPE, CB_RESETCONTENT, 0, 0);
    AddComboItem(dialog, IDC_FILE_TYPE, kAllFileTypes.data());
    LRESULT matching = CB_ERR;
    // An empty source text names no directory, so it contributes no types
    // (a listing of it would look at the current drive instead).
    if (!state.sourceDirectory.IsEmpty()) {
        const DirectoryPath source(state.sourceDirectory.View());
        StringList extensions;
        CollectExtensions(PlatformFileSystem(), source, extensions);
        for (const std::wstring& extension : extensions) {
            const LRESULT index = AddComboItem(dialog, IDC_FILE_TYPE, extension.c_str());
            if (matching == CB_ERR && state.fileTypePattern == extension) matching = index;
        }
    }
    if (matching == CB_ERR) {
        matching = 0;
        state.fileTypePattern.AssignCut(kAllFileTypes);
    }
    SendDlgItemMessageW(dialog, IDC_FILE_TYPE, CB_SETCURSEL, static_cast<WPARAM>(matching), 0);
}

int CounterPatternIndex(std::wstring_view pattern) {
    for (int i = 0; i < static_cast<int>(std::size(kCounterPatterns)); ++i)
        if (kCounterPatterns[i] == pattern) return i;
    return -1;
}

// The icon is made for `dpi` from the larger image, and the one it replaces
// is destroyed only once the button holds the new one.
void SetButtonIcon(HWND dialog, int id, int iconId, UINT dpi) {
    Icon& kept = id == IDC_SOURCE_TO_TARGET ? MainDpiParts().arrowDown : MainDpiParts().arrowUp;
    Icon icon = LoadIconForSize(ModuleInstance(), iconId, ScaleForDpi(kButtonIconSize, dpi));
    SendDlgItemMessageW(dialog, id, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon.Get()));
    kept = std::move(icon);
}

void SetCountFont(HWND dialog, UINT dpi) {
    GdiObject& kept = MainDpiParts().countFont;
    GdiObject font;
    if (!kept || MainDpiParts().dpi != dpi) {
        LOGFONTW spec{};
        spec.lfHeight = ScaleForDpi(kCountFontHeight, dpi);
        spec.lfWeight = FW_BOLD;
        CopyTextCut(spec.lfFaceName, LF_FACESIZE, L"MS Sans Serif");
        font.Reset(CreateFontIndirectW(&spec));
    }
    const HGDIOBJ shown = font ? font.Get() : kept.Get();
    const BOOL redraw = MainDpiParts().dpi != 0;  // not while the dialog is being filled
    for (int id : {IDC_FOUND_COUNT, IDC_TARGET_COUNT}) {
        KeepOwnFontOnDpiChange(GetDlgItem(dialog, id));
        SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(shown), redraw);
    }
    if (font) kept = std::move(font);
}

// The parts drawn for the dialog's DPI, at the start and after each change.
void MakeDpiParts(HWND dialog, UINT dpi) {
    SetButtonIcon(dialog, IDC_SOURCE_TO_TARGET, IDI_ARROW_DOWN, dpi);
    SetButtonIcon(dialog, IDC_TARGET_TO_SOURCE, IDI_ARROW_UP, dpi);
    SetCountFont(dialog, dpi);
    MainDpiParts().dpi = dpi;
}

// WM_DPICHANGED arrives before the dialog manager rescales the controls
// (Windows 10 1703 and later). The browse buttons are sized here and placed
// by their edits' frames whenever an edit is resized, so the manager must
// leave them alone. Where the platform rescales no dialogs (older Windows,
// Wine) no edit is resized, so the frames are recalculated here as well.
void OnDpiChanged(HWND dialog, UINT dpi, LPARAM suggested) {
    const UINT before = MainDpiParts().dpi ? MainDpiParts().dpi : dpi;
    for (const auto& [edit, button] : {std::pair{IDC_SOURCE_PATH, IDC_BROWSE_SOURCE}, std::pair{IDC_TARGET_PATH, IDC_BROWSE_TARGET}}) {
        HWND browse = GetDlgItem(dialog, button);
        KeepOwnPlaceOnDpiChange(browse);
        RECT r{};
        GetWindowRect(browse, &r);
        const int width = MulDiv(r.right - r.left, static_cast<int>(dpi), static_cast<int>(before));
        SetWindowPos(browse, nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(GetDlgItem(dialog, edit), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    MakeDpiParts(dialog, dpi);
    MoveToSuggestedRect(dialog, suggested);
}

void CheckSortButton(HWND dialog, std::int32_t order) {
    const int id = order == kSortByDate ? IDC_SORT_DATE : order == kSortAlphanumeric ? IDC_SORT_ALPHA : IDC_SORT_NUMERIC;
    SendDlgItemMessageW(dialog, id, BM_SETCHECK, BST_CHECKED, 0);
}

void InitMainControls(HWND dialog, AppState& state) {
    SendMessageW(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state.windowTitle.Data()));
    SendMessageW(dialog, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconW(ModuleInstance(), MAKEINTRESOURCEW(IDI_TALLIX))));
    MakeDpiParts(dialog, DpiForWindow(dialog));

    SetDlgItemTextW(dialog, IDC_SOURCE_PATH, state.sourceDirectory.Data());
    SetDlgItemTextW(dialog, IDC_TARGET_PATH, state.targetDirectory.Data());
    RefreshTargetCount(dialog, state);
    FillFileTypeList(dialog, state);
    SetDlgItemTextW(dialog, IDC_FILTER, state.filterText.Data());
    SendDlgItemMessageW(dialog, IDC_COPY_FILES, BM_SETCHECK, state.copyFiles ? BST_CHECKED : BST_UNCHECKED, 0);
    SetDlgItemTextW(dialog, IDC_BEGIN_TEXT, state.beginText.Data());
    SetDlgItemTextW(dialog, IDC_END_TEXT, state.endText.Data());

    SendDlgItemMessageW(dialog, IDC_COUNTER_PATTERN, CB_RESETCONTENT, 0, 0);
    for (std::wstring_view pattern : kCounterPatterns) AddComboItem(dialog, IDC_COUNTER_PATTERN, pattern.data());
    SendDlgItemMessageW(dialog, IDC_COUNTER_PATTERN, CB_SETCURSEL,
                        static_cast<WPARAM>(CounterPatternIndex(state.counterPattern.View())), 0);

    ShowNumber(dialog, IDC_COUNTER_START, state.counterStart);
    ShowNumber(dialog, IDC_COUNTER_STEP, state.counterStep);
    CheckSortButton(dialog, state.sortOrder);
    RefreshPreview(dialog, state);
}

// A typed directory: resolved to the nearest existing one, stored when it
// changed, and written back into the field in every case.
void EditPath(HWND dialog, AppState& state, bool source) {
    const int field = source ? IDC_SOURCE_PATH : IDC_TARGET_PATH;
    PathText& stored = source ? state.sourceDirectory : state.targetDirectory;
    PathText typed;
    ReadControlText(dialog, field, typed);
    DirectoryPath path(typed.View());
    const std::wstring_view resolved = path.ResolveExisting(PlatformFileSystem());
    if (stored != resolved) {
        stored.AssignCut(resolved);
        if (source) {
            FillFileTypeList(dialog, state);
            RefreshFoundCount(dialog, state);
        } else {
            RefreshTargetCount(dialog, state);
        }
    }
    SetDlgItemTextW(dialog, field, stored.Data());
}

// A picked directory is always stored and counted, changed or not.
void PickPath(HWND dialog, AppState& state, bool source) {
    PathText& stored = source ? state.sourceDirectory : state.targetDirectory;
    DirectoryPath path(BrowseForDirectory(state, dialog, stored.Data()));
    stored.AssignCut(path.ResolveExisting(PlatformFileSystem()));
    SetDlgItemTextW(dialog, source ? IDC_SOURCE_PATH : IDC_TARGET_PATH, stored.Data());
    if (source) {
        FillFileTypeList(dialog, state);
        RefreshFoundCount(dialog, state);
    } else {
        RefreshTargetCount(dialog, state);
    }
}

// Reads a text field into a setting; true when the setting changed.
template <std::size_t N>
bool TakeText(HWND dialog, int id, FixedText<N>& setting) {
    FixedText<N> text;
    ReadControlText(dialog, id, text);
    if (setting == text.View()) return false;
    setting.AssignCut(text.View());
    return true;
}

bool TakeNumber(HWND dialog, int id, std::int32_t& setting) {
    FixedText<32> text;
    ReadControlText(dialog, id, text);
    const std::int32_t value = ParseUnsignedField(text.View());
    if (value == setting) return false;
    setting = value;
    return true;
}

void TakeCounterPattern(HWND dialog, AppState& state) {
    FixedText<kCounterPatternCapacity> pattern;
    ReadControlText(dialog, IDC_COUNTER_PATTERN, pattern);
    if (CounterPatternIndex(pattern.View()) < 0) {
        pattern.AssignCut(kFallbackCounterPattern);
        SendDlgItemMessageW(dialog, IDC_COUNTER_PATTERN, CB_SETCURSEL,
                            static_cast<WPARAM>(CounterPatternIndex(kFallbackCounterPattern)), 0);
    }
    if (state.counterPattern == pattern.View()) return;
    state.counterPattern.AssignCut(pattern.View());
    RefreshPreview(dialog, state);
}

void OpenHelp() {
    FixedText<2 * kPathCapacity> address;
    address.AssignCut(kHomePageAddress);
    if (address.IsEmpty() || address[address.Length() - 1] != L'\\') address.Append(L'\\');
    address.Append(L"Tallix");
    ShellExecuteW(nullptr, L"open", address.Data(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool IsChecked(HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void StartRun(HWND dialog, AppState& state) {
    if (ShowComparisonDialog(dialog) != 1) return;
    if (!state.copyFiles) RefreshFoundCount(dialog, state);
    RefreshTargetCount(dialog, state);
}

void OnCommand(HWND dialog, AppState& state, int id, int code) {
    const bool lostFocus = code == EN_KILLFOCUS;
    switch (id) {
        case IDOK: StartRun(dialog, state); break;
        case IDCANCEL:
        case IDM_EXIT:
            SavePlacement(dialog);
            EndDialog(dialog, id);
            break;
        case IDM_ABOUT: ShowAboutDialog(dialog); break;
        case IDM_HELP: OpenHelp(); break;
        case IDC_BROWSE_SOURCE: PickPath(dialog, state, true); break;
        case IDC_BROWSE_TARGET: PickPath(dialog, state, false); break;
        case IDC_SOURCE_PATH:
            if (lostFocus) EditPath(dialog, state, true);
            break;
        case IDC_TARGET_PATH:
            if (lostFocus) EditPath(dialog, state, false);
            break;
        case IDC_SOURCE_TO_TARGET:
            state.targetDirectory.AssignCut(state.sourceDirectory.View());
            SetDlgItemTextW(dialog, IDC_TARGET_PATH, state.targetDirectory.Data());
            RefreshTargetCount(dialog, state);
            break;
        case IDC_TARGET_TO_SOURCE:
            state.sourceDirectory.AssignCut(state.targetDirectory.View());
            SetDlgItemTextW(dialog, IDC_SOURCE_PATH, state.sourceDirectory.Data());
            FillFileTypeList(dialog, state);
            RefreshFoundCount(dialog, state);
            break;
        case IDC_FILTER:
            if (lostFocus && TakeText(dialog, id, state.filterText)) RefreshFoundCount(dialog, state);
            break;
        case IDC_BEGIN_TEXT:
            if (lostFocus && TakeText(dialog, id, state.beginText)) RefreshPreview(dialog, state);
            break;
        case IDC_END_TEXT:
            if (lostFocus && TakeText(dialog, id, state.endText)) RefreshPreview(dialog, state);
            break;
        case IDC_FILE_TYPE:
            if (code == CBN_SELCHANGE && TakeText(dialog, id, state.fileTypePattern)) {
                RefreshFoundCount(dialog, state);
                RefreshPreview(dialog, state);
            }
            break;
        case IDC_COUNTER_PATTERN:
            if (code == CBN_SELCHANGE || code == CBN_KILLFOCUS) TakeCounterPattern(dialog, state);
            break;
        case IDC_COUNTER_START:
            if (lostFocus && TakeNumber(dialog, id, state.counterStart)) RefreshPreview(dialog, state);
            break;
        case IDC_COUNTER_STEP:
            if (lostFocus && TakeNumber(dialog, id, state.counterStep)) RefreshPreview(dialog, state);
            break;
        case IDC_COPY_FILES: state.copyFiles = IsChecked(dialog, IDC_COPY_FILES); break;
        case IDC_SORT_ALPHA:
        case IDC_SORT_NUMERIC:
        case IDC_SORT_DATE:
            state.sortOrder = IsChecked(dialog, IDC_SORT_DATE)    ? kSortByDate
                              : IsChecked(dialog, IDC_SORT_ALPHA) ? kSortAlphanumeric
                                                                  : kSortNumeric;
            break;
    }
}

// noexcept: the lists' length error ends the program here instead of
// unwinding through the system's dialog code.
INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    AppState* state = CurrentAppState();
    if (!state) return FALSE;
    switch (message) {
        case WM_INITDIALOG:
            RestorePlacement(dialog);
            InitMainControls(dialog, *state);
            AttachBrowseButtons(dialog);
            return TRUE;
        case WM_COMMAND: OnCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam)); return TRUE;
        case WM_DPICHANGED:
            OnDpiChanged(dialog, HIWORD(wParam), lParam);
            return FALSE;  // the dialog manager then rescales the other controls and the dialog font
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) PostMessageW(dialog, WM_CLOSE, 0, 0);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR RunMainDialog(HINSTANCE instance) {
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MAIN), nullptr, MainDialogProc, 0);
}
