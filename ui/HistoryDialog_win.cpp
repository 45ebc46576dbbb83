#include "ui/HistoryDialog_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/ScopedHandle_win.h"
#include "base/Strings_win.h"
#include "base/UserFormats_win.h"
#include "base/Text.h"
#include "engine/HistoryList.h"
#include "engine/JournalFile_win.h"
#include "fs/ErrorText_win.h"
#include "fs/FileSystem_win.h"
#include "fs/WholeFile_win.h"
#include "res/resource.h"
#include "ui/ComparisonDialog_win.h"
#include "ui/DialogAnchors_win.h"
#include "ui/ListColumns_win.h"
#include "ui/HistoryTexts_win.h"
#include "ui/UndoRun_win.h"

namespace {

enum Column { kWhen, kWhat, kFiles, kSource, kTarget, kState, kColumns };
constexpr UINT kColumnIds[kColumns] = {IDS_HISTORY_COLUMN_WHEN,   IDS_HISTORY_COLUMN_WHAT,   IDS_HISTORY_COLUMN_FILES,
                                       IDS_HISTORY_COLUMN_SOURCE, IDS_HISTORY_COLUMN_TARGET, IDS_COLUMN_STATE};

struct HistoryState {
    FileHistory history{DefaultJournalFolder()};
    std::vector<RecordSummary> records;  // newest first
    std::vector<HistoryLine> lines;
    std::vector<std::wstring> when;  // by record, in the user's format
    HistoryTexts texts;
    std::wstring headers[kColumns];
    DialogAnchors layout;
    bool touchedFiles = false;

    HistoryState() {
        for (int i = 0; i < kColumns; ++i) headers[i] = LoadStringText(kColumnIds[i]);
    }
};

HistoryState* StateOf(HWND dialog) { return reinterpret_cast<HistoryState*>(GetWindowLongPtrW(dialog, GWLP_USERDATA)); }


std::wstring CellText(const HistoryState& state, std::size_t index, int column) {
    const RecordSummary& record = state.records[index];
    const HistoryLine& line = state.lines[index];
    if (column == kWhen) return state.when[index];
    if (column == kWhat) return state.texts.Kind(line.kind);
    if (record.damaged) return std::wstring();
    switch (column) {
        case kFiles: return FilledText(state.texts.files, {GroupedCount(record.filesDone), GroupedCount(record.files)});
        case kSource: return record.sourceDirectory;
        case kTarget: return record.targetDirectory;
        default: return state.texts.State(line.state);
    }
}

// Each column as wide as its header and every text it holds, in the
// list's font for the window's DPI, each time the lines are read; the
// folders' columns share what is left of the list's width. A list too
// narrow scrolls sideways.
void SizeColumns(HWND list, const HistoryState& state) {
    const ColumnFit fit(list);
    int widths[kColumns];
    for (int column = 0; column < kColumns; ++column) {
        widths[column] = fit.Width(state.headers[column]);
        for (std::size_t i = 0; i < state.records.size(); ++i) widths[column] = std::max(widths[column], fit.Width(CellText(state, i, column)));
    }
    RECT client{};
    GetClientRect(list, &client);
    int used = 0;
    for (const int width : widths) used += width;
    const int left = static_cast<int>(client.right) - GetSystemMetrics(SM_CXVSCROLL) - used;
    if (left > 0) {
        widths[kSource] += left - left / 2;
        widths[kTarget] += left / 2;
    }
    for (int column = 0; column < kColumns; ++column) SendMessageW(list, LVM_SETCOLUMNWIDTH, column, widths[column]);
}

int Selected(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, IDC_HISTORY_LIST, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

const RecordSummary* SelectedRecord(HWND dialog, const HistoryState& state) {
    const int index = Selected(dialog);
    return index >= 0 && static_cast<std::size_t>(index) < state.records.size() ? &state.records[static_cast<std::size_t>(index)]
                                                                                  : nullptr;
}

// A damaged record can only be removed; a good one undone (once) and its log saved.
void ShowButtons(HWND dialog, const HistoryState& state) {
    const int index = Selected(dialog);
    const bool any = index >= 0 && static_cast<std::size_t>(index) < state.records.size();
    const bool damaged = any && state.records[static_cast<std::size_t>(index)].damaged;
    const HistoryLine* line = any ? &state.lines[static_cast<std::size_t>(index)] : nullptr;
    const bool undoable = any && !damaged && line->kind != RecordKind::undo && line->state != RunState::undone;
    EnableWindow(GetDlgItem(dialog, IDC_HISTORY_UNDO), undoable);
    EnableWindow(GetDlgItem(dialog, IDC_HISTORY_SAVE), any && !damaged);
    EnableWindow(GetDlgItem(dialog, IDC_HISTORY_REMOVE), damaged);
}

// Reads every record's summary again; the line at `select` is selected.
void LoadRecords(HWND dialog, HistoryState& state, int select) {
    state.records.clear();
    state.when.clear();
    state.records = SummarizeRecords(state.history);
    for (const RecordSummary& record : state.records) state.when.push_back(LocalTimeText(record.lastWrite));
    state.lines = HistoryLines(state.records);
    HWND list = GetDlgItem(dialog, IDC_HISTORY_LIST);
    SendMessageW(list, LVM_SETITEMCOUNT, state.records.size(), 0);
    SizeColumns(list, state);
    if (select >= static_cast<int>(state.records.size())) select = static_cast<int>(state.records.size()) - 1;
    if (select >= 0) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(select), reinterpret_cast<LPARAM>(&item));
        SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(select), FALSE);
    }
    InvalidateRect(list, nullptr, FALSE);
    ShowButtons(dialog, state);
}

