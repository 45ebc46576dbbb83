#pragma once
#include <cstdint>
#include <string_view>

#include "app/Text.h"
#include "engine/EntryList.h"

inline constexpr std::size_t kCounterPatternCapacity = 10;

enum SortOrder : std::int32_t {
    kSortNumeric = 1,
    kSortAlphanumeric = 2,
    kSortByDate = 3,
};

// What the running program knows and remembers. There is one per process.
struct AppState {
    void* moduleInstance = nullptr;  // the program's own module (an HINSTANCE)
    PathText scratchText;
    FixedText<kShortTextCapacity> registryAppName;
    PathText sourceDirectory;
    PathText targetDirectory;
    FixedText<kFileTypeCapacity> fileTypePattern{L"*.txt"};
    FixedText<kShortTextCapacity> filterText{L"*"};
    FixedText<kShortTextCapacity> beginText{L"Datei"};
    FixedText<kShortTextCapacity> endText{L"22"};
    FixedText<kCounterPatternCapacity> counterPattern{L"00"};
    std::int32_t counterStart = 1;
    std::int32_t counterStep = 1;
    std::int32_t sortOrder = kSortNumeric;  // any value but 2 and 3 sorts numerically
    bool copyFiles = true;
    std::int32_t foundCount = 0;
    std::int32_t targetCount = 0;
    FixedText<kShortTextCapacity> windowTitle;
    FixedText<kShortTextCapacity> className;
    EntryList workingList;
};

// What construction takes from the platform.
struct AppDefaults {
    void* moduleInstance = nullptr;
    std::wstring_view windowsDirectory;  // empty when it could not be read
    std::wstring_view windowTitle;       // string 102
    std::wstring_view className;         // string 120
};

// Fills every field with its construction default (settings not loaded).
void ApplyConstructionDefaults(AppState& state, const AppDefaults& defaults);

// The Windows directory cut right after its first backslash: C:\Windows
// gives C:\. A text without a backslash stays whole.
std::wstring_view DriveRootOf(std::wstring_view windowsDirectory);

// Before any store opens the program's key: an empty registry application
// name becomes the class name.
void ApplyRegistryAppNameRule(AppState& state);

// The process-wide application state pointer; null before construction and
// after shutdown.
AppState* CurrentAppState();
void SetCurrentAppState(AppState* state);
