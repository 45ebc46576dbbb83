#include "ui/Placement.h"

namespace {

struct Bounds {
    std::int64_t minX, minY, maxX, maxY;
};

Bounds BoundsFor(const ScreenRect& workArea, const ScreenFacts& screen) {
    if (screen.monitorCount <= 1) return {workArea.left, workArea.top, workArea.right, workArea.bottom};
    // Horizontally the whole virtual screen counts, unless the nearest
    // monitor's task bar sits at its right edge; then the work area's right
    // edge, a screen coordinate of its own, is the limit. (Adding the
    // virtual screen's left edge to it as well would, with a monitor left of
    // the primary, push a window on the primary over to that monitor.)
    const ScreenRect& m = screen.monitor;
    const ScreenRect& k = screen.monitorWorkArea;
    const std::int64_t maxX = k.right < m.right ? std::int64_t{k.right}
                                                : std::int64_t{screen.virtualLeft} + screen.virtualWidth;
    return {screen.virtualLeft, k.top, maxX, k.bottom};
}

// Every intermediate value is exact in 64 bits, so coordinates read from a
// damaged registry value cannot wrap around and slip past the bounds.
std::int32_t Narrow(std::int64_t v) {
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<std::int32_t>(v);
}

}  // namespace

Placement DefaultPlacement(const ScreenRect& workArea, const ScreenRect& window) {
    return {Narrow((std::int64_t{workArea.right} - window.right) / 2), Narrow((std::int64_t{workArea.bottom} - window.bottom) / 2),
            window.right, window.bottom};
}

bool NeedsMonitorFacts(const Placement& placement, std::int32_t monitorCount) {
    const bool passThrough = placement.left == kDefaultPosition && placement.top == kDefaultPosition;
    return !passThrough && monitorCount > 1;
}

Placement ClampPlacement(const Placement& placement, const ScreenRect& workArea, const ScreenFacts& screen) {
    if (placement.left == kDefaultPosition && placement.top == kDefaultPosition) return placement;
    const Bounds b = BoundsFor(workArea, screen);
    std::int64_t left = placement.left;
    std::int64_t top = placement.top;
    std::int64_t width = placement.width;
    std::int64_t height = placement.height;

    if (left < b.minX) left = b.minX;
    if (top < b.minY) top = b.minY;
    if (left + width > b.maxX) left = b.maxX - width;
    if (top + height > b.maxY) top = b.maxY - height;
    if (left < b.minX) left = b.minX;
    if (top < b.minY) top = b.minY;
    if (left + width > b.maxX) width = b.maxX - left;
    if (top + height > b.maxY) height = b.maxY - top;
    return {Narrow(left), Narrow(top), Narrow(width), Narrow(height)};
}
