/*
 * Runs the modal dialog that lists the stored runs and undoes, finishes, logs or removes them. One
 * HistoryState on the stack of ShowHistoryDialog holds what the dialog knows and is reached
 * through the window's user data. LoadRecords refreshes the list: it replaces the model, the times
 * and the line count, and the list then asks for its texts by LVN_GETDISPINFOW. Counting files and
 * reading a whole record go to background tasks, which post a message when they end; the dialog
 * procedure takes their results on its own thread. While a whole record is being read, the action
 * buttons stay disabled.
 */
#include "ui/HistoryDialog_win.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/ScopedHandle_win.h"
#include "base/Strings_win.h"
#include "base/UserFormats_win.h"
#include "base/Text.h"
#include "engine/BackgroundTask.h"
#include "engine/HistoryList.h"
#include "engine/JournalFile_win.h"
#include "fs/ErrorText_win.h"
#include "fs/FileSystem_win.h"
#include "fs/WholeFile_win.h"
#include "res/resource.h"
#include "ui/ComparisonDialog_win.h"
#include "ui/DialogAnchors_win.h"
#include "ui/FileNameDialog_win.h"
#include "ui/ListColumns_win.h"
#include "ui/HistoryTexts_win.h"
#include "ui/UndoRun_win.h"

namespace {

// The values are also the list's subitem numbers, so kColumnIds has to keep the same order;
// kColumns comes last and is their count, 6.
enum Column { kWhen, kWhat, kFiles, kSource, kTarget, kState, kColumns };
constexpr UINT kColumnIds[kColumns] = {IDS_HISTORY_COLUMN_WHEN,   IDS_HISTORY_COLUMN_WHAT,   IDS_HISTORY_COLUMN_FILES,
                                       IDS_HISTORY_COLUMN_SOURCE, IDS_HISTORY_COLUMN_TARGET, IDS_COLUMN_STATE};

// The files of records counted from their whole texts.
struct CountedFiles {
    std::wstring id;
    JournalPairs pairs;
    // Unless this is none, pairs is left empty and is not used.
    JournalDamage damage = JournalDamage::none;
};
using FileCounting = BackgroundTask<std::vector<CountedFiles>>;
constexpr UINT kFilesCountedMessage = WM_APP + 20;

// What a record is read whole for, on a thread: records of hundreds of MB
// take a while, and the dialog answers meanwhile.
enum class WholeUse { pairs, log, finish };
constexpr UINT kWholeReadMessage = WM_APP + 21;

struct HistoryState {
    explicit HistoryState(HistorySummaries& kept) : summaries(kept) {
        for (int i = 0; i < kColumns; ++i) headers[i] = LoadStringText(kColumnIds[i]);
    }
    FileHistory history{DefaultJournalFolder()};
    // Belongs to the caller and outlives this state; the counts worked out in the background are
    // handed to it.
    HistorySummaries& summaries;
    HistoryModel model;
    std::unique_ptr<FileCounting> counting;
    std::set<std::wstring> countAsked;  // each record is counted once
    // One record read whole at a time; the actions wait until it is in.
    std::unique_ptr<BackgroundTask<StoredRecord>> reading;
    // This and the two fields below are set by ReadWhole and used by TakeWhole. They keep the line
    // as it was at the request, because the selection can move while the read goes on.
    WholeUse readingFor = WholeUse::pairs;
    RecordSummary readingRecord;  // as the list showed it when asked
    std::size_t readingIndex = 0;
    std::vector<std::wstring> when;  // by record, in the user's format
    // Records whose head and tail read well but whose whole text did not:
    // damaged from then on.
    std::set<std::wstring> damagedWhole;
    HistoryTexts texts;
    std::wstring headers[kColumns];
    DialogAnchors layout;
    // Becomes the result of ShowHistoryDialog; once set it is not cleared again.
    bool touchedFiles = false;

