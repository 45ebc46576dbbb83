#include "ui/MainDialog_win.h"

#include "app/AppState.h"
#include "res/resource.h"

namespace {

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            if (AppState* state = CurrentAppState()) SetWindowTextW(dialog, state->windowTitle.Data());
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDCANCEL: EndDialog(dialog, IDCANCEL); break;
                case IDM_EXIT: EndDialog(dialog, IDM_EXIT); break;
            }
            return TRUE;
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
