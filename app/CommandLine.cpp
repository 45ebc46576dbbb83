/*
 * Turns the arguments of tlx into a CommandLine: the command first, then its options and, for undo
 * and log, a run id. Options are looked up in kSettings, and OptionValue brings their text into
 * the form a setup writes; length and range are settled here, but not whether a folder exists. The
 * first error ends the parsing and comes back in the same structure, so a caller has to look at
 * the error before the command. OptionsHelp walks the same table, so a setting with an option name
 * is both read and listed.
 */
#include "app/CommandLine.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kSetupOption = L"setup";
constexpr std::wstring_view kKeepCutShortOption = L"keep-cut-short";

struct CommandName {
    std::wstring_view name;
    TlxCommand command;
};
// Names are compared exactly, case included.
constexpr CommandName kCommands[] = {
    {L"plan", TlxCommand::plan},       {L"run", TlxCommand::run},       {L"undo", TlxCommand::undo},
    {L"history", TlxCommand::history}, {L"log", TlxCommand::log},       {L"--help", TlxCommand::help},
    {L"-h", TlxCommand::help},         {L"/?", TlxCommand::help},       {L"--version", TlxCommand::version},
};

bool TakesOptions(TlxCommand command) { return command == TlxCommand::plan || command == TlxCommand::run; }

// The setting's value in the form a setup writes it, or none when the
// command line does not take it.
std::optional<std::wstring> OptionValue(const SettingSpec& spec, std::wstring_view text) {
    switch (spec.kind) {
        case SettingKind::directory:
            // A folder must not be empty, while a text may be; after that both follow the same
            // length rule.
            if (text.empty()) return std::nullopt;
            [[fallthrough]];
        case SettingKind::text:
            // The length has to stay below the capacity: with a capacity of 10, nine characters
            // pass and ten are refused.
            if (text.size() >= spec.capacity) return std::nullopt;
            return std::wstring(text);
        case SettingKind::pattern:
            // Zeros alone make a pattern: 000 passes, 001 and an empty text do not.
            if (text.empty() || text.size() >= spec.capacity || text.find_first_not_of(L'0') != std::wstring_view::npos)
                return std::nullopt;
            return std::wstring(text);
        case SettingKind::number: {
            if (!spec.words.empty()) {
                // A choice is kept as its place counted from 1, so the second word gives 2.
                // Reordering the words in the table would change what stored numbers mean.
                const auto word = std::ranges::find(spec.words, text);
                if (word == spec.words.end()) return std::nullopt;
                return std::to_wstring(word - spec.words.begin() + 1);
            }
            // A count the dialog's field would take: digits, within the signed range.
            const std::optional<std::uint32_t> number = ParseStoredNumber(text);
            if (!number || *number > 0x7FFFFFFEu) return std::nullopt;
            return std::to_wstring(*number);
        }
        // ParseCommandLine settles flags itself before it would call this.
        case SettingKind::flag: break;
    }
    return std::nullopt;
}

// Keeps what was parsed before the error. The views are copied into the line's own strings, so
// they need to live no longer than the call.
CommandLine Failed(CommandLine line, ArgumentError error, std::wstring_view argument, std::wstring_view value = {}) {
    line.error = error;
    line.argument = argument;
    line.value = value;
    return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::wstring> arguments) {
    CommandLine line;
    if (arguments.empty()) return Failed(line, ArgumentError::noCommand, {});
    const auto named = std::ranges::find(kCommands, std::wstring_view(arguments[0]), &CommandName::name);
    if (named == std::end(kCommands)) {
        const bool option = arguments[0].starts_with(L"--");
        return Failed(line, option ? ArgumentError::unknownOption : ArgumentError::unknownCommand, arguments[0]);
    }
    line.command = named->command;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (!argument.starts_with(L"--")) {
            // Undo and log take one run id; a second one is an extra argument.
            const bool takesId = (line.command == TlxCommand::undo || line.command == TlxCommand::log) && line.runId.empty();
            if (!takesId) return Failed(line, ArgumentError::extraArgument, argument);
            line.runId = argument;
            continue;
        }
        if (!TakesOptions(line.command)) return Failed(line, ArgumentError::extraArgument, argument);
        const std::size_t equals = argument.find(L'=');
        // For --filter=IMG* the '=' is at 8, so the name is the 6 characters from 2 on: filter.
        const std::wstring_view name = std::wstring_view(argument).substr(2, equals == std::wstring::npos ? std::wstring::npos : equals - 2);
        const std::wstring option = argument.substr(0, equals);
        if (name == kKeepCutShortOption && equals == std::wstring::npos) {
            line.keepCutShort = true;
            continue;
        }
        const SettingSpec* spec = nullptr;
        bool on = true;
        for (const SettingSpec& candidate : kSettings) {
            // Settings without an option name are passed over, or a bare -- would match them.
            if (!candidate.option.empty() && candidate.option == name) spec = &candidate;
            if (!candidate.offOption.empty() && candidate.offOption == name) spec = &candidate, on = false;
        }
        if (!spec && name != kSetupOption) return Failed(line, ArgumentError::unknownOption, option);
        if (spec && spec->kind == SettingKind::flag) {
            // A flag's name alone says on or off, so even an empty value after '=' is refused.
            if (equals != std::wstring::npos) return Failed(line, ArgumentError::badValue, option, argument.substr(equals + 1));
            line.given[static_cast<std::size_t>(spec->setting)] = on ? L"1" : L"0";
            continue;
        }
        std::wstring value;
        if (equals != std::wstring::npos) {
            // Cut at the first '=', so the value may hold others.
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Takes the next argument whatever it looks like, even one starting with --, and moves
            // the loop past it.
            value = arguments[++i];
        } else {
            return Failed(line, ArgumentError::missingValue, option);
        }
        // Unknown names have returned above, so no table entry here means the setup option.
        if (!spec) {
            if (value.empty()) return Failed(line, ArgumentError::badValue, option, value);
            line.setupPath = value;
            continue;
        }
        std::optional<std::wstring> taken = OptionValue(*spec, value);
        if (!taken) return Failed(line, ArgumentError::badValue, option, value);
        line.given[static_cast<std::size_t>(spec->setting)] = std::move(*taken);
    }
    // Undo may go without an id and then means the last run; log has no such default.
    if (line.command == TlxCommand::log && line.runId.empty()) return Failed(line, ArgumentError::missingValue, L"log");
    return line;
}

std::wstring OptionsHelp() {
    std::wstring help = L"  --" + std::wstring(kSetupOption) + L" FILE\n";
    for (const SettingSpec& spec : kSettings) {
        if (spec.option.empty()) continue;
        help += L"  --" + std::wstring(spec.option);
        switch (spec.kind) {
            case SettingKind::directory: help += L" DIR"; break;
            case SettingKind::text: help += L" TEXT"; break;
            case SettingKind::pattern: help += L" ZEROS"; break;
            case SettingKind::number:
                if (spec.words.empty()) {
                    help += L" N";
                    break;
                }
                for (std::size_t i = 0; i < spec.words.size(); ++i) help += (i == 0 ? L" " : L"|") + std::wstring(spec.words[i]);
                break;
            case SettingKind::flag:
                if (!spec.offOption.empty()) help += L" | --" + std::wstring(spec.offOption);
                break;
        }
        help += L'\n';
    }
    // The setup line is there even with an empty table, so there is a line end to drop; the caller
    // adds its own.
    help.pop_back();
    return help;
}
