#pragma once
#include <memory>

#include "app/AppState.h"

// Builds the one AppState: every default, then the persisted settings.
std::unique_ptr<AppState> CreateAppState();
