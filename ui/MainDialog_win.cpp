#include "ui/MainDialog_win.h"

#include <shellapi.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "base/ScopedHandle_win.h"
#include "base/Strings_win.h"
#include "base/UserFormats_win.h"
#include "engine/RunLock_win.h"
#include "engine/BackgroundTask.h"
#include "engine/JournalFile_win.h"
#include "fs/DirectoryPath.h"
#include "fs/FileSystem_win.h"
#include "fs/ErrorText_win.h"
#include "fs/FolderWatch_win.h"
#include "fs/WholeFile_win.h"
#include "res/resource.h"
#include "ui/AboutDialog_win.h"
#include "ui/AccessibleName_win.h"
#include "ui/ComparisonDialog_win.h"
#include "ui/Dpi_win.h"
#include "ui/FileNameDialog_win.h"
#include "ui/DropTarget_win.h"
#include "ui/FolderPicker_win.h"
#include "ui/HomePage.h"
#include "settings/SetupFile_win.h"
#include "ui/PathField_win.h"
#include "ui/HistoryDialog_win.h"
#include "ui/SettingOptions.h"
#include "ui/UndoRun_win.h"
#include "ui/WindowPlacement_win.h"

namespace {

constexpr std::wstring_view kCounterPatterns[] = {L"0", L"00", L"000", L"0000", L"00000"};
constexpr std::wstring_view kFallbackCounterPattern = L"00";
constexpr int kButtonIconSize = 15;   // pixels at 96 DPI
constexpr int kCountFontHeight = 16;  // cell height in pixels at 96 DPI
// A typed number of more digits than 32 bits hold reads as 0 anyway.
constexpr int kNumberFieldLimit = 10;
constexpr UINT_PTR kWatchTimer = 1;
constexpr UINT kWatchInterval = 500;  // milliseconds: a look at two folder times
constexpr UINT_PTR kCountTimer = 2;     // the next slice of the target's count, when the queue is idle
constexpr ULONGLONG kCountAtOnce = 100;  // milliseconds of counting before the dialog answers again
constexpr UINT_PTR kListTimer = 3;       // how far the source's listing, or the plan, has come
constexpr UINT kListInterval = 100;      // milliseconds
// Posted at a DPI change: the preview is fitted once the dialog manager has
// given the controls their new fonts.
constexpr UINT kFitPreviewMessage = WM_APP + 1;
// From the listing's thread: the source's listing or the plan has ended.
constexpr UINT kListedMessage = WM_APP + 10;
// Posted at the start: the offer of a run cut short, once the dialog answers.
constexpr UINT kRecoveryMessage = WM_APP + 11;
// Once at the start, after the first paint (timers come after it): what
// the dialog does not show, taking drops among it, waits until then.
constexpr UINT_PTR kShownTimer = 4;
// WM_COPYDATA's mark on a start request: the text of a command line.
constexpr ULONG_PTR kStartRequestData = 0x54616C78;  // "Talx"
// Posted to the dialog to take what was handed over (MainDialogState::handed).
constexpr UINT kTakeHandedMessage = WM_APP + 12;
// A running instance that does not answer within this is taken as busy.
constexpr UINT kHandOverTimeout = 10000;  // milliseconds

// What the main dialog draws for its DPI: the bold count font and the arrow
// icons, made again when the DPI changes.
struct DpiParts {
    UINT dpi = 0;  // the DPI the parts and the browse buttons were made for
    GdiObject countFont;
    Icon arrowDown;
    Icon arrowUp;
};

// The dialog's own state next to the model: the folder watches and the
// parts drawn for its DPI.
struct MainDialogState {
    MainDialogContext& context;
    FolderWatch sourceWatch;
    FolderWatch targetWatch;
    DpiParts dpiParts;
    // The list timer is set once while the source is read: the target's
    // count redraws every few milliseconds and would put it off each time.
    bool followsReading = false;
    // A setup or a folder handed over (by this start, a second one or a
    // drop), taken once the message that posts it comes: a setup may ask or
    // warn, which neither the sender of WM_COPYDATA nor a drag should wait for.
    StartRequest handed;
    // Kept for the File menu and the run history, which then open at once;
    // read first on a thread of its own while the dialog comes up.
    HistorySummaries history;
    std::unique_ptr<BackgroundTask<HistorySummaries>> historyReading;

    MainModel& Model() { return context.model; }
};

// The history's summaries, read at start, can be taken.
constexpr UINT kHistoryReadMessage = WM_APP + 30;

MainDialogState* StateOf(HWND dialog) { return reinterpret_cast<MainDialogState*>(GetWindowLongPtrW(dialog, GWLP_USERDATA)); }

std::wstring ControlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// An unchanged text is not set again: each setting repaints the control.
void SetText(HWND dialog, int id, std::wstring_view text) {
    if (ControlText(dialog, id) != text) SetDlgItemTextW(dialog, id, std::wstring(text).c_str());
}

void ShowNumber(HWND dialog, int id, std::int32_t value) { SetText(dialog, id, std::to_wstring(value)); }

LRESULT AddComboItem(HWND dialog, int id, std::wstring_view text) {
    return SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::wstring(text).c_str()));
}