// The whole record, read as strictly as before any undo; a damaged one is
// named and shown as such from then on.
std::optional<Journal> LoadWhole(HWND dialog, HistoryState& state, const RecordSummary& record) {
    StoredRecord stored = state.history.Load(record.id);
    if (stored.damage == JournalDamage::none) return std::move(stored.journal);
    ShowWarning(dialog, LoadFilledText(IDS_HISTORY_RECORD_DAMAGED, {state.history.PathOf(record.id)}).c_str());
    LoadRecords(dialog, state, Selected(dialog));
    return std::nullopt;
}

void ShowPairs(HWND dialog, HistoryState& state) {
    const RecordSummary* record = SelectedRecord(dialog, state);
    if (!record || record->damaged) return;
    const std::optional<Journal> journal = LoadWhole(dialog, state, *record);
    if (!journal) return;
    Plan plan;
    plan.sourceDirectory = journal->sourceDirectory;
    plan.targetDirectory = journal->targetDirectory;
    plan.copyFiles = journal->copyFiles;
    std::vector<bool> done;
    for (RecordPair& pair : PairsOf(*journal)) {
        plan.pairs.push_back({std::move(pair.oldName), std::move(pair.newName)});
        done.push_back(pair.done);
    }
    ShowRecordedPairs(dialog, plan, done);
}

void UndoSelected(HWND dialog, HistoryState& state) {
    const RecordSummary* record = SelectedRecord(dialog, state);
    if (!record || record->damaged) return;
    const int index = Selected(dialog);
    const UndoCheck check = CheckUndoOf(state.history, PlatformFileSystem(), record->id);
    switch (check.refusal) {
        case UndoRefusal::none: break;
        case UndoRefusal::laterRun: {
            std::wstring when = check.laterId;
            for (const RecordSummary& other : state.records)
                if (other.id == check.laterId) when = LocalTimeText(other.lastWrite);
            ShowWarning(dialog, LoadFilledText(IDS_HISTORY_LATER_RUN,
                                               {when, check.later.sourceDirectory, check.later.targetDirectory})
                                    .c_str());
            return;
        }
        case UndoRefusal::damaged:
            ShowWarning(dialog, LoadFilledText(IDS_HISTORY_RECORD_DAMAGED, {state.history.PathOf(record->id)}).c_str());
            LoadRecords(dialog, state, index);
            return;
        default: LoadRecords(dialog, state, index); return;
    }
    const UndoOutcome outcome = UndoRecordedRun(dialog, *check.target);
    if (outcome == UndoOutcome::declined) return;  // no record was added
    if (outcome != UndoOutcome::nothingToUndo) state.touchedFiles = true;
    LoadRecords(dialog, state, index + 1);
}

