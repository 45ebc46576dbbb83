#include "ui/ComparisonDialog_win.h"

#include <commctrl.h>

#include <string>

#include "base/Strings_win.h"
#include "engine/RunExecution.h"
#include "fs/ErrorText_win.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"

namespace {

constexpr int kColumnOld = 0;
constexpr int kColumnNew = 1;
constexpr int kColumnState = 2;

struct ComparisonState {
    const Plan& plan;
};

ComparisonState* StateOf(HWND dialog) { return reinterpret_cast<ComparisonState*>(GetWindowLongPtrW(dialog, GWLP_USERDATA)); }

void AddColumn(HWND list, int index, UINT textId, int width) {
    const std::wstring text = LoadStringText(textId);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(text.c_str());
    column.cx = width;
    column.iSubItem = index;
    SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

// The list holds no text of its own: each line is made from the plan when
// it is drawn, so a plan of any size opens at once.
void FillComparisonList(HWND dialog, const Plan& plan) {
    HWND list = GetDlgItem(dialog, IDC_COMPARISON_LIST);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    RECT client{};
    GetClientRect(list, &client);
    const int width = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL);
    AddColumn(list, kColumnOld, IDS_COLUMN_OLD_NAME, width * 2 / 5);
    AddColumn(list, kColumnNew, IDS_COLUMN_NEW_NAME, width * 2 / 5);
    AddColumn(list, kColumnState, IDS_COLUMN_STATE, width - 2 * (width * 2 / 5));
    SendMessageW(list, LVM_SETITEMCOUNT, plan.pairs.size(), LVSICF_NOINVALIDATEALL);
    LVITEMW first{};
    first.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    first.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
}

void ShowLine(const Plan& plan, NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if (!(item.mask & LVIF_TEXT) || item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= plan.pairs.size()) return;
    const PlannedPair& pair = plan.pairs[static_cast<std::size_t>(item.iItem)];
    const std::wstring_view text = item.iSubItem == kColumnOld ? std::wstring_view(pair.oldName)
                                   : item.iSubItem == kColumnNew ? std::wstring_view(pair.newName)
                                                                 : std::wstring_view();
    if (item.cchTextMax > 0) CopyTextCut(item.pszText, static_cast<std::size_t>(item.cchTextMax), text);
}

void RunPlan(HWND dialog, const Plan& plan) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const RunReport report = ExecutePlan(plan, PlatformFileSystem());
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    if (report.result == RunResult::completed) return;

    const std::wstring warning = LoadStringText(IDS_DIRECTORY_READONLY);
    const std::wstring source = LoadStringText(IDS_SOURCE_DIRECTORY);
    const std::wstring target = LoadStringText(IDS_TARGET_DIRECTORY);
    const std::wstring moving = LoadStringText(IDS_ERROR_MOVING);
    const std::wstring copying = LoadStringText(IDS_ERROR_COPYING);
    const std::wstring to = LoadStringText(IDS_TO);
    const RunTexts texts{warning, source, target, moving, copying, to};
    const std::wstring message = FormatRunMessage(report, texts, report.error ? SystemErrorText(report.error) : std::wstring());
    if (report.result == RunResult::directoryNotWritable)
        ShowWarning(dialog, message.c_str());
    else
        ShowError(dialog, message.c_str());
}

// noexcept: an allocation failure ends the program here instead of
// unwinding through the system's dialog code.
INT_PTR CALLBACK ComparisonDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        FillComparisonList(dialog, reinterpret_cast<ComparisonState*>(lParam)->plan);
        return TRUE;
    }
    ComparisonState* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (message) {
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->idFrom == IDC_COMPARISON_LIST && header->code == LVN_GETDISPINFOW)
                ShowLine(state->plan, *reinterpret_cast<NMLVDISPINFOW*>(lParam));
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                RunPlan(dialog, state->plan);
                EndDialog(dialog, 1);
            } else if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 2);
            }
            return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR ShowComparisonDialog(HWND owner, const Plan& plan) {
    ComparisonState state{plan};
    return DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_COMPARISON), owner, ComparisonDialogProc,
                           reinterpret_cast<LPARAM>(&state));
}
