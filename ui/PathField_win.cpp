#include "ui/PathField_win.h"

#include "base/ScopedHandle_win.h"
#include "res/resource.h"
#include "ui/AccessibleName_win.h"

namespace {

// Each edit keeps its own previous procedure, so the two never depend on
// being of the same class.
template <int kButton>
WNDPROC savedEditProc = nullptr;

// The "..." button of an edit lives in a strip that the edit gives up at the
// right end of its client area, and clicks there fall through to it.
// The strip belongs to the edit's frame, and the edit repaints its frame
// whenever it gains or loses the focus; painted in full, the frame would
// cover the button. So the frame is painted with the button cut out.
template <int kButton>
LRESULT PaintFrameAroundButton(HWND edit, WPARAM region) {
    RECT frame{}, button{};
    GetWindowRect(edit, &frame);
    GetWindowRect(GetDlgItem(GetParent(edit), kButton), &button);
    GdiObject clip(CreateRectRgnIndirect(&frame));
    GdiObject hole(CreateRectRgnIndirect(&button));
    if (!clip || !hole) return CallWindowProcW(savedEditProc<kButton>, edit, WM_NCPAINT, region, 0);
    auto* clipRegion = static_cast<HRGN>(clip.Get());
    CombineRgn(clipRegion, clipRegion, static_cast<HRGN>(hole.Get()), RGN_DIFF);
    // 1 asks for the whole frame; anything else is an update region.
    if (region != 1) CombineRgn(clipRegion, clipRegion, reinterpret_cast<HRGN>(region), RGN_AND);
    return CallWindowProcW(savedEditProc<kButton>, edit, WM_NCPAINT, reinterpret_cast<WPARAM>(clipRegion), 0);
}

// F4 and Alt+Down open a drop-down list elsewhere; here they open the
// picker, as a click on the button would.
bool IsPickerKey(UINT message, WPARAM key) {
    return (message == WM_KEYDOWN && key == VK_F4) || (message == WM_SYSKEYDOWN && key == VK_DOWN);
}

template <int kButton>
LRESULT CALLBACK PathEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCPAINT) return PaintFrameAroundButton<kButton>(edit, wParam);
    if (IsPickerKey(message, wParam)) {
        HWND dialog = GetParent(edit);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kButton, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, kButton)));
        return 0;
    }
    const LRESULT result = CallWindowProcW(savedEditProc<kButton>, edit, message, wParam, lParam);
    if (message == WM_NCCALCSIZE && wParam) {
        RECT& client = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
        HWND button = GetDlgItem(GetParent(edit), kButton);
        RECT frame{};
        GetWindowRect(button, &frame);
        const int width = frame.right - frame.left;
        client.right -= width;
        MoveWindow(button, client.right, client.top, width, client.bottom - client.top, TRUE);
        return result;
    }
    if (message == WM_NCHITTEST && result == HTNOWHERE) {
        RECT frame{};
        GetWindowRect(GetDlgItem(GetParent(edit), kButton), &frame);
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (PtInRect(&frame, point)) return HTTRANSPARENT;
    }
    return result;
}

template <int kEdit, int kButton, UINT kName>
void Attach(HWND dialog) {
    HWND edit = GetDlgItem(dialog, kEdit);
    savedEditProc<kButton> =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PathEditProc<kButton>)));
    // A frame change makes the edit recalculate its client area at once,
    // which moves the button into place.
    SetWindowPos(edit, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    GiveAccessibleName(GetDlgItem(dialog, kButton), kName);
}

}  // namespace

void AttachBrowseButtons(HWND dialog) {
    Attach<IDC_SOURCE_PATH, IDC_BROWSE_SOURCE, IDS_BROWSE_SOURCE_NAME>(dialog);
    Attach<IDC_TARGET_PATH, IDC_BROWSE_TARGET, IDS_BROWSE_TARGET_NAME>(dialog);
}
