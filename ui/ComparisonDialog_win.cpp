#include "ui/ComparisonDialog_win.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/ScopedHandle_win.h"
#include "base/Text.h"
#include "base/Strings_win.h"
#include "base/UserFormats_win.h"
#include "engine/JournalFile_win.h"
#include "engine/Preflight.h"
#include "engine/RunExecution.h"
#include "fs/ErrorText_win.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"
#include "engine/PreflightCheck.h"
#include "engine/RunLock_win.h"
#include "engine/RunWorker.h"
#include "ui/DialogAnchors_win.h"
#include "ui/Dpi_win.h"
#include "ui/ListColumns_win.h"
#include "ui/TaskbarProgress_win.h"
#include "ui/WindowPoster_win.h"
#include "ui/UndoRun_win.h"
#include "ui/WindowPlacement_win.h"

namespace {

constexpr int kColumnOld = 0;
constexpr int kColumnNew = 1;
constexpr int kColumnState = 2;
constexpr int kColumnDate = 3;  // with a plan ordered by date or by date taken, or with date fields

// From CloseDuringRun: the owner is closing; wParam holds its command.
constexpr UINT kCloseMessage = kRunFinishedMessage + 1;
// From the check's thread: its report can be taken.
constexpr UINT kCheckedMessage = kRunFinishedMessage + 2;
// From the reading of the dates taken: it has ended.
constexpr UINT kDatesReadMessage = kRunFinishedMessage + 3;
// From the undo's planning: its plan and check are in.
constexpr UINT kUndoPlannedMessage = kRunFinishedMessage + 4;
// How far the reading is, shown at the pace of a run's progress.
constexpr UINT_PTR kReadingTimer = 1;
// The owner's property that names its comparison dialog while a run works.
constexpr wchar_t kRunningDialogProperty[] = L"TallixComparisonRun";
// What the list draws beside a column's text, in pixels at 96 DPI.

UINT FileTextId(const Plan& plan, const UndoOf* undo) {
    if (undo) {
        const HistoryEntry* run = undo->model.Find(undo->runId);
        return run && run->record.copyFiles ? IDS_UNDO_REMOVING : IDS_UNDO_RESTORING;
    }
    return plan.copyFiles ? IDS_RUN_COPYING : IDS_RUN_MOVING;
}

// An undo as its planning thread leaves it: whether it may be undone,
// with the run read, the plan with its check, and the time of the run it
// undoes, for the question.
struct PreparedUndo {
    UndoCheck check;
    UndoPlan undo;
    FileTime when;
};

RunReport StoppedReport() {
    RunReport report;
    report.result = RunResult::stopped;
    return report;
}

struct ComparisonState {
    ComparisonState(const Plan& p, const UndoOf* t = nullptr, DatesToRead* d = nullptr)
        : plan(d || t ? ordered : p),
          undoOf(t),
          dates(d),
          countText(LoadStringText(IDS_RUN_COUNT)),
          fileText(LoadStringText(FileTextId(p, t))),
          cancelText(LoadStringText(IDS_RUN_CANCEL)),
          doneText(LoadStringText(IDS_STATE_DONE)),
          columnTexts{LoadStringText(IDS_COLUMN_OLD_NAME), LoadStringText(IDS_COLUMN_NEW_NAME),
                      LoadStringText(IDS_COLUMN_STATE), LoadStringText(IDS_COLUMN_DATE)},
          stateTexts{doneText},
          fileDateText(LoadStringText(IDS_FILE_DATE)),
          readingText(LoadStringText(IDS_READING_DATES)),
          journalFolder(DefaultJournalFolder()) {}

