#include "ui/ComparisonDialog_win.h"

#include <string_view>

#include "app/AppState.h"
#include "app/Strings_win.h"
#include "engine/NameGeneration.h"
#include "engine/RunExecution.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"

namespace {

constexpr std::wstring_view kArrow = L"  -> ";
constexpr int kExtentPerCharacter = 6;

// Two names of up to 259 characters and the arrow: lines are shown whole.
using ComparisonLine = FixedText<2 * kPathCapacity + 8>;

void WarnNumberingImpossible(HWND dialog) {
    PathText text;
    LoadText(IDS_NUMBERING_IMPOSSIBLE, text);
    ShowWarning(dialog, text.Data());
}

// Entries without a file name are the blank samples of an empty scan: the
// files counted before have gone, and nothing of the plan may be run.
bool HoldsNamelessEntry(const EntryList& list) {
    for (const FileEntry& entry : list)
        if (entry.name.IsEmpty()) return true;
    return false;
}

bool FillComparisonList(HWND dialog, AppState& state) {
    RebuildWorkingList(state, PlatformFileSystem());
    EntryList& plan = state.workingList;
    if (state.foundCount == 0 || HoldsNamelessEntry(plan)) {
        plan.Clear();
        WarnNumberingImpossible(dialog);
        return false;
    }

    HWND list = GetDlgItem(dialog, IDC_COMPARISON_LIST);
    // A visible list box under Wine repaints and reallocates per added line
    // otherwise, which turns a large plan into seconds of filling.
    std::size_t characters = 0;
    for (const FileEntry& entry : plan) characters += entry.name.Length() + kArrow.size() + entry.newName.Length() + 1;
    SendMessageW(list, LB_INITSTORAGE, plan.Count(), static_cast<LPARAM>(characters * sizeof(wchar_t)));
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    std::size_t longest = 0;
    for (std::size_t i = 0; i < plan.Count(); ++i) {
        const FileEntry& entry = plan.EntryAt(i);
        ComparisonLine line;
        line.Append(entry.name.View());
        line.Append(kArrow);
        line.Append(entry.newName.View());
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.Data()));
        if (line.Length() > longest) longest = line.Length();
    }
    SendMessageW(list, LB_SETHORIZONTALEXTENT, longest * kExtentPerCharacter, 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    return true;
}

void RunPlan(HWND dialog, AppState& state) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const RunOutcome outcome = ApplyNewNames(state, PlatformFileSystem());
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    if (outcome.result == RunResult::completed) return;

    PathText warning, source, target, moving, copying, to;
    LoadText(IDS_DIRECTORY_READONLY, warning);
    LoadText(IDS_SOURCE_DIRECTORY, source);
    LoadText(IDS_TARGET_DIRECTORY, target);
    LoadText(IDS_ERROR_MOVING, moving);
    LoadText(IDS_ERROR_COPYING, copying);
    LoadText(IDS_TO, to);
    const RunTexts texts{warning.View(), source.View(), target.View(), moving.View(), copying.View(), to.View()};
    FixedText<kRunMessageCapacity> message;
    FormatRunMessage(outcome, texts, message);
    if (outcome.result == RunResult::directoryNotWritable)
        ShowWarning(dialog, message.Data());
    else
        ShowError(dialog, message.Data());
}

// noexcept: the lists' length error ends the program here instead of
// unwinding through the system's dialog code.
INT_PTR CALLBACK ComparisonDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) noexcept {
    AppState* state = CurrentAppState();
    if (!state) return FALSE;
    switch (message) {
        case WM_INITDIALOG:
            if (!FillComparisonList(dialog, *state)) PostMessageW(dialog, WM_CLOSE, 0, 0);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                RunPlan(dialog, *state);
                EndDialog(dialog, 1);
            } else if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 2);
            }
            return TRUE;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) PostMessageW(dialog, WM_CLOSE, 0, 0);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR ShowComparisonDialog(HWND owner) {
    return DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_COMPARISON), owner, ComparisonDialogProc, 0);
}
