#pragma once
#include <cstdint>
#include <string_view>

#include "settings/RegistryBackend.h"

// A window's place on the screen: left and top, width and height.
struct Placement {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The stored placement of the main window (section "position"), each value
// read over the one given; the size only for a window with a sizing border.
Placement LoadPlacement(RegistryBackend& registry, std::wstring_view applicationName, Placement defaults, bool sizing);
// Stores the window state (0 normal, 1 minimised, 2 maximised) and, in the
// normal state, the position and, for a sizing border, the size.
void SavePlacement(RegistryBackend& registry, std::wstring_view applicationName, const Placement& placement,
                   std::int32_t windowState, bool sizing);

struct WindowSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The size the comparison dialog was left at (section "position"); each
// value missing or outside [minimum, maximum] gives its default.
WindowSize LoadComparisonSize(RegistryBackend& registry, std::wstring_view applicationName, WindowSize defaults,
                              WindowSize minimum, WindowSize maximum);
void SaveComparisonSize(RegistryBackend& registry, std::wstring_view applicationName, WindowSize size);