    Plan ordered;  // with dates to read, once they are in; an undo's, once planned
    const Plan& plan;
    FileSystem* fs = &PlatformFileSystem();  // of the check and the run
    const UndoOf* undoOf;  // with an undo
    bool askFirst = false;         // whether the undo asks before it runs
    std::optional<BackgroundTask<PreparedUndo>> planning;  // until the undo is planned
    std::optional<PreparedUndo> prepared;
    bool asked = false;
    bool goneBack = false;    // Cancel before the undo was planned
    UndoCheck refused;        // a refusal the planning found
    const UndoPlan* undo = nullptr;  // the undo's plan, once in
    DatesToRead* dates;              // with a plan by date taken
    std::optional<BackgroundTask<bool>> reading;  // until the dates are in; false when stopped first
    std::size_t readingTotal = 0;
    const std::vector<bool>* recorded = nullptr;  // a past run's pairs, read-only: which it did
    RunReport report = StoppedReport();  // until a run has ended
    HWND dialog = nullptr;
    std::optional<WindowPoster> poster;
    std::optional<FileJournal> journal;  // before the worker, which writes it until it ends
    std::optional<RunWorker> worker;
    RunLock lock;  // while the worker runs: no other run or undo, here or in tlx
    RunMessageTexts texts;
    // Found before COM starts its libraries beside the dialog: meanwhile a
    // resource or shell lookup on this thread waits for the loader.
    std::wstring countText;
    std::wstring fileText;
    std::wstring cancelText;
    std::wstring doneText;
    std::wstring columnTexts[4];
    std::vector<std::wstring> stateTexts;  // what the state column may show now: done, and the check's marks
    std::wstring fileDateText;
    std::wstring readingText;
    std::wstring journalFolder;
    std::optional<PreflightCheck> check;
    bool checked = false;
    bool startWhenChecked = false;        // Start was clicked during the check
    std::vector<ConflictKind> conflicts;  // the check's, one per pair
    std::optional<TaskbarProgress> taskbar;
    std::size_t done = 0;  // pairs counted as done
    int position = 0;      // of the progress bar, which only moves forward
    int range = 0;
    int partsPerPair = 1;  // a copy moves the bar within a pair
    int closeCommand = 0;  // the owner's close, given back once the stopped run has ended
    bool finished = false;
    DialogAnchors layout;
};

ComparisonState* StateOf(HWND dialog) { return reinterpret_cast<ComparisonState*>(GetWindowLongPtrW(dialog, GWLP_USERDATA)); }

bool Running(const ComparisonState& state) { return state.worker && state.worker->Running(); }

// Sized by SizeColumns once the list has its lines.
void AddColumn(HWND list, int index, const std::wstring& text) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(text.c_str());
    column.iSubItem = index;
    SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

// The date in the user's own short date and time format, with the offset
// from UTC the file named ("(-04:00)"); a file date in a sort by date
// taken is marked as such.
std::wstring DateText(const OrderDate& date, const std::wstring& fileDateText) {
    const CalendarTime& t = date.local;
    if (t.year == 0) return {};
    SYSTEMTIME shown{};
    shown.wYear = static_cast<WORD>(t.year);
    shown.wMonth = static_cast<WORD>(t.month);
    shown.wDay = static_cast<WORD>(t.day);
    shown.wHour = static_cast<WORD>(t.hour);
    shown.wMinute = static_cast<WORD>(t.minute);
    shown.wSecond = static_cast<WORD>(t.second);
    std::wstring text = LocalDateTime(shown);
    if (text.empty()) return {};
    if (date.offsetMinutes) {
        const int minutes = *date.offsetMinutes;
        const int magnitude = minutes < 0 ? -minutes : minutes;
        wchar_t offset[16] = {};
        if (FormatText(offset, 16, L" (%s%02d:%02d)", minutes < 0 ? L"-" : L"+", magnitude / 60, magnitude % 60)) text += offset;
    }
    if (date.fileDate) text += L' ' + fileDateText;
    return text;
}

// The names' and the state's columns; a dated plan's column comes with its lines.
void AddColumns(HWND dialog, const ComparisonState& state) {
    HWND list = GetDlgItem(dialog, IDC_COMPARISON_LIST);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (int column : {kColumnOld, kColumnNew, kColumnState}) AddColumn(list, column, state.columnTexts[column]);
}

// The list holds no text of its own: each line is made from the plan when
// it is drawn, so a plan of any size opens at once.
void ShowPairs(HWND dialog, const ComparisonState& state) {
    HWND list = GetDlgItem(dialog, IDC_COMPARISON_LIST);
    if (!state.plan.dates.empty()) AddColumn(list, kColumnDate, state.columnTexts[kColumnDate]);
    SendMessageW(list, LVM_SETITEMCOUNT, state.plan.pairs.size(), LVSICF_NOINVALIDATEALL);
    LVITEMW first{};
    first.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    first.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
}

std::wstring MarkText(const ComparisonState& state, ConflictKind kind) {
    const std::wstring& text = state.texts.conflictNames[static_cast<std::size_t>(kind)];
    if (kind == ConflictKind::unknownDateField) return L"! " + FilledText(text, {state.plan.unknownDateField});
    return L"! " + text;
}

std::wstring LineText(const ComparisonState& state, std::size_t index, int column) {
    const PlannedPair& pair = state.plan.pairs[index];
    if (column == kColumnOld) return pair.oldName;
    if (column == kColumnNew) return pair.newName;
    if (column == kColumnDate)
        return index < state.plan.dates.size() ? DateText(state.plan.dates[index], state.fileDateText) : std::wstring();
    if (index < state.conflicts.size() && state.conflicts[index] != ConflictKind::none)
        return MarkText(state, state.conflicts[index]);
    if (state.recorded) return (*state.recorded)[index] ? state.doneText : std::wstring();
    return state.worker && state.worker->PairDone(index) ? state.doneText : std::wstring();
}

// The names measured: all of a plan of some thousand pairs, else the
// longest by their characters, which are the widest but for a few pixels.
constexpr std::size_t kNamesMeasured = 2000;
constexpr std::size_t kLongestMeasured = 64;

template <typename Name>
int NamesWidth(const ColumnFit& fit, const std::wstring& header, const std::vector<PlannedPair>& pairs, Name name) {
    int width = fit.Width(header);
    std::vector<const std::wstring*> measured;
    for (const PlannedPair& pair : pairs) measured.push_back(&name(pair));
    if (measured.size() > kNamesMeasured) {
        std::nth_element(measured.begin(), measured.begin() + kLongestMeasured, measured.end(),
                         [](const std::wstring* a, const std::wstring* b) { return a->size() > b->size(); });
        measured.resize(kLongestMeasured);
    }
    for (const std::wstring* text : measured) width = std::max(width, fit.Width(*text));
    return width;
}

// The columns follow their texts in the list's font, which is made for the
// window's DPI: the state column holds its header and every state it may
// show whole, the date column its header and the widest marked date, and
// each name column its names; room left over goes to the names. A list
// too narrow for all of it scrolls sideways.
void SizeColumns(HWND dialog, const ComparisonState& state) {
    HWND list = GetDlgItem(dialog, IDC_COMPARISON_LIST);
    const ColumnFit fit(list);
    int stateWidth = fit.Width(state.columnTexts[kColumnState]);
    for (const std::wstring& text : state.stateTexts) stateWidth = std::max(stateWidth, fit.Width(text));
    // A date column holds its header and a date of two-digit parts (in
    // the first line's year where it has one, and as a 12-hour clock shows
    // 22:58), with an offset and marked where any line has one: the widest
    // a date shows.
    int dateWidth = 0;
    if (!state.plan.dates.empty()) {
        const int year = state.plan.dates.front().local.year;
        OrderDate widest{{year != 0 ? year : 2000, 12, 28, 22, 58, 58}, false, std::nullopt};
        for (const OrderDate& date : state.plan.dates) {
            if (date.fileDate) widest.fileDate = true;
            if (date.offsetMinutes) widest.offsetMinutes = std::int16_t{-14 * 60};
        }
        dateWidth = std::max(fit.Width(state.columnTexts[kColumnDate]), fit.Width(DateText(widest, state.fileDateText)));
    }
    int oldWidth = NamesWidth(fit, state.columnTexts[kColumnOld], state.plan.pairs, [](const PlannedPair& p) -> const std::wstring& { return p.oldName; });
    int newWidth = NamesWidth(fit, state.columnTexts[kColumnNew], state.plan.pairs, [](const PlannedPair& p) -> const std::wstring& { return p.newName; });
    RECT client{};
    GetClientRect(list, &client);
    const int left = static_cast<int>(client.right) - stateWidth - dateWidth - oldWidth - newWidth;
    if (left > 0) {
        oldWidth += left - left / 2;
        newWidth += left / 2;
    }
    SendMessageW(list, LVM_SETCOLUMNWIDTH, kColumnOld, oldWidth);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, kColumnNew, newWidth);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, kColumnState, stateWidth);
    if (dateWidth > 0) SendMessageW(list, LVM_SETCOLUMNWIDTH, kColumnDate, dateWidth);
}