// An unchanged list is not filled again: that would close it under the
// user's hand when a listing comes in.
bool ShowsFileTypes(HWND dialog, const MainModel& model) {
    const std::vector<std::wstring>& types = model.FileTypes();
    HWND combo = GetDlgItem(dialog, IDC_FILE_TYPE);
    if (SendMessageW(combo, CB_GETCOUNT, 0, 0) != static_cast<LRESULT>(types.size())) return false;
    if (SendMessageW(combo, CB_GETCURSEL, 0, 0) != static_cast<LRESULT>(model.FileTypeIndex())) return false;
    std::wstring item;
    for (std::size_t i = 0; i < types.size(); ++i) {
        item.resize(static_cast<std::size_t>(std::max<LRESULT>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0), 0)) + 1);
        item.resize(static_cast<std::size_t>(std::max<LRESULT>(SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data())), 0)));
        if (item != types[i]) return false;
    }
    return true;
}

void ShowFileTypes(HWND dialog, const MainModel& model) {
    if (ShowsFileTypes(dialog, model)) return;
    SendDlgItemMessageW(dialog, IDC_FILE_TYPE, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& type : model.FileTypes()) AddComboItem(dialog, IDC_FILE_TYPE, type);
    SendDlgItemMessageW(dialog, IDC_FILE_TYPE, CB_SETCURSEL, model.FileTypeIndex(), 0);
}

// Right after the target is listed anew its count goes on for up to
// kCountAtOnce, so a folder of some ten thousand files shows its whole
// count at once; a larger one goes on a slice at a time while the dialog
// answers (ShowDerived starts the timer).
void CountTargetAtOnce(MainModel& model) {
    const ULONGLONG until = GetTickCount64() + kCountAtOnce;
    // A listing still opening is counted by the timer once it is open.
    while (model.TargetOpen() && !model.TargetCounted() && GetTickCount64() < until) model.ContinueTargetCount();
}

void RelistTarget(MainModel& model) {
    model.RelistTarget();
    CountTargetAtOnce(model);
}

bool Reading(const MainModel& model) { return model.Planning() || !model.SourceListed(); }

// The start field shows the start the names take: while a series goes on,
// the one after the target's numbers, which cannot be typed over.
void ShowCounterStart(HWND dialog, const MainModel& model) {
    const bool continued = model.Options().continueNumbering;
    ShowNumber(dialog, IDC_COUNTER_START, continued ? model.CounterStartUsed() : model.Options().counterStart);
    SendDlgItemMessageW(dialog, IDC_COUNTER_START, EM_SETREADONLY, continued, 0);
}

// The counts, the preview and the start button, as the model has them now.
// While the source is read the preview says how far that has come.
void ShowDerived(HWND dialog, const MainModel& model) {
    if (model.Options().continueNumbering) ShowCounterStart(dialog, model);
    std::wstring preview;
    for (const std::wstring& name : model.Preview()) {
        if (!preview.empty()) preview += L'\n';
        preview += name;
    }
    if (model.Preview().empty()) preview = LoadStringText(IDS_GENERATE_ERROR);
    if (Reading(model)) {
        const std::size_t files = model.FilesListedSoFar();
        preview = LoadCountText(IDS_READING_FOLDER_ONE, IDS_READING_FOLDER, files, {GroupedCount(files)});
        if (MainDialogState* state = StateOf(dialog); state && !state->followsReading) {
            state->followsReading = true;
            SetTimer(dialog, kListTimer, kListInterval, nullptr);
        }
    }
    SetText(dialog, IDC_PREVIEW, preview);
    ShowNumber(dialog, IDC_FOUND_COUNT, model.FoundCount());
    ShowNumber(dialog, IDC_TARGET_COUNT, model.TargetCount());
    EnableWindow(GetDlgItem(dialog, IDOK), model.FoundCount() > 0);
    if (!model.TargetCounted()) SetTimer(dialog, kCountTimer, USER_TIMER_MINIMUM, nullptr);
}

// A series that goes on follows the target's names as they are counted.
void CountTargetSlice(HWND dialog, MainModel& model) {
    if (model.ContinueTargetCount()) KillTimer(dialog, kCountTimer);
    if (model.Options().continueNumbering) ShowDerived(dialog, model);
    else ShowNumber(dialog, IDC_TARGET_COUNT, model.TargetCount());
}

void WatchFolders(MainDialogState& state) {
    state.sourceWatch.Watch(state.Model().Options().sourceDirectory);
    state.targetWatch.Watch(state.Model().Options().targetDirectory);
}

int CounterPatternIndex(std::wstring_view pattern) {
    for (int i = 0; i < static_cast<int>(std::size(kCounterPatterns)); ++i)
        if (kCounterPatterns[i] == pattern) return i;
    return -1;
}

// The icon is made for `dpi` from the larger image, and the one it replaces
// is destroyed only once the button holds the new one.
void SetButtonIcon(HWND dialog, Icon& kept, int id, int iconId, UINT dpi) {
    Icon icon = LoadIconForSize(ModuleInstance(), iconId, ScaleForDpi(kButtonIconSize, dpi));
    SendDlgItemMessageW(dialog, id, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon.Get()));
    kept = std::move(icon);
}

