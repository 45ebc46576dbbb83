#pragma once
// Where the main window goes: plain arithmetic on screen coordinates, so it
// builds and is tested without the platform.

#include <cstdint>

#include "settings/PlacementStore.h"

// Screen coordinates; right and bottom are exclusive.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// What the platform tells about the screens. The monitor rectangles belong
// to the monitor nearest to the placement's top-left corner and are only
// looked at with two or more monitors.
struct ScreenFacts {
    std::int32_t monitorCount = 1;
    std::int32_t virtualLeft = 0;
    std::int32_t virtualWidth = 0;
    ScreenRect monitor;
    ScreenRect monitorWorkArea;
};

// CW_USEDEFAULT in both left and top: the placement is passed through.
inline constexpr std::int32_t kDefaultPosition = INT32_MIN;

// The placement used when nothing is stored: centred by halving the gap
// between the work area's and the window's right and bottom edges (toward
// zero), with the window's right and bottom standing in for its size. The
// two agree while the window stands at the origin, where the template puts it.
Placement DefaultPlacement(const ScreenRect& workArea, const ScreenRect& window);

// True when ClampPlacement needs the nearest monitor's rectangles.
bool NeedsMonitorFacts(const Placement& placement, std::int32_t monitorCount);

// Keeps the placement inside the visible screen: first pushed in from the
// top and left, then pulled back from the right and bottom, then the top
// and left edges win again. The size shrinks only in the result.
Placement ClampPlacement(const Placement& placement, const ScreenRect& workArea, const ScreenFacts& screen);
