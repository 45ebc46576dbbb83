#pragma once
#include <windows.h>

#include <vector>

// How a control of a resizable dialog follows its size: the share of the
// growth it moves by and the share it grows by, per direction.
struct Anchor {
    int id;
    int moveX, moveY, growX, growY;  // in halves: 0, 1 (half) or 2 (all)
    RECT made{};                     // in client coordinates at the template's size
};

struct DialogAnchors {
    std::vector<Anchor> anchors;
    SIZE made{};     // the client size the anchors were taken at
    SIZE minimum{};  // the window's size then, the least it may shrink to
    int grip = 0;    // the size grip's id, kept in the corner
};

// Takes the controls' rectangles and the dialog's size as the template made them.
void TakeAnchors(HWND dialog, DialogAnchors& layout);
// Moves each control by the client area's growth since then.
void ApplyAnchors(HWND dialog, const DialogAnchors& layout);