void ShowLine(const ComparisonState& state, NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if (!(item.mask & LVIF_TEXT) || item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= state.plan.pairs.size()) return;
    if (item.cchTextMax > 0)
        CopyTextCut(item.pszText, static_cast<std::size_t>(item.cchTextMax), LineText(state, static_cast<std::size_t>(item.iItem), item.iSubItem));
}

// --- size ---

void TakeAnchors(HWND dialog, ComparisonState& state) {
    state.layout.anchors = {
        {IDC_COMPARISON_LIST, 0, 0, 2, 2},     {IDC_COMPARISON_COUNT, 0, 2, 2, 0}, {IDC_COMPARISON_FILE, 0, 2, 2, 0},
        {IDC_COMPARISON_PROGRESS, 0, 2, 2, 0}, {IDOK, 1, 2, 0, 0},                 {IDCANCEL, 1, 2, 0, 0},
    };
    state.layout.grip = IDC_COMPARISON_GRIP;
    TakeAnchors(dialog, state.layout);
}

void Layout(HWND dialog, const ComparisonState& state) {
    ApplyAnchors(dialog, state.layout);
    SizeColumns(dialog, state);
    InvalidateRect(dialog, nullptr, TRUE);
}

std::wstring ApplicationName() {
    // The registry key is named after the class, as at start-up.
    return LoadStringText(IDS_CLASS_NAME);
}