void SetCountFont(HWND dialog, DpiParts& parts, UINT dpi) {
    GdiObject font;
    if (!parts.countFont || parts.dpi != dpi) {
        LOGFONTW spec{};
        spec.lfHeight = ScaleForDpi(kCountFontHeight, dpi);
        spec.lfWeight = FW_BOLD;
        CopyTextCut(spec.lfFaceName, LF_FACESIZE, L"MS Sans Serif");
        font.Reset(CreateFontIndirectW(&spec));
    }
    const HGDIOBJ shown = font ? font.Get() : parts.countFont.Get();
    const BOOL redraw = parts.dpi != 0;  // not while the dialog is being filled
    for (int id : {IDC_FOUND_COUNT, IDC_TARGET_COUNT}) {
        KeepOwnFontOnDpiChange(GetDlgItem(dialog, id));
        SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(shown), redraw);
    }
    if (font) parts.countFont = std::move(font);
}

// The parts drawn for the dialog's DPI, at the start and after each change.
void MakeDpiParts(HWND dialog, DpiParts& parts, UINT dpi) {
    SetButtonIcon(dialog, parts.arrowDown, IDC_SOURCE_TO_TARGET, IDI_ARROW_DOWN, dpi);
    SetButtonIcon(dialog, parts.arrowUp, IDC_TARGET_TO_SOURCE, IDI_ARROW_UP, dpi);
    SetCountFont(dialog, parts, dpi);
    parts.dpi = dpi;
}

