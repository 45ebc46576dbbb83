#pragma once
#include "app/AppState.h"
#include "fs/FileSystem.h"
#include "settings/RegistryBackend.h"

// Replaces each field's current value by the stored one where that reads,
// then corrects both directories to the nearest existing directory.
void LoadSettings(AppState& state, RegistryBackend& registry, FileSystem& fs);
// Writes every setting, changed or not, then empties the working list; the
// caller releases the record.
void SaveSettings(AppState& state, RegistryBackend& registry);
