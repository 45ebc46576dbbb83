/*
 * Gives an AppState its starting values and keeps the pointer through which the process reaches
 * it. The defaults clear the registry application name, and ApplyRegistryAppNameRule later puts
 * the class name there if it is still empty. That rule therefore has to run after the defaults.
 */
#include "app/AppState.h"

namespace {
// Not owned: setting or replacing it frees nothing.
AppState* g_appState = nullptr;
}

std::wstring_view DriveRootOf(std::wstring_view windowsDirectory) {
    const auto slash = windowsDirectory.find(L'\\');
    return slash == std::wstring_view::npos ? windowsDirectory : windowsDirectory.substr(0, slash + 1);
}

void ApplyConstructionDefaults(AppState& state, const AppDefaults& defaults) {
    state.workingList.Clear();
    state.workingList.cursor = -1;
    state.moduleInstance = defaults.moduleInstance;
    state.windowTitle.AssignCut(defaults.windowTitle);
    state.className.AssignCut(defaults.className);
    state.scratchText.Clear();
    state.registryAppName.Clear();
    // An empty Windows directory leaves both directories empty.
    state.sourceDirectory.AssignCut(DriveRootOf(defaults.windowsDirectory));
    state.targetDirectory = state.sourceDirectory;
    state.fileTypePattern.Assign(L"*.txt");
    state.filterText.Assign(L"*");
    state.copyFiles = true;
    state.foundCount = 0;
    state.targetCount = 0;
    state.beginText.Assign(L"Datei");
    state.endText.Assign(L"22");
    state.counterPattern.Assign(L"00");
    state.sortOrder = kSortNumeric;
    state.counterStep = 1;
    state.counterStart = 1;
}

void ApplyRegistryAppNameRule(AppState& state) {
    if (state.registryAppName.IsEmpty()) state.registryAppName = state.className;
}

AppState* CurrentAppState() { return g_appState; }
void SetCurrentAppState(AppState* state) { g_appState = state; }