void SaveLog(HWND dialog, HistoryState& state) {
    const RecordSummary* record = SelectedRecord(dialog, state);
    if (!record || record->damaged) return;
    const std::optional<Journal> journal = LoadWhole(dialog, state, *record);
    if (!journal) return;
    const std::wstring time = LogTimeOf(record->lastWrite);
    // A file name takes no colon.
    std::wstring name = L"Tallix " + time + L".tsv";
    for (wchar_t& c : name)
        if (c == L':') c = L'.';
    wchar_t path[32768];
    CopyTextCut(path, std::size(path), name);
    const std::wstring filter = LoadFilterText(IDS_LOG_FILTER);
    OPENFILENAMEW save{};
    save.lStructSize = sizeof save;
    save.hwndOwner = dialog;
    save.lpstrFilter = filter.c_str();
    save.lpstrFile = path;
    save.nMaxFile = static_cast<DWORD>(std::size(path));
    save.lpstrDefExt = L"tsv";
    save.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetSaveFileNameW(&save)) return;
    DWORD error = 0;
    if (!WriteWholeFile(path, FormatLog(*journal, time), error))
        ShowError(dialog, LoadFilledText(IDS_LOG_FAILED, {path, SystemErrorText(error)}).c_str());
}

void RemoveSelected(HWND dialog, HistoryState& state) {
    const RecordSummary* record = SelectedRecord(dialog, state);
    // A good record stays: the history decides what undo may do from it.
    if (!record || !record->damaged) return;
    const int index = Selected(dialog);
    state.history.Remove(record->id);
    LoadRecords(dialog, state, index);
}

void OnInit(HWND dialog, HistoryState& state) {
    HWND list = GetDlgItem(dialog, IDC_HISTORY_LIST);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (int column = 0; column < kColumns; ++column) {
        LVCOLUMNW item{};
        item.mask = LVCF_TEXT | LVCF_SUBITEM;
        item.pszText = const_cast<wchar_t*>(state.headers[column].c_str());
        item.iSubItem = column;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    }
    state.layout.anchors = {{IDC_HISTORY_LIST, 0, 0, 2, 2},
                            {IDC_HISTORY_UNDO, 0, 2, 0, 0},
                            {IDC_HISTORY_SAVE, 0, 2, 0, 0},
                            {IDC_HISTORY_REMOVE, 0, 2, 0, 0},
                            {IDCANCEL, 2, 2, 0, 0}};
    state.layout.grip = IDC_HISTORY_GRIP;
    TakeAnchors(dialog, state.layout);
    LoadRecords(dialog, state, 0);
}

// noexcept: an allocation failure ends the program here instead of
// unwinding through the system's dialog code.
INT_PTR CALLBACK HistoryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        OnInit(dialog, *reinterpret_cast<HistoryState*>(lParam));
        return TRUE;
    }
    HistoryState* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (message) {
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->idFrom != IDC_HISTORY_LIST) return FALSE;
            switch (header->code) {
                case LVN_GETDISPINFOW: {
                    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
                    if ((item.mask & LVIF_TEXT) && item.iItem >= 0 && static_cast<std::size_t>(item.iItem) < state->records.size() &&
                        item.cchTextMax > 0)
                        CopyTextCut(item.pszText, static_cast<std::size_t>(item.cchTextMax),
                                    CellText(*state, static_cast<std::size_t>(item.iItem), item.iSubItem));
                    break;
                }
                case LVN_ITEMCHANGED: ShowButtons(dialog, *state); break;
                case LVN_ITEMACTIVATE: ShowPairs(dialog, *state); break;
                case LVN_KEYDOWN:
                    if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE) RemoveSelected(dialog, *state);
                    break;
            }
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: ShowPairs(dialog, *state); break;  // Enter on a line
                case IDC_HISTORY_UNDO: UndoSelected(dialog, *state); break;
                case IDC_HISTORY_SAVE: SaveLog(dialog, *state); break;
                case IDC_HISTORY_REMOVE: RemoveSelected(dialog, *state); break;
                case IDCANCEL: EndDialog(dialog, IDCANCEL); break;
            }
            return TRUE;
        case WM_GETMINMAXINFO: {
            if (state->layout.minimum.cx == 0) return FALSE;
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {state->layout.minimum.cx, state->layout.minimum.cy};
            return TRUE;
        }
        case WM_SIZE:
            ApplyAnchors(dialog, state->layout);
            InvalidateRect(dialog, nullptr, TRUE);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

bool ShowHistoryDialog(HWND owner) {
    HistoryState state;
    DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_HISTORY), owner, HistoryDialogProc, reinterpret_cast<LPARAM>(&state));
    return state.touchedFiles;
}