    const std::vector<HistoryEntry>& Entries() const { return model.Entries(); }
};

HistoryState* StateOf(HWND dialog) { return reinterpret_cast<HistoryState*>(GetWindowLongPtrW(dialog, GWLP_USERDATA)); }

// The time and the kind are given even for a damaged record, while its other cells stay empty.
// With 3 of 5 files done, the files cell is its pattern filled with 3 and 5.
std::wstring CellText(const HistoryState& state, std::size_t index, int column) {
    const HistoryEntry& entry = state.Entries()[index];
    const RecordSummary& record = entry.record;
    if (column == kWhen) return state.when[index];
    if (column == kWhat) return state.texts.Kind(entry.kind);
    if (record.damaged) return std::wstring();
    switch (column) {
        case kFiles: return FilledText(state.texts.files, {GroupedCount(record.filesDone), GroupedCount(record.files)});
        case kSource: return record.sourceDirectory;
        case kTarget: return record.targetDirectory;
        default: return state.texts.State(entry.state);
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
        for (std::size_t i = 0; i < state.Entries().size(); ++i) widths[column] = std::max(widths[column], fit.Width(CellText(state, i, column)));
    }
    RECT client{};
    GetClientRect(list, &client);
    int used = 0;
    for (const int width : widths) used += width;
    // Room for a vertical scroll bar is set aside whether or not one shows. With 101 pixels left
    // over the source gets 51 and the target 50, so the halving loses none; with nothing left over
    // the measured widths stand.
    const int left = static_cast<int>(client.right) - GetSystemMetrics(SM_CXVSCROLL) - used;
    if (left > 0) {
        widths[kSource] += left - left / 2;
        widths[kTarget] += left / 2;
    }
    for (int column = 0; column < kColumns; ++column) SendMessageW(list, LVM_SETCOLUMNWIDTH, column, widths[column]);
}

int Selected(HWND dialog) {
    // Starting at -1 searches from the first line on; the answer is -1 when no line is selected.
    return static_cast<int>(SendDlgItemMessageW(dialog, IDC_HISTORY_LIST, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Turns both "no selection" and a line past the end of the model into kNone, which callers test
// for or hand to the model.
std::size_t SelectedIndex(HWND dialog, const HistoryState& state) {
    const int index = Selected(dialog);
    return index >= 0 && static_cast<std::size_t>(index) < state.Entries().size() ? static_cast<std::size_t>(index)
                                                                                   : HistoryEntry::kNone;
}

// What the model allows for the line: a damaged record can only be
// removed, a record not settled not removed; nothing while a record is read.
void ShowButtons(HWND dialog, const HistoryState& state) {
    // A running read counts as no selection here, so this has to be called whenever state.reading
    // is set or cleared, as ReadWhole and TakeWhole do.
    const std::size_t index = state.reading ? HistoryEntry::kNone : SelectedIndex(dialog, state);
    const bool any = index != HistoryEntry::kNone;
    EnableWindow(GetDlgItem(dialog, IDC_HISTORY_UNDO), state.model.MayUndo(index));
    EnableWindow(GetDlgItem(dialog, IDC_HISTORY_FINISH), state.model.MayFinish(index));
    // The entry may be looked up only after the test of any, since kNone is no valid index.
    EnableWindow(GetDlgItem(dialog, IDC_HISTORY_SAVE), any && !state.Entries()[index].record.damaged);
    EnableWindow(GetDlgItem(dialog, IDC_HISTORY_REMOVE), state.model.MayRemove(index));
}

// Only a run in place that parked or took back files needs its whole
// record for the count of its files: counted on a thread, whose end the
// dialog is told of.
void CountFilesAway(HWND dialog, HistoryState& state) {
    // Leaving before countAsked is touched keeps newer records unasked, so the reload at the end
    // of the running count can queue them.
    if (state.counting) return;
    std::vector<std::wstring> ids;
    // The insert comes last in the test, so only a record really queued is marked as asked. A
    // later reload does not queue it again, even if its text proved unreadable.
    for (const HistoryEntry& entry : state.Entries())
        if (!entry.record.damaged && !entry.record.filesCounted && state.countAsked.insert(entry.record.id).second)
            ids.push_back(entry.record.id);
    if (ids.empty()) return;
    state.counting = std::make_unique<FileCounting>(
        [ids = std::move(ids), folder = DefaultJournalFolder()](TaskProgress& progress) {
            // The thread works with its own FileHistory and with copies of the ids and the folder;
            // it touches nothing in HistoryState.
            FileHistory history(folder);
            std::vector<CountedFiles> counted;
            for (const std::wstring& id : ids) {
                // What was counted before the stop is still returned.
                if (progress.Stopped()) break;
                const StoredRecord stored = history.Load(id);
                if (stored.damage != JournalDamage::none) {
                    counted.push_back({id, {}, stored.damage});
                    continue;
                }
                counted.push_back({id, CountPairs(stored.journal, MovesInPlace(stored.journal, PlatformFileSystem()), stored.journal.done.size())});
            }
            return counted;
        },
        [dialog] { PostMessageW(dialog, kFilesCountedMessage, 0, 0); });
}

// Reads the summaries of records new or changed since; the line at
// `select` is selected.
void LoadRecords(HWND dialog, HistoryState& state, int select) {
    state.model = state.summaries.Refresh(state.history);
    // Damage found only in a whole text is laid over the refreshed summaries, and the model is
    // built anew from them, so that the buttons follow it as well as the cells.
    if (!state.damagedWhole.empty()) {
        std::vector<RecordSummary> summaries;
        for (const HistoryEntry& entry : state.Entries()) {
            summaries.push_back(entry.record);
            if (state.damagedWhole.contains(entry.record.id)) summaries.back().damaged = true;
        }
        state.model = HistoryModel(std::move(summaries));
    }
    // One time for each entry, in the same order. CellText looks it up by line, so it has to be
    // filled before SizeColumns measures the cells.
    state.when.clear();
    for (const HistoryEntry& entry : state.Entries()) state.when.push_back(LocalTimeText(entry.record.lastWrite));
    CountFilesAway(dialog, state);
    HWND list = GetDlgItem(dialog, IDC_HISTORY_LIST);
    SendMessageW(list, LVM_SETITEMCOUNT, state.Entries().size(), 0);
    SizeColumns(list, state);
    if (select >= static_cast<int>(state.Entries().size())) select = static_cast<int>(state.Entries().size()) - 1;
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

// A record found damaged, or gone, is named; the list is read again.
void ReportUnreadable(HWND dialog, HistoryState& state, const std::wstring& id, JournalDamage damage) {
    if (damage == JournalDamage::missing) {
        ShowWarning(dialog, LoadFilledText(IDS_HISTORY_RECORD_GONE, {state.history.PathOf(id)}).c_str());
    } else {
        // Marked before the reload below, which reads this set. A missing record is not marked, as
        // it has no text to be damaged.
        state.damagedWhole.insert(id);
        ShowWarning(dialog, LoadFilledText(IDS_HISTORY_RECORD_DAMAGED, {state.history.PathOf(id)}).c_str());
    }
    LoadRecords(dialog, state, Selected(dialog));
}

// The record of the selected line is read whole, as strictly as before any
// undo, on a thread; what it was read for follows once it is in (TakeWhole).
void ReadWhole(HWND dialog, HistoryState& state, WholeUse use) {
    // A second request, by double click or Enter, is dropped rather than queued. Both reach this
    // point even while the buttons are disabled, which is why the record's state is tested here
    // too.
    if (state.reading) return;
    const std::size_t index = SelectedIndex(dialog, state);
    if (index == HistoryEntry::kNone || state.Entries()[index].record.damaged) return;
    if (use == WholeUse::finish && !state.model.MayFinish(index)) return;
    state.readingFor = use;
    state.readingRecord = state.Entries()[index].record;
    state.readingIndex = index;
    state.reading = std::make_unique<BackgroundTask<StoredRecord>>(
        [id = state.readingRecord.id, folder = DefaultJournalFolder()](TaskProgress&) { return FileHistory(folder).Load(id); },
        [dialog] { PostMessageW(dialog, kWholeReadMessage, 0, 0); });
    ShowButtons(dialog, state);
}

// Rebuilds a Plan from the journal for the comparison dialog. The done flags run parallel to
// plan.pairs, so both have to be filled in the same pass and order.
void ShowPairs(HWND dialog, const Journal& journal) {
    Plan plan;
    plan.sourceDirectory = journal.sourceDirectory;
    plan.targetDirectory = journal.targetDirectory;
    plan.copyFiles = journal.copyFiles;
    std::vector<bool> done;
    for (RecordPair& pair : PairsOf(journal, MovesInPlace(journal, PlatformFileSystem()))) {
        plan.pairs.push_back({std::move(pair.oldName), std::move(pair.newName)});
        done.push_back(pair.done);
    }
    ShowRecordedPairs(dialog, plan, done);
}

void UndoSelected(HWND dialog, HistoryState& state) {
    const std::size_t index = SelectedIndex(dialog, state);
    if (state.reading || !state.model.MayUndo(index)) return;
    const std::wstring id = state.Entries()[index].record.id;
    std::wstring damagedId;
    const UndoOutcome outcome = UndoRun(dialog, state.history, state.model, id, &damagedId);
    if (!damagedId.empty()) state.damagedWhole.insert(damagedId);
    if (outcome == UndoOutcome::declined) return;  // no record was added
    if (outcome != UndoOutcome::nothingToUndo) state.touchedFiles = true;
    // Where the undo's own record goes in above, the undone one moves down a line, from 2 to 3 for
    // example. LoadRecords pulls the number back if it is past the end.
    LoadRecords(dialog, state, static_cast<int>(index) + 1);
}

// The index is the line at the time the read was asked for, not the present selection. The list is
// reloaded whatever the outcome.
void FinishRecord(HWND dialog, HistoryState& state, const RecordSummary& record, const Journal& journal, std::size_t index) {
    if (FinishRun(dialog, {record.id, journal}) != UndoOutcome::nothingToUndo) state.touchedFiles = true;
    LoadRecords(dialog, state, static_cast<int>(index) + 1);
}

void SaveLog(HWND dialog, const RecordSummary& record, const Journal& journal) {
    const std::wstring time = LogTimeOf(record.lastWrite);
    // A file name takes no colon.
    std::wstring name = L"Tallix " + time + L".tsv";
    // Only the suggested name is altered, a 10:15 in it becoming 10.15; the time itself goes to
    // FormatLog unchanged.
    for (wchar_t& c : name)
        if (c == L':') c = L'.';
    const std::optional<std::wstring> path = AskFileName(dialog, IDS_LOG_FILTER, L"tsv", FileNameFor::save, name);
    if (!path) return;
    DWORD error = 0;
    if (!WriteWholeFile(path->c_str(), FormatLog(journal, time), error))
        ShowError(dialog, LoadFilledText(IDS_LOG_FAILED, {*path, SystemErrorText(error)}).c_str());
}

// The record read whole: a damaged or missing one is named, else what it
// was read for follows.
void TakeWhole(HWND dialog, HistoryState& state) {
    // The posted message only says that a look is worthwhile. A wait of zero milliseconds keeps
    // the dialog from blocking, and nothing is taken from a task that has not finished.
    if (!state.reading || !state.reading->Wait(std::chrono::milliseconds(0))) return;
    const StoredRecord stored = state.reading->Take();
    // Cleared before anything follows: ShowButtons would otherwise keep the actions disabled, and
    // UndoSelected and RemoveSelected would refuse to run.
    state.reading.reset();
    ShowButtons(dialog, state);
    // A copy, because the dialogs opened below handle messages while they are up, and a later
    // ReadWhole overwrites readingRecord.
    const RecordSummary record = state.readingRecord;
    if (stored.damage != JournalDamage::none) return ReportUnreadable(dialog, state, record.id, stored.damage);
    switch (state.readingFor) {
        case WholeUse::pairs: return ShowPairs(dialog, stored.journal);
        case WholeUse::log: return SaveLog(dialog, record, stored.journal);
        case WholeUse::finish: return FinishRecord(dialog, state, record, stored.journal, state.readingIndex);
    }
}

// Removes the record with the records that go with it (a run's undos),
// once the user said so; a record not settled stays.
void RemoveSelected(HWND dialog, HistoryState& state) {
    const std::size_t index = SelectedIndex(dialog, state);
    if (state.reading || index == HistoryEntry::kNone) return;
    // The Delete key gets here even when the Remove button is disabled, so the refusal has to be
    // explained to the user.
    if (!state.model.MayRemove(index)) {
        ShowWarning(dialog, LoadStringText(IDS_HISTORY_NOT_SETTLED).c_str());
        return;
    }
    const std::vector<std::wstring> ids = state.model.RemovedWith(index);
    const HistoryEntry& entry = state.Entries()[index];
    // An undo whose run is known is described by that run in the question about a group; any other
    // record stands for itself.
    const HistoryEntry& run = entry.run != HistoryEntry::kNone && entry.kind == RecordKind::undo ? state.Entries()[entry.run] : entry;
    // A damaged record is named by its path, as its folders are not shown in the list either. The
    // group question gives the number of records besides one: three ids give 2.
    const std::wstring question =
        entry.record.damaged ? LoadFilledText(IDS_HISTORY_REMOVE_DAMAGED, {state.history.PathOf(entry.record.id)})
        : ids.size() > 1 ? LoadFilledText(IDS_HISTORY_REMOVE_GROUP, {LocalTimeText(run.record.lastWrite), run.record.sourceDirectory,
                                                                   run.record.targetDirectory, GroupedCount(ids.size() - 1)})
                       : LoadFilledText(IDS_HISTORY_REMOVE_QUESTION,
                                        {state.when[index], entry.record.sourceDirectory, entry.record.targetDirectory});
    // Anything but Yes, a message box that could not be shown included, leaves the records alone.
    if (MessageBoxW(dialog, question.c_str(), LoadStringText(IDS_WINDOW_TITLE).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    for (const std::wstring& id : ids) {
        // Remove gives 0 on success. The first failure ends the loop: records already removed stay
        // gone, the others are not tried, and the reload shows what is left.
        if (const std::uint32_t error = state.history.Remove(id); error != 0) {
            ShowError(dialog, LoadFilledText(IDS_HISTORY_REMOVE_FAILED, {state.history.PathOf(id), SystemErrorText(error)}).c_str());
            break;
        }
    }
    LoadRecords(dialog, state, static_cast<int>(index));
}

void OnInit(HWND dialog, HistoryState& state) {
    HWND list = GetDlgItem(dialog, IDC_HISTORY_LIST);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // The columns go in without a width. LoadRecords sets the widths at the end of this function,
    // so they have to exist before that call.
    for (int column = 0; column < kColumns; ++column) {
        LVCOLUMNW item{};
        item.mask = LVCF_TEXT | LVCF_SUBITEM;
        // Inserting a column only reads the text; the cast is there because the same structure
        // also serves for fetching texts.
        item.pszText = const_cast<wchar_t*>(state.headers[column].c_str());
        item.iSubItem = column;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    }
    state.layout.anchors = {{IDC_HISTORY_LIST, 0, 0, 2, 2},
                            {IDC_HISTORY_UNDO, 0, 2, 0, 0},
                            {IDC_HISTORY_FINISH, 0, 2, 0, 0},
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
        // Stored before OnInit, whose messages to the list can come back here as WM_NOTIFY and
        // need the state.
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        OnInit(dialog, *reinterpret_cast<HistoryState*>(lParam));
        return TRUE;
    }
    HistoryState* state = StateOf(dialog);
    // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find no state yet and are
    // left to the default handling.
    if (!state) return FALSE;
    switch (message) {
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->idFrom != IDC_HISTORY_LIST) return FALSE;
            switch (header->code) {
                case LVN_GETDISPINFOW: {
                    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
                    // The line is checked against the model because the list's count can lag
                    // behind it: LoadRecords replaces the model first and sets the count later.
                    if ((item.mask & LVIF_TEXT) && item.iItem >= 0 && static_cast<std::size_t>(item.iItem) < state->Entries().size() &&
                        item.cchTextMax > 0)
                        CopyTextCut(item.pszText, static_cast<std::size_t>(item.cchTextMax),
                                    CellText(*state, static_cast<std::size_t>(item.iItem), item.iSubItem));
                    break;
                }
                case LVN_ITEMCHANGED: ShowButtons(dialog, *state); break;
                case LVN_ITEMACTIVATE: ReadWhole(dialog, *state, WholeUse::pairs); break;
                case LVN_KEYDOWN:
                    if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE) RemoveSelected(dialog, *state);
                    break;
            }
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: ReadWhole(dialog, *state, WholeUse::pairs); break;  // Enter on a line
                case IDC_HISTORY_UNDO: UndoSelected(dialog, *state); break;
                case IDC_HISTORY_FINISH: ReadWhole(dialog, *state, WholeUse::finish); break;
                case IDC_HISTORY_SAVE: ReadWhole(dialog, *state, WholeUse::log); break;
                case IDC_HISTORY_REMOVE: RemoveSelected(dialog, *state); break;
                case IDCANCEL: EndDialog(dialog, IDCANCEL); break;
            }
            return TRUE;
        case kFilesCountedMessage:
            if (state->counting && state->counting->Wait(std::chrono::milliseconds(0))) {
                // A record found damaged on the way shows as such.
                for (const CountedFiles& counted : state->counting->Take()) {
                    if (counted.damage == JournalDamage::none)
                        state->summaries.Counted(counted.id, counted.pairs.pairs, counted.pairs.done);
                    else if (counted.damage != JournalDamage::missing)
                        state->damagedWhole.insert(counted.id);
                }
                // Has to be empty before LoadRecords, since CountFilesAway starts nothing while a
                // count is set; records that turned up meanwhile are queued then.
                state->counting.reset();
                LoadRecords(dialog, *state, Selected(dialog));
            }
            return TRUE;
        case kWholeReadMessage: TakeWhole(dialog, *state); return TRUE;
        case WM_SETCURSOR:
            // The pointer says a record is being read.
            if (!state->reading) return FALSE;
            SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
            // The TRUE returned below only says that the message was handled. This is the answer
            // to WM_SETCURSOR itself, without which a control under the pointer would go on to set
            // its own cursor.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_GETMINMAXINFO: {
            // A width of 0 means that no minimum is known yet, so the system's own limits stand.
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

bool ShowHistoryDialog(HWND owner, HistorySummaries& summaries) {
    HistoryState state(summaries);
    // Returns only when the dialog has ended, so the state can live on this stack. If the dialog
    // cannot be created, touchedFiles is still false and so is the result.
    DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_HISTORY), owner, HistoryDialogProc, reinterpret_cast<LPARAM>(&state));
    return state.touchedFiles;
}
