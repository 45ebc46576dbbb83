#pragma once
// The one table of the settings a user chooses: the registry, the setup
// files and the command line all go by it. A setting's value is a text or
// a signed 32-bit number; its rule says what a bad value becomes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fs/FileSystem.h"
#include "settings/RegistryStore.h"
#include "settings/SettingNames.h"

enum class SettingKind {
    directory,  // a text, and a folder: loaded, it becomes the nearest existing one
    text,       // a text shorter than its capacity; a longer one leaves the value before
    pattern,    // a counter pattern: a text as above, and on the command line zeros only
    number,     // any 32-bit number, kept as stored
    flag,       // on only when stored as exactly 1
};

enum class Setting : std::size_t {
    sourcePath,
    targetPath,
    copyFiles,
    extend,
    filter,
    namePrefix,
    nameSuffix,
    nameCounter,
    counterStart,
    counterSteps,
    sortIndex,
    continueNumbering,
    countPerName,
};
inline constexpr std::size_t kSettingCount = static_cast<std::size_t>(Setting::countPerName) + 1;

struct SettingRow {
    Setting setting;
    std::wstring_view name;     // the registry value's name, and the setup's
    std::wstring_view section;  // the registry key under the program's own
    SettingKind kind;
    std::size_t capacity = 0;   // a text's, its terminator counted
    std::wstring_view defaultText = {};
    std::int32_t defaultNumber = 0;
    std::wstring_view option = {};     // the command line's --option; a flag's turns it on
    std::wstring_view offOption = {};  // a flag's --option that turns it off
    // Words the command line takes for the numbers 1, 2, ...
    std::span<const std::wstring_view> words = {};
};

namespace setting_table {

inline constexpr std::wstring_view kSortWords[] = {L"numeric", L"alpha", L"date", L"taken"};

// Capacities of the option texts, terminator counted: a longer text is
// refused, never cut.
inline constexpr std::size_t kDirectoryCapacity = 260;
inline constexpr std::size_t kFileTypeCapacity = 256;
inline constexpr std::size_t kNameCapacity = 100;
inline constexpr std::size_t kPatternCapacity = 10;

}  // namespace setting_table

// In the order the settings are saved.
inline constexpr std::array<SettingRow, kSettingCount> kSettings = {{
    {Setting::sourcePath, kValueSourcePath, kSectionSelection, SettingKind::directory, setting_table::kDirectoryCapacity, {}, 0, L"source"},
    {Setting::targetPath, kValueTargetPath, kSectionSelection, SettingKind::directory, setting_table::kDirectoryCapacity, {}, 0, L"target"},
    {Setting::copyFiles, kValueCopyFiles, kSectionSelection, SettingKind::flag, 0, {}, 1, L"copy", L"move"},
    {Setting::extend, kValueExtend, kSectionSelection, SettingKind::text, setting_table::kFileTypeCapacity, L"*.txt", 0, L"type"},
    {Setting::filter, kValueFilter, kSectionSelection, SettingKind::text, setting_table::kNameCapacity, L"*", 0, L"filter"},
    {Setting::namePrefix, kValueNamePrefix, kSectionBase, SettingKind::text, setting_table::kNameCapacity, L"Datei", 0, L"begin"},
    {Setting::nameSuffix, kValueNameSuffix, kSectionBase, SettingKind::text, setting_table::kNameCapacity, L"22", 0, L"end"},
    {Setting::nameCounter, kValueNameCounter, kSectionBase, SettingKind::pattern, setting_table::kPatternCapacity, L"00", 0, L"counter"},
    {Setting::counterStart, kValueCounterStart, kSectionBase, SettingKind::number, 0, {}, 1, L"start"},
    {Setting::counterSteps, kValueCounterSteps, kSectionBase, SettingKind::number, 0, {}, 1, L"step"},
    // Kept as stored, even outside 1..4: the sort takes any other value as numeric.
    {Setting::sortIndex, kValueSortIndex, kSectionSelection, SettingKind::number, 0, {}, 1, L"sort", {}, setting_table::kSortWords},
    {Setting::continueNumbering, kValueContinueNumbering, kSectionSelection, SettingKind::flag, 0, {}, 0, L"continue"},
    {Setting::countPerName, kValueCountPerName, kSectionSelection, SettingKind::flag, 0, {}, 0, L"count-per-name"},
}};
constexpr const SettingRow& RowOf(Setting setting) { return kSettings[static_cast<std::size_t>(setting)]; }
// The row of a registry value's name, case-blind as the registry is.
const SettingRow* FindSetting(std::wstring_view name);

struct SettingValue {
    std::wstring text;
    std::int32_t number = 0;
    bool operator==(const SettingValue&) const = default;
};

class SettingValues {
public:
    SettingValue& operator[](Setting setting) { return values_[static_cast<std::size_t>(setting)]; }
    const SettingValue& operator[](Setting setting) const { return values_[static_cast<std::size_t>(setting)]; }
    bool operator==(const SettingValues&) const = default;

private:
    std::array<SettingValue, kSettingCount> values_;
};

// Every setting at the table's default; both folders empty.
SettingValues DefaultSettingValues();

// A value as a setup writes it: a text as it is, a number in the stored
// integer form in decimal.
std::wstring SettingText(const SettingRow& row, const SettingValue& value);
// Takes a value in that form by the setting's rule; false when the text is
// not a valid value, which leaves `value` as it was, as a bad stored value
// leaves it in the registry (a flag's number other than 1 is valid and off).
bool TakeSettingText(const SettingRow& row, std::wstring_view text, SettingValue& value);
// The stored integer form in decimal: 0 to 4294967295, digits only.
std::optional<std::uint32_t> ParseStoredNumber(std::wstring_view text);

// Each value replaced by the stored one where that reads and is valid; the
// folders are taken as stored (ResolveFolders corrects them).
void LoadSettingValues(RegistryStore& store, SettingValues& values);
// Writes every setting, changed or not; failed writes pass silently.
void SaveSettingValues(RegistryStore& store, const SettingValues& values);
// Each folder corrected to the nearest existing one, or empty when nothing
// on its path exists, as a typed folder is.
void ResolveFolders(SettingValues& values, FileSystem& fs);
