#pragma once
#include <string_view>

#include "engine/RenameOptions.h"
#include "fs/FileSystem.h"
#include "settings/RegistryBackend.h"

// The Windows directory cut right after its first backslash: C:\Windows
// gives C:\. A text without a backslash stays whole.
std::wstring_view DriveRootOf(std::wstring_view windowsDirectory);

// The options of a first start: both directories at the drive root of the
// Windows directory, every other field at its default.
RenameOptions DefaultOptions(std::wstring_view windowsDirectory);

// Replaces each option by the stored one where that reads, then corrects
// both directories to the nearest existing directory.
void LoadSettings(RenameOptions& options, std::wstring_view applicationName, RegistryBackend& registry, FileSystem& fs);
// A folder given at the start becomes the source, corrected to the nearest
// existing directory as a stored one is; one of which nothing exists, or too
// long for the field, leaves the source as it was.
void TakeSourceFolder(RenameOptions& options, std::wstring_view folder, FileSystem& fs);
// Writes every setting, changed or not.
void SaveSettings(const RenameOptions& options, std::wstring_view applicationName, RegistryBackend& registry);
