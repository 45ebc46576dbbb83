/*
 * Forwards loading and saving to the overloads that take interfaces, handing them the platform's
 * registry and file system.
 */
#include "settings/PersistedSettings_win.h"

#include "fs/FileSystem_win.h"
#include "settings/PersistedSettings.h"
#include "settings/RegistryBackend_win.h"

void LoadSettings(AppState& state) { LoadSettings(state, PlatformRegistry(), PlatformFileSystem()); }

void SaveSettings(AppState& state) { SaveSettings(state, PlatformRegistry()); }