// WM_DPICHANGED arrives before the dialog manager rescales the controls
// (Windows 10 1703 and later). The browse buttons are sized here and placed
// by their edits' frames whenever an edit is resized, so the manager must
// leave them alone. Where the platform rescales no dialogs (older Windows,
// Wine) no edit is resized, so the frames are recalculated here as well.
void OnDpiChanged(HWND dialog, DpiParts& parts, UINT dpi, LPARAM suggested) {
    const UINT before = parts.dpi ? parts.dpi : dpi;
    for (const auto& [edit, button] : {std::pair{IDC_SOURCE_PATH, IDC_BROWSE_SOURCE}, std::pair{IDC_TARGET_PATH, IDC_BROWSE_TARGET}}) {
        HWND browse = GetDlgItem(dialog, button);
        KeepOwnPlaceOnDpiChange(browse);
        RECT r{};
        GetWindowRect(browse, &r);
        const int width = MulDiv(r.right - r.left, static_cast<int>(dpi), static_cast<int>(before));
        SetWindowPos(browse, nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(GetDlgItem(dialog, edit), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    MakeDpiParts(dialog, parts, dpi);
    MoveToSuggestedRect(dialog, suggested);
}

// A box already as it should be is not set again: each setting redraws it,
// about a millisecond a box under Wine while the dialog is made.
void SetCheck(HWND dialog, int id, bool checked) {
    const WPARAM state = checked ? BST_CHECKED : BST_UNCHECKED;
    if (static_cast<WPARAM>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0)) != state)
        SendDlgItemMessageW(dialog, id, BM_SETCHECK, state, 0);
}

// The copy box, the series box and the sort order as the options hold them.
void ShowChoices(HWND dialog, const RenameOptions& options) {
    const std::int32_t order = options.sortOrder;
    const int sorted = order == kSortByDate        ? IDC_SORT_DATE
                       : order == kSortByDateTaken ? IDC_SORT_TAKEN
                       : order == kSortAlphanumeric ? IDC_SORT_ALPHA
                                                    : IDC_SORT_NUMERIC;
    for (const int id : {IDC_SORT_ALPHA, IDC_SORT_NUMERIC, IDC_SORT_DATE, IDC_SORT_TAKEN}) SetCheck(dialog, id, id == sorted);
    SetCheck(dialog, IDC_COPY_FILES, options.copyFiles);
    SetCheck(dialog, IDC_CONTINUE_NUMBERING, options.continueNumbering);
    SetCheck(dialog, IDC_COUNT_PER_NAME, options.countPerName);
}

// The preview's height in the template rounds to dialog units, which at
// some DPIs leaves its sixth line a few pixels short: it grows to six lines
// of its own font.
void FitPreviewLines(HWND dialog) {
    HWND preview = GetDlgItem(dialog, IDC_PREVIEW);
    HDC dc = GetDC(preview);
    if (!dc) return;
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(preview, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    const bool measured = GetTextMetricsW(dc, &metrics) != 0;
    SelectObject(dc, previous);
    ReleaseDC(preview, dc);
    RECT client{};
    GetClientRect(preview, &client);
    const int needed = static_cast<int>(metrics.tmHeight) * static_cast<int>(kSampleCount);
    if (!measured || client.bottom >= needed) return;
    RECT frame{};
    GetWindowRect(preview, &frame);
    SetWindowPos(preview, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + needed - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// No field takes more than its option can hold, so nothing typed is cut.
void LimitFields(HWND dialog) {
    const struct {
        int id;
        std::size_t limit;
    } limits[] = {
        {IDC_SOURCE_PATH, kDirectoryCapacity - 1}, {IDC_TARGET_PATH, kDirectoryCapacity - 1},
        {IDC_FILTER, kNameTextCapacity - 1},       {IDC_BEGIN_TEXT, kNameTextCapacity - 1},
        {IDC_END_TEXT, kNameTextCapacity - 1},     {IDC_COUNTER_START, kNumberFieldLimit},
        {IDC_COUNTER_STEP, kNumberFieldLimit},
    };
    for (const auto& field : limits) SendDlgItemMessageW(dialog, field.id, EM_LIMITTEXT, field.limit, 0);
}

void ShowOptions(HWND dialog, MainDialogState& state);

void InitMainControls(HWND dialog, MainDialogState& state) {
    MainModel& model = state.Model();
    SendMessageW(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state.context.windowTitle.c_str()));
    SendMessageW(dialog, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconW(ModuleInstance(), MAKEINTRESOURCEW(IDI_TALLIX))));
    MakeDpiParts(dialog, state.dpiParts, DpiForWindow(dialog));
    FitPreviewLines(dialog);
    LimitFields(dialog);

    // The target beyond its first slice is counted once the dialog answers.
    model.Start();
    SendDlgItemMessageW(dialog, IDC_COUNTER_PATTERN, CB_RESETCONTENT, 0, 0);
    for (std::wstring_view pattern : kCounterPatterns) AddComboItem(dialog, IDC_COUNTER_PATTERN, pattern);
    ShowOptions(dialog, state);
}

// Every field, box and count as the model holds them.
void ShowOptions(HWND dialog, MainDialogState& state) {
    MainModel& model = state.Model();
    const RenameOptions& options = model.Options();
    SetText(dialog, IDC_SOURCE_PATH, options.sourceDirectory);
    SetText(dialog, IDC_TARGET_PATH, options.targetDirectory);
    ShowFileTypes(dialog, model);
    SetText(dialog, IDC_FILTER, options.filter);
    SetText(dialog, IDC_BEGIN_TEXT, options.beginText);
    SetText(dialog, IDC_END_TEXT, options.endText);
    SendDlgItemMessageW(dialog, IDC_COUNTER_PATTERN, CB_SETCURSEL,
                        static_cast<WPARAM>(CounterPatternIndex(options.counterPattern)), 0);

    ShowNumber(dialog, IDC_COUNTER_START, options.counterStart);
    ShowNumber(dialog, IDC_COUNTER_STEP, options.counterStep);
    ShowChoices(dialog, options);
    ShowDerived(dialog, model);
    WatchFolders(state);
}

// After a folder of the model changed: its field, the file types of a new
// source, the counts and the preview, and the watches.
void ShowFolders(HWND dialog, MainDialogState& state, bool source) {
    MainModel& model = state.Model();
    SetText(dialog, source ? IDC_SOURCE_PATH : IDC_TARGET_PATH,
            source ? model.Options().sourceDirectory : model.Options().targetDirectory);
    if (source) ShowFileTypes(dialog, model);
    else CountTargetAtOnce(model);
    ShowDerived(dialog, model);
    WatchFolders(state);
}

// A typed directory: resolved to the nearest existing one, listed when it
// changed, and written back into the field in every case.
void EditPath(HWND dialog, MainDialogState& state, bool source) {
    const std::wstring& before = source ? state.Model().Options().sourceDirectory : state.Model().Options().targetDirectory;
    const std::wstring previous = before;
    state.Model().EditDirectory(source, ControlText(dialog, source ? IDC_SOURCE_PATH : IDC_TARGET_PATH));
    if (before != previous) {
        ShowFolders(dialog, state, source);
    } else {
        SetText(dialog, source ? IDC_SOURCE_PATH : IDC_TARGET_PATH, before);
    }
}

// A picked directory (by the picker, a drop or another start) is always
// stored and listed, changed or not.
void TakeFolder(HWND dialog, MainDialogState& state, bool source, const std::wstring& folder) {
    state.Model().PickDirectory(source, folder);
    ShowFolders(dialog, state, source);
}

void PickPath(HWND dialog, MainDialogState& state, bool source) {
    const RenameOptions& options = state.Model().Options();
    TakeFolder(dialog, state, source, BrowseForDirectory(dialog, source ? options.sourceDirectory : options.targetDirectory));
}

// What another start or a drop hands the dialog is taken only while no run
// and no dialog of its own (which disables this one) is under way.
bool IsIdle(HWND dialog, MainDialogState& state) { return IsWindowEnabled(dialog) && !state.Model().Planning(); }

// The field a point is over: a path field or its browse button.
DropPlace DropPlaceAt(HWND dialog, POINT screen) {
    const std::pair<int, DropPlace> fields[] = {{IDC_SOURCE_PATH, DropPlace::source},
                                                {IDC_BROWSE_SOURCE, DropPlace::source},
                                                {IDC_TARGET_PATH, DropPlace::target},
                                                {IDC_BROWSE_TARGET, DropPlace::target}};
    for (const auto& [id, place] : fields) {
        RECT frame{};
        if (GetWindowRect(GetDlgItem(dialog, id), &frame) && PtInRect(&frame, screen)) return place;
    }
    return DropPlace::elsewhere;
}

DropChoice ChooseMainDrop(HWND dialog, POINT screen, const std::vector<DroppedItem>& items) {
    MainDialogState* state = StateOf(dialog);
    if (!state || !IsIdle(dialog, *state)) return {};
    return ChooseDrop(DropPlaceAt(dialog, screen), items);
}

void TakeMainDrop(HWND dialog, const DropChoice& choice) {
    MainDialogState* state = StateOf(dialog);
    if (!state) return;
    if (choice.kind == DropKind::source || choice.kind == DropKind::target)
        return TakeFolder(dialog, *state, choice.kind == DropKind::source, choice.path);
    if (choice.kind != DropKind::setup) return;
    state->handed = {{}, choice.path};
    PostMessageW(dialog, kTakeHandedMessage, 0, 0);
}

// The switches of a second start, handed over while the dialog is idle: a
// disabled dialog has one of its own open (a run's among them).
bool TakeStartRequest(HWND dialog, MainDialogState& state, const COPYDATASTRUCT& data) {
    if (data.dwData != kStartRequestData || !data.lpData || data.cbData % sizeof(wchar_t) != 0) return false;
    if (!IsIdle(dialog, state)) return false;
    std::wstring_view line(static_cast<const wchar_t*>(data.lpData), data.cbData / sizeof(wchar_t));
    line = line.substr(0, line.find(L'\0'));
    StartRequest request = ParseStartCommandLine(line);
    if (request.Empty()) return false;
    state.handed = std::move(request);
    PostMessageW(dialog, kTakeHandedMessage, 0, 0);
    if (IsIconic(dialog)) ShowWindow(dialog, SW_RESTORE);
    SetForegroundWindow(dialog);
    return true;
}

// A setup first, then a source given beside it, as the command line reads.
void TakeHanded(HWND dialog, MainDialogState& state) {
    const StartRequest handed = std::exchange(state.handed, {});
    if (!IsIdle(dialog, state)) return;
    if (!handed.setup.empty()) OpenSetup(dialog, handed.setup);
    if (!handed.source.empty()) TakeFolder(dialog, state, true, handed.source);
}

void TakeCounterPattern(HWND dialog, MainModel& model) {
    std::wstring pattern = ControlText(dialog, IDC_COUNTER_PATTERN);
    if (CounterPatternIndex(pattern) < 0) {
        pattern = kFallbackCounterPattern;
        SendDlgItemMessageW(dialog, IDC_COUNTER_PATTERN, CB_SETCURSEL,
                            static_cast<WPARAM>(CounterPatternIndex(kFallbackCounterPattern)), 0);
    }
    if (model.SetCounterPattern(pattern)) ShowDerived(dialog, model);
}

// Each text field as leaving it takes it: into the model, and shown again
// when that changed anything.
void TakeField(HWND dialog, MainDialogState& state, int id) {
    MainModel& model = state.Model();
    bool changed = false;
    switch (id) {
        case IDC_SOURCE_PATH: EditPath(dialog, state, true); return;
        case IDC_TARGET_PATH: EditPath(dialog, state, false); return;
        case IDC_COUNTER_PATTERN: TakeCounterPattern(dialog, model); return;
        case IDC_FILTER: changed = model.SetFilter(ControlText(dialog, id)); break;
        case IDC_BEGIN_TEXT: changed = model.SetBeginText(ControlText(dialog, id)); break;
        case IDC_END_TEXT: changed = model.SetEndText(ControlText(dialog, id)); break;
        case IDC_COUNTER_START:
            // While a series goes on the field shows the start used, not one typed.
            if (model.Options().continueNumbering) return;
            changed = model.SetCounterStart(ParseDialogNumber(ControlText(dialog, id)));
            break;
        case IDC_COUNTER_STEP: changed = model.SetCounterStep(ParseDialogNumber(ControlText(dialog, id))); break;
    }
    if (changed) ShowDerived(dialog, model);
}

void OpenHelp() {
    std::wstring address(kHomePageAddress);
    if (address.empty() || address.back() != L'\\') address += L'\\';
    address += L"Tallix";
    ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool IsChecked(HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Warn(HWND dialog, const std::wstring& text) { ShowWarning(dialog, text.c_str()); }

void RunPlanned(HWND dialog, MainDialogState& state, const Plan& plan);

// Start takes every field's pending text first, as if it had lost the
// focus, lists the source again and runs exactly the plan it then shows.
void StartRun(HWND dialog, MainDialogState& state) {
    MainModel& model = state.Model();
    // A path field that still shows its directory holds nothing pending: it
    // is not corrected again, so a folder removed meanwhile is reported as
    // such rather than replaced by its parent.
    if (ControlText(dialog, IDC_SOURCE_PATH) != model.Options().sourceDirectory) TakeField(dialog, state, IDC_SOURCE_PATH);
    if (ControlText(dialog, IDC_TARGET_PATH) != model.Options().targetDirectory) TakeField(dialog, state, IDC_TARGET_PATH);
    for (int id : {IDC_FILTER, IDC_BEGIN_TEXT, IDC_END_TEXT, IDC_COUNTER_PATTERN, IDC_COUNTER_START, IDC_COUNTER_STEP})
        TakeField(dialog, state, id);
    // The click answers at once: the plan is made while the dialog answers,
    // taken as soon as it is in, and a plan not in by the list timer's
    // first tick shows how far its listing has come.
    model.BeginRunPlan();
    if (!state.followsReading) {
        state.followsReading = true;
        SetTimer(dialog, kListTimer, kListInterval, nullptr);
    }
}

void StopFollowingReading(HWND dialog, MainDialogState& state) {
    KillTimer(dialog, kListTimer);
    state.followsReading = false;
}

// The rest of Start, once its plan is made.
void RunPlanned(HWND dialog, MainDialogState& state, const Plan& plan) {
    MainModel& model = state.Model();
    StopFollowingReading(dialog, state);
    ShowFileTypes(dialog, model);
    ShowDerived(dialog, model);

    if (!model.SourceExists()) return Warn(dialog, LoadFilledText(IDS_DIRECTORY_READONLY, {LoadStringText(IDS_SOURCE_DIRECTORY)}));
    // Names with date fields counted each on its own may fit once their
    // dates are read: the comparison dialog then says whether they do.
    const RenameOptions naming = model.Naming();
    const bool perDatedName = NamesDates(naming) && naming.countPerName;
    if (plan.error == PlanError::counterOverflow && !perDatedName) return ReportCounterOverflow(dialog, plan);
    if (plan.pairs.empty() && plan.error == PlanError::none) return Warn(dialog, LoadStringText(IDS_NUMBERING_IMPOSSIBLE));

    // A run of tlx under way is no run cut short: its record is open until it ends.
    if (RunLock probe; !probe.Take()) return Warn(dialog, LoadStringText(IDS_RUN_BUSY));
    // A run cut short is never passed over in silence; once it is undone,
    // the plan is made again from the folders as the undo left them.
    switch (SettleCutShortRun(dialog, state.context.windowTitle, state.history)) {
        case PendingChoice::cancel:
            model.RelistSource();
            RelistTarget(model);
            ShowDerived(dialog, model);
            return;
        case PendingChoice::undone: return StartRun(dialog, state);
        case PendingChoice::goOn: break;
    }
    // A plan by date taken, or with date fields, is made in the comparison
    // dialog, which reads the capture times into a listing of its own: a
    // field left as the dialog opens may have the model list the source
    // anew meanwhile.
    const bool withDates = naming.sortOrder == kSortByDateTaken || NamesDates(naming);
    SourceListing listed = withDates ? model.SourceForDates() : SourceListing();
    DatesToRead dates{PlatformFileSystem(), listed, naming, model.TakenTimes(), &model.TargetForDates()};
    if (ShowComparisonDialog(dialog, plan, nullptr, withDates ? &dates : nullptr) != 1) return;
    model.RelistSource();
    RelistTarget(model);
    ShowDerived(dialog, model);
}

// Opening a setup fills the dialog as typing each value would (the folders
// resolved and listed, counts and preview made anew) and runs nothing. A
// folder the setup does not name stays as it is.
void ApplySetup(HWND dialog, MainDialogState& state, const RenameOptions& setup) {
    MainModel& model = state.Model();
    model.SetFileType(setup.fileType);
    model.SetFilter(setup.filter);
    model.SetBeginText(setup.beginText);
    model.SetEndText(setup.endText);
    model.SetCounterPattern(setup.counterPattern);
    model.SetCounterStart(setup.counterStart);
    model.SetCounterStep(setup.counterStep);
    model.SetCopyFiles(setup.copyFiles);
    model.SetSortOrder(setup.sortOrder);
    if (!setup.sourceDirectory.empty()) model.EditDirectory(true, setup.sourceDirectory);
    if (!setup.targetDirectory.empty()) model.EditDirectory(false, setup.targetDirectory);
    model.SetContinueNumbering(setup.continueNumbering);
    CountTargetAtOnce(model);
    ShowOptions(dialog, state);
}

// Every field's pending text is taken first, as Start takes it.
void SaveSetup(HWND dialog, MainDialogState& state) {
    for (int id : {IDC_SOURCE_PATH, IDC_TARGET_PATH, IDC_FILTER, IDC_BEGIN_TEXT, IDC_END_TEXT, IDC_COUNTER_PATTERN,
                   IDC_COUNTER_START, IDC_COUNTER_STEP})
        TakeField(dialog, state, id);
    std::string text;
    if (!FormatSetup(SettingsOf(state.Model().Options()), text)) return Warn(dialog, LoadStringText(IDS_SETUP_NOT_WRITABLE));
    const std::optional<std::wstring> path = AskFileName(dialog, IDS_SETUP_FILTER, L"tallix", FileNameFor::save);
    if (!path) return;
    DWORD error = 0;
    if (!WriteWholeFile(*path, text, error))
        ShowError(dialog, LoadFilledText(IDS_SETUP_WRITE_FAILED, {*path, SystemErrorText(error)}).c_str());
}

void OnCommand(HWND dialog, MainDialogState& state, int id, int code) {
    MainModel& model = state.Model();
    // While a Start's plan is made, the values it was made from stay (a box
    // clicked meanwhile shows them again); a close gives the plan up.
    if (model.Planning()) {
        if (id == IDCANCEL || id == IDM_EXIT) {
            model.StopRunPlan();
        } else if (id != IDM_ABOUT && id != IDM_HELP) {
            ShowChoices(dialog, model.Options());
            return;
        }
    }
    switch (id) {
        case IDOK: StartRun(dialog, state); return;
        case IDCANCEL:
        case IDM_EXIT:
            // A close can reach this dialog while it is disabled under a run:
            // the run's dialog asks first, and gives the close back once the
            // run has stopped.
            if (CloseDuringRun(dialog, id)) return;
            SavePlacement(dialog, state.context.registryAppName);
            EndDialog(dialog, id);
            return;
        case IDM_ABOUT: ShowAboutDialog(dialog); return;
        case IDM_OPEN_SETUP:
            if (const std::optional<std::wstring> path = AskFileName(dialog, IDS_SETUP_FILTER, L"tallix", FileNameFor::open)) OpenSetup(dialog, *path);
            return;
        case IDM_SAVE_SETUP: SaveSetup(dialog, state); return;
        case IDM_UNDO:
            // The command may come without the menu, from a key or a message.
            if (const UndoOutcome outcome = UndoLastRun(dialog, state.context.windowTitle, state.history);
                outcome == UndoOutcome::nothingToUndo || outcome == UndoOutcome::declined)
                return;
            model.RelistSource();
            RelistTarget(model);
            ShowDerived(dialog, model);
            return;
        case IDM_HISTORY:
            if (!ShowHistoryDialog(dialog, state.history)) return;
            model.RelistSource();
            RelistTarget(model);
            ShowDerived(dialog, model);
            return;
        case IDM_HELP: OpenHelp(); return;
        case IDC_BROWSE_SOURCE: PickPath(dialog, state, true); return;
        case IDC_BROWSE_TARGET: PickPath(dialog, state, false); return;
        case IDC_SOURCE_TO_TARGET:
            model.CopySourceToTarget();
            ShowFolders(dialog, state, false);
            return;
        case IDC_TARGET_TO_SOURCE:
            model.CopyTargetToSource();
            ShowFolders(dialog, state, true);
            return;
        case IDC_FILE_TYPE:
            if (code == CBN_SELCHANGE && model.SetFileType(ControlText(dialog, id))) ShowDerived(dialog, model);
            return;
        case IDC_COUNTER_PATTERN:
            if (code == CBN_SELCHANGE || code == CBN_KILLFOCUS) TakeField(dialog, state, id);
            return;
        case IDC_COPY_FILES: model.SetCopyFiles(IsChecked(dialog, IDC_COPY_FILES)); return;
        case IDC_CONTINUE_NUMBERING:
            if (!model.SetContinueNumbering(IsChecked(dialog, IDC_CONTINUE_NUMBERING))) return;
            CountTargetAtOnce(model);
            ShowCounterStart(dialog, model);
            ShowDerived(dialog, model);
            return;
        case IDC_COUNT_PER_NAME:
            if (model.SetCountPerName(IsChecked(dialog, IDC_COUNT_PER_NAME))) ShowDerived(dialog, model);
            return;
        case IDC_SORT_ALPHA:
        case IDC_SORT_NUMERIC:
        case IDC_SORT_DATE:
        case IDC_SORT_TAKEN:
            model.SetSortOrder(IsChecked(dialog, IDC_SORT_DATE)    ? kSortByDate
                               : IsChecked(dialog, IDC_SORT_TAKEN) ? kSortByDateTaken
                               : IsChecked(dialog, IDC_SORT_ALPHA) ? kSortAlphanumeric
                                                                   : kSortNumeric);
            return;
    }
    if (code == EN_KILLFOCUS) TakeField(dialog, state, id);
}

// The listing or the plan under way: taken once it is in, else how far it
// has come shown. A notice of a listing given up meanwhile finds nothing.
void CheckListing(HWND dialog, MainDialogState& state) {
    MainModel& model = state.Model();
    if (model.Planning()) {
        if (std::optional<Plan> plan = model.TakeRunPlan(std::chrono::milliseconds(0))) return RunPlanned(dialog, state, *plan);
    } else if (model.ContinueSourceListing()) {
        ShowFileTypes(dialog, model);
    }
    if (!Reading(model)) StopFollowingReading(dialog, state);
    ShowDerived(dialog, model);
}

// A folder changed on disk: its listing is taken again, the file types and
// the choice among them stay as they are.
void CheckWatches(HWND dialog, MainDialogState& state) {
    if (state.Model().Planning()) return;
    const bool source = state.sourceWatch.Changed();
    const bool target = state.targetWatch.Changed();
    if (source) state.Model().RelistSource();
    if (target) RelistTarget(state.Model());
    if (source || target) ShowDerived(dialog, state.Model());
}

// noexcept: an allocation failure ends the program here instead of
// unwinding through the system's dialog code.
INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_INITDIALOG) {
        auto* state = reinterpret_cast<MainDialogState*>(lParam);
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        state->Model().NotifyWhenListed([dialog] { PostMessageW(dialog, kListedMessage, 0, 0); });
        RestorePlacement(dialog, state->context.registryAppName);
        InitMainControls(dialog, *state);
        AttachBrowseButtons(dialog);
        GiveAccessibleName(GetDlgItem(dialog, IDC_SOURCE_TO_TARGET), IDS_SOURCE_TO_TARGET_NAME);
        GiveAccessibleName(GetDlgItem(dialog, IDC_TARGET_TO_SOURCE), IDS_TARGET_TO_SOURCE_NAME);
        GiveAccessibleName(GetDlgItem(dialog, IDC_END_TEXT), IDS_END_TEXT_NAME);
        // The focus and the mnemonics show from the start, not only after
        // the first key press.
        SendMessageW(dialog, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
        SetTimer(dialog, kWatchTimer, kWatchInterval, nullptr);
        // A run cut short by a crash is offered for undo before the dialog
        // takes any input: a posted message comes before every click and
        // key. Reading the history waits until the dialog shows; an undo
        // taken then changes the folders, which the watches see.
        PostMessageW(dialog, kRecoveryMessage, 0, 0);
        SetTimer(dialog, kShownTimer, USER_TIMER_MINIMUM, nullptr);
        if (!state->context.request.setup.empty()) {
            state->handed = state->context.request;
            PostMessageW(dialog, kTakeHandedMessage, 0, 0);
        }
        state->historyReading = std::make_unique<BackgroundTask<HistorySummaries>>(
            [folder = DefaultJournalFolder()](TaskProgress&) {
                HistorySummaries read;
                FileHistory history(folder);
                read.Refresh(history);
                return read;
            },
            [dialog] { PostMessageW(dialog, kHistoryReadMessage, 0, 0); });
        return TRUE;
    }
    MainDialogState* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (message) {
        case WM_COMMAND: OnCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam)); return TRUE;
        case WM_INITMENUPOPUP:
            EnableMenuItem(reinterpret_cast<HMENU>(wParam), IDM_UNDO, MF_BYCOMMAND | (CanUndoLastRun(state->history) ? MF_ENABLED : MF_GRAYED));
            return FALSE;
        case kHistoryReadMessage:
            // Taken unless the File menu has read the history meanwhile.
            if (state->historyReading && state->historyReading->Wait(std::chrono::milliseconds(0))) {
                HistorySummaries read = state->historyReading->Take();
                if (state->history.Summarized() == 0) state->history = std::move(read);
                state->historyReading.reset();
            }
            return TRUE;
        case WM_DPICHANGED:
            OnDpiChanged(dialog, state->dpiParts, HIWORD(wParam), lParam);
            PostMessageW(dialog, kFitPreviewMessage, 0, 0);
            return FALSE;  // the dialog manager then rescales the other controls and the dialog font
        case kFitPreviewMessage: FitPreviewLines(dialog); return TRUE;
        case WM_TIMER:
            // While a dialog of its own is up (a run among them) the folders
            // are left alone; a change shows at the first look after it.
            if (wParam == kWatchTimer && IsWindowEnabled(dialog)) CheckWatches(dialog, *state);
            if (wParam == kCountTimer) CountTargetSlice(dialog, state->Model());
            if (wParam == kListTimer) CheckListing(dialog, *state);
            if (wParam == kShownTimer) {
                KillTimer(dialog, kShownTimer);
                AcceptDrops(dialog, ChooseMainDrop, TakeMainDrop);
            }
            return TRUE;
        case kRecoveryMessage: OfferRecovery(dialog, state->context.windowTitle); return TRUE;
        case kListedMessage:
            if (state->followsReading) CheckListing(dialog, *state);
            return TRUE;
        case WM_DROPFILES: TakeDropFiles(dialog, reinterpret_cast<HDROP>(wParam), ChooseMainDrop, TakeMainDrop); return TRUE;
        case kTakeHandedMessage: TakeHanded(dialog, *state); return TRUE;
        case WM_COPYDATA:
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT,
                              TakeStartRequest(dialog, *state, *reinterpret_cast<const COPYDATASTRUCT*>(lParam)));
            return TRUE;
        case WM_SETCURSOR:
            // The pointer shows that the folder is still being read.
            if (!Reading(state->Model()) || LOWORD(lParam) != HTCLIENT) return FALSE;
            SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_DESTROY:
            RevokeDrops(dialog);
            KillTimer(dialog, kWatchTimer);
            KillTimer(dialog, kCountTimer);
            KillTimer(dialog, kListTimer);
            KillTimer(dialog, kShownTimer);
            return FALSE;
    }
    return FALSE;
}

}  // namespace