// --- copy ---

// Another program may hold the clipboard for a moment (a clipboard
// manager reading what changed): it is tried again for up to 0.1 s.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) {
        for (int tries = 0; tries < 10 && !(open_ = OpenClipboard(owner) != 0); ++tries) Sleep(10);
    }
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_ = false;
};

void SelectAllLines(HWND dialog) {
    LVITEMW all{};
    all.stateMask = LVIS_SELECTED;
    all.state = LVIS_SELECTED;
    SendDlgItemMessageW(dialog, IDC_COMPARISON_LIST, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
}

// The selected lines as old, new, state (and date) separated by tabs, one
// line per pair.
void CopySelection(HWND dialog, const ComparisonState& state) {
    HWND list = GetDlgItem(dialog, IDC_COMPARISON_LIST);
    std::wstring text;
    int index = -1;
    while ((index = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(index), LVNI_SELECTED))) >= 0) {
        if (static_cast<std::size_t>(index) >= state.plan.pairs.size()) break;
        if (!text.empty()) text += L"\r\n";
        for (int column : {kColumnOld, kColumnNew, kColumnState, kColumnDate}) {
            if (column == kColumnDate && state.plan.dates.empty()) break;
            if (column != kColumnOld) text += L'\t';
            text += LineText(state, static_cast<std::size_t>(index), column);
        }
    }
    if (text.empty()) return;
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
    if (!memory) return;
    void* bytes = GlobalLock(memory.Get());
    if (!bytes) return;
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(bytes));
    GlobalUnlock(memory.Get());
    OpenClipboardScope clipboard(dialog);
    if (!clipboard.IsOpen() || !EmptyClipboard()) return;
    // The clipboard owns the memory once it took it.
    if (SetClipboardData(CF_UNICODETEXT, memory.Get())) memory.Release();
}

// --- run ---

void ShowProgress(HWND dialog, ComparisonState& state, std::size_t done, std::uint32_t fileParts) {
    const std::size_t total = state.plan.pairs.size();
    done = std::min(done, total);
    const int position = static_cast<int>(std::min<std::size_t>(done * state.partsPerPair + fileParts * state.partsPerPair / kFileParts,
                                                                static_cast<std::size_t>(state.range)));
    if (position > state.position) {
        state.position = position;
        SendDlgItemMessageW(dialog, IDC_COMPARISON_PROGRESS, PBM_SETPOS, position, 0);
        if (state.taskbar) state.taskbar->Show(static_cast<ULONGLONG>(position), static_cast<ULONGLONG>(state.range));
    }
    SetDlgItemTextW(dialog, IDC_COMPARISON_COUNT, FilledText(state.countText, {GroupedCount(done), GroupedCount(total)}).c_str());
    const std::size_t current = state.worker ? state.worker->CurrentPair() : 0;
    const std::wstring file = done < total && current < total ? FilledText(state.fileText, {state.plan.pairs[current].oldName})
                                                              : std::wstring();
    SetDlgItemTextW(dialog, IDC_COMPARISON_FILE, file.c_str());
    // In place the pairs are done in the order of the run, not of the list.
    if (done != state.done) {
        state.done = done;
        InvalidateRect(GetDlgItem(dialog, IDC_COMPARISON_LIST), nullptr, FALSE);
    }
}

void BeginRun(HWND dialog, ComparisonState& state);

