#pragma once
#include "app/AppState.h"

// Loading and saving with the real registry and file system.
void LoadSettings(AppState& state);
void SaveSettings(AppState& state);
