#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum SortOrder : std::int32_t {
    kSortNumeric = 1,
    kSortAlphanumeric = 2,
    kSortByDate = 3,
    kSortByDateTaken = 4,
};

// Capacities of the texts, terminator counted: a longer text is refused,
// never cut.
inline constexpr std::size_t kDirectoryCapacity = 260;
inline constexpr std::size_t kFileTypeTextCapacity = 256;
inline constexpr std::size_t kNameTextCapacity = 100;  // filter, begin and end text
inline constexpr std::size_t kCounterPatternCapacity = 10;

// What the user chose and the program remembers between runs.
struct RenameOptions {
    std::wstring sourceDirectory;
    std::wstring targetDirectory;
    std::wstring fileType = L"*.txt";
    std::wstring filter = L"*";
    std::wstring beginText = L"Datei";
    std::wstring endText = L"22";
    std::wstring counterPattern = L"00";  // only its length counts: the counter width
    std::int32_t counterStart = 1;
    std::int32_t counterStep = 1;
    std::int32_t sortOrder = kSortNumeric;  // any value but 2, 3 and 4 sorts numerically
    bool copyFiles = true;
    // The counter goes on after the highest one among the target's names.
    bool continueNumbering = false;
    // Each name text (begin and end with their date fields filled) is
    // counted from the start on its own.
    bool countPerName = false;

    bool operator==(const RenameOptions&) const = default;
};
