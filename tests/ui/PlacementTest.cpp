/*
 * Checks the arithmetic that puts a window on the screen, using made-up screen layouts passed in
 * as plain numbers, so no window is opened. Two of the tests walk a table of inputs and expected
 * placements, and the third asks directly when facts about the monitors are needed. The comparison
 * and the printer at the top serve the tables: one decides each row, the other makes a failed row
 * readable. The tests share only constants, so their order does not matter.
 */
#include "ui/Placement.h"

#include <gtest/gtest.h>

// Found by argument lookup, so they live beside Placement.
static bool operator==(const Placement& a, const Placement& b) {
    // Size counts as well as position, so a row fails if clamping moves the window correctly but
    // changes its width or height unexpectedly.
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// DefaultPlacementTest also streams a Placement into its trace message, which would not compile
// without this.
static std::ostream& operator<<(std::ostream& os, const Placement& p) {
    return os << "{" << p.left << ", " << p.top << ", " << p.width << ", " << p.height << "}";
}

namespace {

// A ScreenRect holds left, top, right and bottom edges, while a Placement holds left, top, width
// and height; the braces look alike in the tables.
constexpr ScreenRect kFullHd{0, 0, 1920, 1080};
constexpr ScreenRect kFullHdWork{0, 0, 1920, 1040};
// Rows using this expect the bounds to come from workArea alone.
constexpr ScreenFacts kOneMonitor{};

struct ClampCase {
    const char* name;
    Placement stored;
    ScreenRect workArea;
    // In order: the monitor count, the left edge and width of the virtual screen, then the nearest
    // monitor's rectangle and its work area. With -1920 and 3840 the virtual screen ends at 1920.
    ScreenFacts screen;
    Placement expected;
};

// An overhanging window is pushed back by its size: left 1800 with width 600 becomes 1920 - 600 =
// 1320. With two monitors a window may cross the border, so left 1700 stays although the nearest
// work area starts at 1920.
TEST(ClampPlacementTest, KeepsTheWindowInsideTheVisibleScreen) {
    const ClampCase cases[] = {
        {"inside stays put", {660, 270, 600, 500}, kFullHdWork, kOneMonitor, {660, 270, 600, 500}},
        {"left of the screen", {-50, 10, 600, 500}, kFullHdWork, kOneMonitor, {0, 10, 600, 500}},
        {"beyond the right edge", {1800, 10, 600, 500}, kFullHdWork, kOneMonitor, {1320, 10, 600, 500}},
        {"below the task bar", {10, 900, 600, 500}, kFullHdWork, kOneMonitor, {10, 540, 600, 500}},
        {"task bar at the left", {0, 0, 600, 500}, {60, 0, 1920, 1080}, kOneMonitor, {60, 0, 600, 500}},
        {"wider and higher than the work area sits top-left, size cut in the result only",
         {100, 100, 2000, 1200}, kFullHdWork, kOneMonitor, {0, 0, 1920, 1040}},
        {"wider than a work area that starts at x 60", {500, 0, 2000, 500}, {60, 0, 1920, 1040}, kOneMonitor,
         {60, 0, 1860, 500}},
        {"position on a monitor that is gone", {2500, 300, 600, 500}, kFullHdWork, kOneMonitor, {1320, 300, 600, 500}},
        {"no monitor reported counts as one", {-3000, -3000, 600, 500}, kFullHdWork, {0, 0, 0, {}, {}},
         {0, 0, 600, 500}},
        {"both CW_USEDEFAULT pass through", {kDefaultPosition, kDefaultPosition, 600, 500}, kFullHdWork, kOneMonitor,
         {kDefaultPosition, kDefaultPosition, 600, 500}},
        {"only left CW_USEDEFAULT is clamped", {kDefaultPosition, 10, 600, 500}, kFullHdWork, kOneMonitor,
         {0, 10, 600, 500}},
        {"a coordinate near the 32-bit limit does not wrap", {INT32_MAX, INT32_MAX, 600, 500}, kFullHdWork, kOneMonitor,
         {1320, 540, 600, 500}},
        // Primary 0..1920 with the task bar docked at its right (work area
        // ends at 1860), the second monitor at 1920..3840.
        {"two side by side, task bar right of the primary", {1500, 100, 600, 500}, kFullHdWork,
         {2, 0, 3840, kFullHd, {0, 0, 1860, 1080}}, {1260, 100, 600, 500}},
        {"two side by side, on the second monitor", {3500, 100, 600, 500}, kFullHdWork,
         {2, 0, 3840, {1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}}, {3240, 100, 600, 500}},
        {"two side by side, straddling the border", {1700, 100, 600, 500}, kFullHdWork,
         {2, 0, 3840, {1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}}, {1700, 100, 600, 500}},
        // The second monitor left of the primary: the virtual screen starts at -1920.
        {"second monitor left of the primary", {-1500, 100, 600, 500}, kFullHdWork,
         {2, -1920, 3840, {-1920, 0, 0, 1080}, {-1920, 0, 0, 1080}}, {-1500, 100, 600, 500}},
        {"left of the virtual screen", {-2500, 100, 600, 500}, kFullHdWork,
         {2, -1920, 3840, {-1920, 0, 0, 1080}, {-1920, 0, 0, 1080}}, {-1920, 100, 600, 500}},
        {"monitor left of the primary, task bar right of the primary", {1500, 100, 600, 500}, kFullHdWork,
         {2, -1920, 3840, kFullHd, {0, 0, 1860, 1080}}, {1260, 100, 600, 500}},
        // The second monitor above the primary: the vertical bounds come
        // from the nearest monitor's work area.
        {"second monitor above the primary", {100, -900, 600, 500}, kFullHdWork,
         {2, 0, 1920, {0, -1080, 1920, 0}, {0, -1080, 1920, 0}}, {100, -900, 600, 500}},
        {"above, running into the primary", {100, -200, 600, 500}, kFullHdWork,
         {2, 0, 1920, {0, -1080, 1920, 0}, {0, -1080, 1920, 0}}, {100, -500, 600, 500}},
        {"above the upper monitor", {100, -1500, 600, 500}, kFullHdWork,
         {2, 0, 1920, {0, -1080, 1920, 0}, {0, -1080, 1920, 0}}, {100, -1080, 600, 500}},
    };
    for (const ClampCase& c : cases) {
        // Names the row in a failure; EXPECT_EQ then lets the remaining rows run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClampPlacement(c.stored, c.workArea, c.screen), c.expected);
    }
}

// Half the spare room goes on each side: (1920 - 600) / 2 = 660 and (1040 - 500) / 2 = 270. An odd
// remainder is dropped, so 1319 / 2 gives 659. The result is not clamped and may be negative.
TEST(DefaultPlacementTest, CentresByHalvingTowardZero) {
    struct Case {
        ScreenRect workArea;
        ScreenRect window;
        Placement expected;
    } const cases[] = {
        {kFullHdWork, {0, 0, 600, 500}, {660, 270, 600, 500}},
        {{0, 0, 1919, 1041}, {0, 0, 600, 500}, {659, 270, 600, 500}},
        // A window larger than the work area: -101 / 2 gives -50, not -51.
        {{0, 0, 500, 400}, {0, 0, 601, 501}, {-50, -50, 601, 501}},
        // Away from the origin the right and bottom edges stand in for the size.
        {kFullHdWork, {100, 50, 700, 550}, {610, 245, 700, 550}},
    };
    for (const Case& c : cases) {
        // These rows have no name, so the expected placement identifies them.
        SCOPED_TRACE(testing::Message() << c.expected);
        EXPECT_EQ(DefaultPlacement(c.workArea, c.window), c.expected);
    }
}

// A position left wholly to the system needs no facts even with two monitors, which fits
// ClampPlacement returning it unchanged.
TEST(NeedsMonitorFactsTest, OnlyWithSeveralMonitorsAndARealPosition) {
    EXPECT_FALSE(NeedsMonitorFacts({10, 10, 600, 500}, 1));
    EXPECT_TRUE(NeedsMonitorFacts({10, 10, 600, 500}, 2));
    EXPECT_FALSE(NeedsMonitorFacts({kDefaultPosition, kDefaultPosition, 600, 500}, 2));
}

}  // namespace
