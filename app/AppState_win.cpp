/*
 * Gathers the module, two string-table texts and the Windows directory, builds the defaults from
 * them and then runs LoadSettings over the result.
 */
#include "app/AppState_win.h"

#include <windows.h>

#include "app/Strings_win.h"
#include "res/resource.h"
#include "settings/PersistedSettings_win.h"

std::unique_ptr<AppState> CreateAppState() {
    auto state = std::make_unique<AppState>();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    FixedText<kShortTextCapacity> title;
    FixedText<kShortTextCapacity> className;
    LoadText(IDS_WINDOW_TITLE, title);
    LoadText(IDS_CLASS_NAME, className);
    PathText windowsDirectory;
    const UINT n = GetWindowsDirectoryW(windowsDirectory.Buffer(), static_cast<UINT>(PathText::kCapacity));
    // 0 means failure, and a result at or above the capacity is the size needed, so neither leaves
    // a usable path.
    if (n == 0 || n >= PathText::kCapacity) windowsDirectory.Clear();
    ApplyConstructionDefaults(*state, {instance, windowsDirectory.View(), title.View(), className.View()});
    LoadSettings(*state);
    return state;
}