void OpenSetup(HWND dialog, const std::wstring& path) {
    MainDialogState* state = StateOf(dialog);
    if (!state) return;
    SettingValues values = SettingsOf(RenameOptions{});
    const SetupFileRead read = ReadSetupFile(path, values);
    if (read.error != 0) {
        ShowError(dialog, LoadFilledText(IDS_SETUP_UNREADABLE, {path, SystemErrorText(read.error)}).c_str());
        return;
    }
    switch (read.setup.damage) {
        case SetupDamage::none: break;
        case SetupDamage::notText:
        case SetupDamage::badLine:
            return Warn(dialog, LoadFilledText(IDS_SETUP_BAD_LINE, {path, std::to_wstring(read.setup.line)}));
        case SetupDamage::notASetup: return Warn(dialog, LoadFilledText(IDS_SETUP_NOT_A_SETUP, {path}));
    }
    ApplySetup(dialog, *state, OptionsOf(values));
    if (read.setup.unknownNames.empty()) return;
    std::wstring names;
    for (const std::wstring& name : read.setup.unknownNames) names += (names.empty() ? L"" : L", ") + name;
    Warn(dialog, LoadFilledText(IDS_SETUP_UNKNOWN, {names}));
}

INT_PTR RunMainDialog(HINSTANCE instance, MainDialogContext& context) {
    MainDialogState state{context, {}, {}, {}, false, {}, {}, {}};
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MAIN), nullptr, MainDialogProc, reinterpret_cast<LPARAM>(&state));
}

bool HandToRunningMainDialog(const std::wstring& windowTitle, const StartRequest& request) {
    // The dialog class tells the main dialog from the hidden window of the same title.
    HWND running = FindWindowW(L"#32770", windowTitle.c_str());
    if (!running) return false;
    // Only a process the user started may bring a window forward: this one
    // lets the running instance do it.
    DWORD process = 0;
    GetWindowThreadProcessId(running, &process);
    AllowSetForegroundWindow(process);
    std::wstring line = FormatStartCommandLine(request);
    COPYDATASTRUCT data{kStartRequestData, static_cast<DWORD>((line.size() + 1) * sizeof(wchar_t)), line.data()};
    DWORD_PTR taken = FALSE;
    return SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kHandOverTimeout,
                               &taken) != 0 &&
           taken == TRUE;
}