void StartRun(HWND dialog, ComparisonState& state) {
    if (state.worker || state.startWhenChecked) return;
    const std::size_t total = state.plan.pairs.size();
    state.partsPerPair = state.plan.copyFiles ? static_cast<int>(kFileParts) : 1;
    state.range = static_cast<int>(std::min<std::size_t>(total * state.partsPerPair, 0x7FFFFFFF));
    SendDlgItemMessageW(dialog, IDC_COMPARISON_PROGRESS, PBM_SETRANGE32, 0, state.range);
    SendDlgItemMessageW(dialog, IDC_COMPARISON_PROGRESS, PBM_SETPOS, 0, 0);

    HWND start = GetDlgItem(dialog, IDOK);
    HWND back = GetDlgItem(dialog, IDCANCEL);
    SetWindowTextW(back, state.cancelText.c_str());
    EnableWindow(start, FALSE);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_COMPARISON_LIST)), TRUE);

    // The run checks the plan itself before it touches a file; it starts
    // once the list shows the check's marks, so the two agree.
    if (state.checked)
        BeginRun(dialog, state);
    else
        state.startWhenChecked = true;
}

void BeginRun(HWND dialog, ComparisonState& state) {
    if (!state.lock.Take()) {
        ShowWarning(dialog, LoadStringText(IDS_RUN_BUSY).c_str());
        EndDialog(dialog, 2);
        return;
    }
    state.position = -1;
    ShowProgress(dialog, state, 0, 0);
    SetPropW(GetWindow(dialog, GW_OWNER), kRunningDialogProperty, dialog);
    state.poster.emplace(dialog);
    state.worker.emplace(*state.poster, kProgressInterval);
    state.journal.emplace(state.journalFolder);
    state.worker->Start(state.plan, *state.fs, *state.journal);
}

void ReportRun(HWND dialog, const ComparisonState& state, const RunReport& report) {
    if (report.result == RunResult::completed) {
        if (state.undo) ReportUndoDone(dialog, *state.undo, report.done);
        return;
    }
    if (report.result == RunResult::stopped) {
        ShowWarning(dialog, StoppedRunText(state.plan, report, state.undo ? UndoGoesOnText(state.plan) : state.texts.undoHint).c_str());
        return;
    }
    ReportRunFailure(dialog, state.plan, report);
}

