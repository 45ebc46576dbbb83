#pragma once
#include <cstdint>
#include <string>

#include "settings/SetupFile.h"

struct SetupFileRead {
    std::uint32_t error = 0;  // the platform's, when the file could not be read
    SetupRead setup;
};

// Reads the setup file over `values`; one that cannot be read, or is not a
// setup, changes nothing.
SetupFileRead ReadSetupFile(const std::wstring& path, SettingValues& values);
