/*
 * Keeps a dialog's controls in place while it is resized. TakeAnchors has to run at the template's
 * size; ApplyAnchors then works from those stored rectangles rather than the current ones, so
 * rounding does not add up over many resizes.
 */
#include "ui/DialogAnchors_win.h"

void TakeAnchors(HWND dialog, DialogAnchors& layout) {
    RECT client{};
    GetClientRect(dialog, &client);
    layout.made = {client.right, client.bottom};
    RECT window{};
    GetWindowRect(dialog, &window);
    layout.minimum = {window.right - window.left, window.bottom - window.top};
    for (Anchor& anchor : layout.anchors) {
        HWND control = GetDlgItem(dialog, anchor.id);
        GetWindowRect(control, &anchor.made);
        // GetWindowRect gives screen coordinates, while SetWindowPos takes a child's in its
        // parent's client area; the RECT is converted as two points.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&anchor.made), 2);
    }
}

void ApplyAnchors(HWND dialog, const DialogAnchors& layout) {
    RECT client{};
    GetClientRect(dialog, &client);
    const int dx = client.right - layout.made.cx;
    const int dy = client.bottom - layout.made.cy;
    for (const Anchor& a : layout.anchors) {
        // The product comes before the halving: with dx 41, moveX 1 shifts by 20 and moveX 2 by
        // 41.
        const int left = a.made.left + dx * a.moveX / 2;
        const int top = a.made.top + dy * a.moveY / 2;
        const int width = a.made.right - a.made.left + dx * a.growX / 2;
        const int height = a.made.bottom - a.made.top + dy * a.growY / 2;
        SetWindowPos(GetDlgItem(dialog, a.id), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int grip = GetSystemMetrics(SM_CXVSCROLL);
    SetWindowPos(GetDlgItem(dialog, layout.grip), nullptr, client.right - grip, client.bottom - grip, grip, grip,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
