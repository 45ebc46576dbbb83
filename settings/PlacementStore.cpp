/*
 * Keeps window geometry in the "position" section, through a RegistryStore built and initialised
 * afresh for each call. Loading starts from the caller's values, so a missing or unreadable entry
 * leaves its default in force.
 */
#include "settings/PlacementStore.h"

#include "settings/RegistryStore.h"
#include "settings/SettingNames.h"

// The parameter is both default and result. Nothing is range-checked here, so stored coordinates
// off the screen come back as they are.
Placement LoadPlacement(RegistryBackend& registry, std::wstring_view applicationName, Placement placement, bool sizing) {
    RegistryStore store(registry);
    store.InitStore(applicationName);
    placement.left = store.ReadInt(kSectionPosition, kValueLeft, placement.left);
    placement.top = store.ReadInt(kSectionPosition, kValueTop, placement.top);
    if (sizing) {
        placement.width = store.ReadInt(kSectionPosition, kValueWidth, placement.width);
        placement.height = store.ReadInt(kSectionPosition, kValueHeight, placement.height);
    }
    return placement;
}

void SavePlacement(RegistryBackend& registry, std::wstring_view applicationName, const Placement& placement,
                   std::int32_t windowState, bool sizing) {
    RegistryStore store(registry);
    store.InitStore(applicationName);
    store.WriteInt(kSectionPosition, kValueWindowState, windowState);
    // The state is already written. Minimised or maximised, the last normal position and size stay
    // stored.
    if (windowState != 0) return;
    store.WriteInt(kSectionPosition, kValueLeft, placement.left);
    store.WriteInt(kSectionPosition, kValueTop, placement.top);
    if (sizing) {
        store.WriteInt(kSectionPosition, kValueWidth, placement.width);
        store.WriteInt(kSectionPosition, kValueHeight, placement.height);
    }
}

WindowSize LoadComparisonSize(RegistryBackend& registry, std::wstring_view applicationName, WindowSize defaults,
                              WindowSize minimum, WindowSize maximum) {
    RegistryStore store(registry);
    store.InitStore(applicationName);
    // Both bounds are inclusive, and a value outside gives the fallback instead of the nearest
    // bound: with 300 to 1000 and fallback 500, 1200 becomes 500.
    const auto within = [](std::int32_t value, std::int32_t low, std::int32_t high, std::int32_t fallback) {
        return value >= low && value <= high ? value : fallback;
    };
    const std::int32_t width = store.ReadInt(kSectionPosition, kValueComparisonWidth, defaults.width);
    const std::int32_t height = store.ReadInt(kSectionPosition, kValueComparisonHeight, defaults.height);
    // Width and height are judged separately, so one can be the stored value and the other its
    // default.
    return {within(width, minimum.width, maximum.width, defaults.width), within(height, minimum.height, maximum.height, defaults.height)};
}

// Stores the size unchecked; the limits apply on loading.
void SaveComparisonSize(RegistryBackend& registry, std::wstring_view applicationName, WindowSize size) {
    RegistryStore store(registry);
    store.InitStore(applicationName);
    store.WriteInt(kSectionPosition, kValueComparisonWidth, size.width);
    store.WriteInt(kSectionPosition, kValueComparisonHeight, size.height);
}