// After the worker has ended: the final count, the message, and the end.
void FinishRun(HWND dialog, ComparisonState& state) {
    if (!state.worker || state.finished) return;
    state.finished = true;
    const RunReport report = state.worker->Wait();
    state.report = report;
    state.lock.Release();
    RemovePropW(GetWindow(dialog, GW_OWNER), kRunningDialogProperty);
    // The bar ends at the pairs done, behind where it was when files were taken back.
    state.position = -1;
    ShowProgress(dialog, state, report.done, 0);
    state.taskbar->Finish();
    // Behind its message the dialog shows a run that has ended.
    SetDlgItemTextW(dialog, IDC_COMPARISON_FILE, L"");
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    ReportRun(dialog, state, report);
    // Hiding can hold this thread for a while (2 s on an X server without a
    // window manager): a message another program sent meanwhile is answered first.
    MSG pending;
    PeekMessageW(&pending, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    EndDialog(dialog, 1);
    if (state.closeCommand != 0) PostMessageW(GetWindow(dialog, GW_OWNER), WM_COMMAND, state.closeCommand, 0);
}

void AskToStop(HWND dialog, ComparisonState& state) {
    state.worker->RequestStop();
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
}

// The owner is closing during the run. The run goes on while the user
// answers; Yes stops it as Cancel does, and the close comes back to the
// owner once the run has ended and said so.
void AskToClose(HWND dialog, ComparisonState& state, int command) {
    if (state.closeCommand != 0) return;  // asked before: the run is stopping
    const std::wstring question = LoadStringText(IDS_RUN_CLOSE_QUESTION);
    const std::wstring caption = LoadStringText(IDS_CAPTION_WARNING);
    if (MessageBoxW(dialog, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    state.closeCommand = command;
    if (state.finished)  // while the question was up
        PostMessageW(GetWindow(dialog, GW_OWNER), WM_COMMAND, command, 0);
    else
        AskToStop(dialog, state);
}

// A check's marks into the list.
void ShowMarks(HWND dialog, ComparisonState& state, const std::vector<ConflictKind>& conflicts) {
    state.checked = true;
    state.conflicts = conflicts;
    // Each kind of mark once, for the state column's width.
    bool marked[std::extent_v<decltype(RunMessageTexts::conflictNames)>] = {};
    for (const ConflictKind kind : state.conflicts) marked[static_cast<std::size_t>(kind)] = true;
    for (std::size_t kind = 1; kind < std::size(marked); ++kind)
        if (marked[kind]) state.stateTexts.push_back(MarkText(state, static_cast<ConflictKind>(kind)));
    SizeColumns(dialog, state);
    InvalidateRect(GetDlgItem(dialog, IDC_COMPARISON_LIST), nullptr, FALSE);
    SetDlgItemTextW(dialog, IDC_COMPARISON_FILE, L"");
}

// The check's marks into the list; a Start clicked meanwhile goes on.
void TakeCheck(HWND dialog, ComparisonState& state) {
    if (state.checked || !state.check || !state.check->WaitFor(std::chrono::milliseconds(0))) return;
    ShowMarks(dialog, state, state.check->Report().conflicts);
    if (state.startWhenChecked) BeginRun(dialog, state);
}

// Every conflict is marked before the run starts; the run refuses the
// whole plan while one is left, and lists the source again for it. The
// dialog does not wait for the check: its marks come with its message.
void StartCheck(HWND dialog, ComparisonState& state) {
    state.check.emplace(state.plan, *state.fs, SourceCheck::asPlanned,
                        [dialog] { PostMessageW(dialog, kCheckedMessage, 0, 0); });
    SetDlgItemTextW(dialog, IDC_COMPARISON_FILE, LoadStringText(IDS_CHECKING).c_str());
}

void ShowReading(HWND dialog, const ComparisonState& state) {
    const std::size_t done = state.reading->Files();
    SetDlgItemTextW(dialog, IDC_COMPARISON_FILE,
                    FilledText(state.readingText, {GroupedCount(done), GroupedCount(state.readingTotal)}).c_str());
    SendDlgItemMessageW(dialog, IDC_COMPARISON_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(std::min<std::size_t>(done, 0x7FFFFFFF)), 0);
}

// Once the dates are in: the plan they order, its lines, then its check.
void TakeDates(HWND dialog, ComparisonState& state) {
    if (!state.reading || !state.reading->Wait(std::chrono::milliseconds(0))) return;
    KillTimer(dialog, kReadingTimer);
    const bool complete = state.reading->Take();
    state.reading.reset();
    if (!complete) return;  // stopped by Cancel: the dialog is on its way back
    state.ordered = BuildPlan(state.dates->naming, state.dates->listing, state.dates->target);
    // Names counted each on their own are known to fit only now.
    if (state.ordered.error == PlanError::counterOverflow) {
        ReportCounterOverflow(dialog, state.ordered);
        EndDialog(dialog, 2);
        return;
    }
    ShowPairs(dialog, state);
    SizeColumns(dialog, state);
    SendDlgItemMessageW(dialog, IDC_COMPARISON_PROGRESS, PBM_SETPOS, 0, 0);
    EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
    StartCheck(dialog, state);
}

// The dates taken are read on a thread of their own while the dialog
// answers and shows how far the reading is; Start waits for the plan,
// whose lines come with the reading's message.
void StartReading(HWND dialog, ComparisonState& state) {
    const DatesToRead& dates = *state.dates;
    std::vector<std::size_t> files = MatchingFiles(dates.listing, dates.naming.filter, dates.naming.fileType);
    state.readingTotal = files.size();
    state.reading.emplace(
        [&dates, files = std::move(files)](TaskProgress& progress) {
            return ReadTakenTimes(dates.fs, dates.listing, files, dates.cache, &progress);
        },
        [dialog] { PostMessageW(dialog, kDatesReadMessage, 0, 0); });
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    SendDlgItemMessageW(dialog, IDC_COMPARISON_PROGRESS, PBM_SETRANGE32, 0,
                        static_cast<LPARAM>(std::min<std::size_t>(state.readingTotal, 0x7FFFFFFF)));
    ShowReading(dialog, state);
    SetTimer(dialog, kReadingTimer, static_cast<UINT>(kProgressInterval.count()), nullptr);
}

// The bar moves to and fro while the undo is planned: how long that
// takes is not known before.
void ShowBusy(HWND dialog, bool busy) {
    HWND bar = GetDlgItem(dialog, IDC_COMPARISON_PROGRESS);
    const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
    SetWindowLongPtrW(bar, GWL_STYLE, busy ? style | PBS_MARQUEE : style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
    SendMessageW(bar, PBM_SETMARQUEE, busy, 0);
    SetDlgItemTextW(dialog, IDC_COMPARISON_FILE, busy ? LoadStringText(IDS_CHECKING).c_str() : L"");
}

// Once the undo is planned: its lines with the marks of its check. A
// refusal ends the dialog; its caller names it.
void TakeUndoPlan(HWND dialog, ComparisonState& state) {
    if (state.prepared || !state.planning || !state.planning->Wait(std::chrono::milliseconds(0))) return;
    PreparedUndo prepared = state.planning->Take();
    state.planning.reset();
    if (state.goneBack) return;
    if (prepared.check.refusal != UndoRefusal::none) {
        state.refused = std::move(prepared.check);
        EndDialog(dialog, 2);
        return;
    }
    state.prepared.emplace(std::move(prepared));
    state.undo = &state.prepared->undo;
    state.ordered = state.undo->plan;
    ShowBusy(dialog, false);
    ShowPairs(dialog, state);
    ShowMarks(dialog, state, state.undo->check.conflicts);
}

// Nothing is touched before the user has said yes. An undo with nothing
// left to move is recorded here; any other runs on the worker.
void AskAndRun(HWND dialog, ComparisonState& state) {
    if (!state.prepared || state.asked) return;
    state.asked = true;
    // A plan in at once comes before the dialog first shows: the question
    // and the run are seen over its list.
    ShowWindow(dialog, SW_SHOW);
    const PreparedUndo& prepared = *state.prepared;
    if (state.askFirst && !AskToUndo(dialog, prepared.check.target->run.journal, prepared.undo, prepared.when)) {
        EndDialog(dialog, 2);
        return;
    }
    if (!prepared.undo.plan.pairs.empty()) return StartRun(dialog, state);
    struct Quiet final : RunObserver {} quiet;
    FileJournal journal(state.journalFolder);
    state.report = ExecuteUndo(prepared.undo, *state.fs, quiet, journal);
    ReportRun(dialog, state, state.report);
    EndDialog(dialog, 1);
}

// The run and its undos are read, checked and planned on a thread of
// their own, while the dialog answers: records of hundreds of MB take a
// while. Its lines and the question, or a refusal, come with its message.
// The thread keeps its own copy of the model, which the owner may read anew meanwhile.
void StartPlanning(HWND dialog, ComparisonState& state) {
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    const UndoOf& what = *state.undoOf;
    state.planning.emplace(
        [&history = what.history, model = what.model, runId = what.runId, &fs = *state.fs,
         folder = state.journalFolder](TaskProgress& progress) {
            PreparedUndo prepared;
            prepared.check = CheckUndoOf(history, model, fs, runId);
            if (prepared.check.refusal != UndoRefusal::none || progress.Stopped()) return prepared;
            const UndoTarget& target = *prepared.check.target;
            prepared.undo = BuildUndoPlan(target.run, target.Undos(), fs, &progress.stop);
            if (prepared.undo.check.stopped) return prepared;
            prepared.when = FileHistory(folder).Summarize(target.run.id).lastWrite;
            return prepared;
        },
        [dialog] { PostMessageW(dialog, kUndoPlannedMessage, 0, 0); });
    ShowBusy(dialog, true);
}

void OnInit(HWND dialog, ComparisonState& state) {
    state.dialog = dialog;
    AddColumns(dialog, state);
    if (state.recorded) {
        // A past run's pairs are shown, not checked or run again.
        ShowPairs(dialog, state);
        ShowWindow(GetDlgItem(dialog, IDOK), SW_HIDE);
        TakeAnchors(dialog, state);
        RestoreComparisonSize(dialog, ApplicationName(), state.layout.minimum);
        Layout(dialog, state);
        return;
    }
    if (state.undoOf) {
        StartPlanning(dialog, state);
    } else if (state.dates) {
        StartReading(dialog, state);
    } else {
        ShowPairs(dialog, state);
        StartCheck(dialog, state);
    }
    TakeAnchors(dialog, state);
    RestoreComparisonSize(dialog, ApplicationName(), state.layout.minimum);
    Layout(dialog, state);
    // COM starts its libraries while the user reads the list, not during the run.
    state.taskbar.emplace(GetAncestor(dialog, GA_ROOTOWNER));
}

// noexcept: an allocation failure ends the program here instead of
// unwinding through the system's dialog code.
INT_PTR CALLBACK ComparisonDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        OnInit(dialog, *reinterpret_cast<ComparisonState*>(lParam));
        return TRUE;
    }
    ComparisonState* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (message) {
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->idFrom != IDC_COMPARISON_LIST) return FALSE;
            if (header->code == LVN_GETDISPINFOW) ShowLine(*state, *reinterpret_cast<NMLVDISPINFOW*>(lParam));
            if (header->code == LVN_KEYDOWN && GetKeyState(VK_CONTROL) < 0) {
                const WORD key = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
                if (key == 'C') CopySelection(dialog, *state);
                if (key == 'A') SelectAllLines(dialog);
            }
            return TRUE;
        }
        case WM_COPY: CopySelection(dialog, *state); return TRUE;
        case WM_COMMAND:
            // An undo starts from its question, not from Start.
            if (LOWORD(wParam) == IDOK && !state->recorded && !state->reading && !state->undoOf) {
                StartRun(dialog, *state);
            } else if (LOWORD(wParam) == IDCANCEL) {
                if (Running(*state)) {
                    AskToStop(dialog, *state);
                } else if (!state->worker) {
                    // A reading or an undo's planning still going stops
                    // soon; the dialog is gone meanwhile.
                    if (state->reading) state->reading->Stop();
                    if (state->planning) state->planning->Stop();
                    state->goneBack = true;
                    EndDialog(dialog, 2);
                }
            }
            return TRUE;
        case kRunProgressMessage:
            if (Running(*state)) ShowProgress(dialog, *state, wParam, static_cast<std::uint32_t>(lParam));
            return TRUE;
        case kRunFinishedMessage: FinishRun(dialog, *state); return TRUE;
        case kCheckedMessage: TakeCheck(dialog, *state); return TRUE;
        case kDatesReadMessage: TakeDates(dialog, *state); return TRUE;
        case kUndoPlannedMessage:
            TakeUndoPlan(dialog, *state);
            AskAndRun(dialog, *state);
            return TRUE;
        case WM_TIMER:
            if (wParam != kReadingTimer) return FALSE;
            if (state->reading) ShowReading(dialog, *state);
            return TRUE;
        case kCloseMessage: AskToClose(dialog, *state, static_cast<int>(wParam)); return TRUE;
        case WM_GETMINMAXINFO: {
            // Not before the template's own size is known.
            if (state->layout.minimum.cx == 0) return FALSE;
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {state->layout.minimum.cx, state->layout.minimum.cy};
            return TRUE;
        }
        case WM_SIZE: Layout(dialog, *state); return TRUE;
        case WM_DESTROY:
            KillTimer(dialog, kReadingTimer);
            SaveComparisonSize(dialog, ApplicationName());
            return FALSE;
    }
    return FALSE;
}

}  // namespace

