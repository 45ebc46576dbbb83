#pragma once
// A setup: the settings a user saved to use again, as a file of its own.
//
// UTF-8 text (a byte-order mark is passed over), lines ended by CRLF or LF:
//
//   Tallix setup 1
//   SourcePath=C:\Photos     one Name=Value line per setting, with the
//   CounterStart=1           registry's value names, in its forms
//
// Reading is bounded and strict about the form, lenient about the values:
// a value that is not valid keeps the one before, as a bad stored value
// does, and a name it does not know is passed over and named.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsTable.h"

inline constexpr std::string_view kSetupFirstLine = "Tallix setup 1";
// A setup is a few hundred bytes; anything much larger is no setup.
inline constexpr std::size_t kSetupMaxBytes = 64 * 1024;

enum class SetupDamage {
    none,
    notASetup,  // another first line, or larger than any setup
    notText,    // bytes that are not UTF-8 text
    badLine,    // a line that is not Name=Value
};

struct SetupRead {
    SetupDamage damage = SetupDamage::none;
    std::size_t line = 0;                   // with notText and badLine: the line, counted from 1
    std::vector<std::wstring> unknownNames;  // in the order they came, each once
};

// Takes the setup's values into `values`; a damaged setup changes nothing.
SetupRead ParseSetup(std::string_view bytes, SettingValues& values);
// Every setting, in the table's order; false when a text cannot stand on a
// line of its own (a line break, or half of a surrogate pair).
bool FormatSetup(const SettingValues& values, std::string& out);
