#pragma once
// The arguments of tlx, read by the table of settings: each setting's
// option takes its value in the setting's own rule, so the command line
// knows no name the registry and the setups do not.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/SettingsTable.h"

enum class TlxCommand { plan, run, undo, history, log, help, version };

enum class ArgumentError {
    none,
    noCommand,
    unknownCommand,  // `argument` is the command
    unknownOption,   // `argument` is the option
    missingValue,    // `argument` is the option
    badValue,        // `argument` is the option, `value` what it was given
    extraArgument,   // `argument` is the argument
};

struct CommandLine {
    TlxCommand command = TlxCommand::help;
    std::optional<std::wstring> setupPath;
    // By setting, the value given in the form a setup writes it.
    std::array<std::optional<std::wstring>, kSettingCount> given;
    bool keepCutShort = false;
    std::wstring runId;  // undo's and log's
    ArgumentError error = ArgumentError::none;
    std::wstring argument;
    std::wstring value;
};

// The arguments after the program's name. Options take their value as the
// next argument or after '=' (--filter=IMG*); the last of an option given
// twice counts.
CommandLine ParseCommandLine(std::span<const std::wstring> arguments);

// The options, a line each, as --help lists them.
std::wstring OptionsHelp();