INT_PTR ShowComparisonDialog(HWND owner, const Plan& plan, RunReport* report, DatesToRead* dates, FileSystem* fs) {
    ComparisonState state(plan, nullptr, dates);
    if (fs) state.fs = fs;
    const INT_PTR result = DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_COMPARISON), owner, ComparisonDialogProc,
                                           reinterpret_cast<LPARAM>(&state));
    if (report) *report = state.report;
    return result;
}

INT_PTR ShowUndoDialog(HWND owner, const UndoOf& what, bool ask, RunReport* report, UndoCheck* refused) {
    const Plan none;
    ComparisonState state(none, &what);
    state.askFirst = ask;
    const INT_PTR result = DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_COMPARISON), owner, ComparisonDialogProc,
                                           reinterpret_cast<LPARAM>(&state));
    if (report) *report = state.report;
    if (refused) *refused = std::move(state.refused);
    return result;
}

bool CloseDuringRun(HWND owner, int command) {
    HWND dialog = static_cast<HWND>(GetPropW(owner, kRunningDialogProperty));
    if (!dialog) return false;
    SendMessageW(dialog, kCloseMessage, static_cast<WPARAM>(command), 0);
    return true;
}

void ShowRecordedPairs(HWND owner, const Plan& plan, const std::vector<bool>& done) {
    ComparisonState state(plan, nullptr);
    state.recorded = &done;
    DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_COMPARISON), owner, ComparisonDialogProc, reinterpret_cast<LPARAM>(&state));
}
