/*
 * Checks ParseCommandLine with tables of argument lists: accepted lines with the settings they
 * give, and refused lines with the error and the argument it names. Given options are compared as
 * texts in the form a setup uses, so flags and sort words appear as numbers. The last test holds
 * the help text against the settings table.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using Given = std::map<Setting, std::wstring>;

// Gathers the given options into a map in which a setting that was not given is absent. Comparing
// whole maps therefore also catches a setting that turns up unasked.
Given GivenOf(const CommandLine& line) {
    Given given;
    for (const SettingSpec& spec : kSettings)
        if (const auto& value = line.given[static_cast<std::size_t>(spec.setting)]) given[spec.setting] = *value;
    return given;
}

// Sort words become their place in the table's list, counted from 1, so taken gives 4. Flags
// become 1 or 0, which is why --move shows as copyFiles 0. When an option is repeated or
// contradicted the last one wins, as in --move --copy. An option that needs a value takes the next
// argument as it stands, even one with dashes: --begin --end makes --end the prefix.
TEST(CommandLine, ReadsCommandsAndOptionsByTheTableOfSettings) {
    struct Case {
        std::vector<std::wstring> arguments;
        TlxCommand command;
        // A case that leaves this out demands that the line gave no setting at all.
        Given given = {};
        std::wstring setup = {};
        std::wstring runId = {};
        bool keepCutShort = false;
    };
    const Case cases[] = {
        {{L"plan"}, TlxCommand::plan},
        {{L"run", L"--setup", L"C:\\Import.tallix"}, TlxCommand::run, {}, L"C:\\Import.tallix"},
        {{L"run", L"--setup=Import.tallix", L"--keep-cut-short"}, TlxCommand::run, {}, L"Import.tallix", {}, true},
        {{L"plan", L"--source", L"C:\\In", L"--target", L"D:\\Out"}, TlxCommand::plan,
         {{Setting::sourcePath, L"C:\\In"}, {Setting::targetPath, L"D:\\Out"}}},
        {{L"plan", L"--type", L"*.jpg", L"--filter=IMG*", L"--begin", L"Urlaub ", L"--end", L""}, TlxCommand::plan,
         {{Setting::extend, L"*.jpg"}, {Setting::filter, L"IMG*"}, {Setting::namePrefix, L"Urlaub "}, {Setting::nameSuffix, L""}}},
        {{L"plan", L"--counter", L"0000", L"--start", L"250", L"--step", L"5"}, TlxCommand::plan,
         {{Setting::nameCounter, L"0000"}, {Setting::counterStart, L"250"}, {Setting::counterSteps, L"5"}}},
        {{L"plan", L"--sort", L"numeric"}, TlxCommand::plan, {{Setting::sortIndex, L"1"}}},
        {{L"plan", L"--sort", L"alpha"}, TlxCommand::plan, {{Setting::sortIndex, L"2"}}},
        {{L"plan", L"--sort", L"date"}, TlxCommand::plan, {{Setting::sortIndex, L"3"}}},
        {{L"plan", L"--sort=taken"}, TlxCommand::plan, {{Setting::sortIndex, L"4"}}},
        {{L"run", L"--move", L"--continue"}, TlxCommand::run, {{Setting::copyFiles, L"0"}, {Setting::continueNumbering, L"1"}}},
        {{L"run", L"--move", L"--copy"}, TlxCommand::run, {{Setting::copyFiles, L"1"}}},
        {{L"plan", L"--begin", L"a", L"--begin", L"b"}, TlxCommand::plan, {{Setting::namePrefix, L"b"}}},
        {{L"plan", L"--begin", L"--end"}, TlxCommand::plan, {{Setting::namePrefix, L"--end"}}},
        {{L"undo"}, TlxCommand::undo},
        {{L"undo", L"00000012"}, TlxCommand::undo, {}, {}, L"00000012"},
        {{L"log", L"00000003"}, TlxCommand::log, {}, {}, L"00000003"},
        {{L"history"}, TlxCommand::history},
        {{L"--help"}, TlxCommand::help},
        {{L"/?"}, TlxCommand::help},
        {{L"--version"}, TlxCommand::version},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        // Labels a failure with the first two arguments. Each case in this table has at least one,
        // which the plain index relies on.
        SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? L" " + c.arguments[1] : L""));
        EXPECT_EQ(line.error, ArgumentError::none) << line.argument;
        EXPECT_EQ(line.command, c.command);
        EXPECT_EQ(GivenOf(line), c.given);
        EXPECT_EQ(line.setupPath.value_or(L""), c.setup);
        EXPECT_EQ(line.runId, c.runId);
        EXPECT_EQ(line.keepCutShort, c.keepCutShort);
    }
}

// The error names the option as typed, dashes included, and in --move=yes the value is split off
// from it. Options are case-sensitive, unlike setting names, and a registry name such as
// --SourcePath is no option. The texts of 260 and 100 characters and the ten zeros are the
// shortest that no longer fit beside a terminator. A start of 2147483647 is refused; it is the
// number the stored form would read back as -2147483648.
TEST(CommandLine, NamesTheArgumentItCannotTake) {
    struct Case {
        std::vector<std::wstring> arguments;
        ArgumentError error;
        std::wstring argument;
        // Compared in every case, so an error that is not about a value must leave it at its
        // default.
        std::wstring value = {};
    };
    const Case cases[] = {
        {{}, ArgumentError::noCommand, L""},
        {{L"rename"}, ArgumentError::unknownCommand, L"rename"},
        {{L"--source"}, ArgumentError::unknownOption, L"--source"},
        {{L"plan", L"--colour", L"red"}, ArgumentError::unknownOption, L"--colour"},
        {{L"plan", L"--Source", L"C:\\"}, ArgumentError::unknownOption, L"--Source"},
        {{L"plan", L"--SourcePath", L"C:\\"}, ArgumentError::unknownOption, L"--SourcePath"},
        {{L"plan", L"--source"}, ArgumentError::missingValue, L"--source"},
        {{L"run", L"--setup"}, ArgumentError::missingValue, L"--setup"},
        {{L"log"}, ArgumentError::missingValue, L"log"},
        {{L"plan", L"--source", L""}, ArgumentError::badValue, L"--source", L""},
        {{L"plan", L"--setup="}, ArgumentError::badValue, L"--setup", L""},
        {{L"plan", L"--source", std::wstring(260, L'x')}, ArgumentError::badValue, L"--source", std::wstring(260, L'x')},
        {{L"plan", L"--filter", std::wstring(100, L'x')}, ArgumentError::badValue, L"--filter", std::wstring(100, L'x')},
        {{L"plan", L"--counter", L"3"}, ArgumentError::badValue, L"--counter", L"3"},
        {{L"plan", L"--counter", L""}, ArgumentError::badValue, L"--counter", L""},
        {{L"plan", L"--counter", L"0000000000"}, ArgumentError::badValue, L"--counter", L"0000000000"},
        {{L"plan", L"--start", L"-1"}, ArgumentError::badValue, L"--start", L"-1"},
        {{L"plan", L"--start", L"2147483647"}, ArgumentError::badValue, L"--start", L"2147483647"},
        {{L"plan", L"--step", L"1e3"}, ArgumentError::badValue, L"--step", L"1e3"},
        {{L"plan", L"--sort", L"size"}, ArgumentError::badValue, L"--sort", L"size"},
        {{L"plan", L"--sort", L"Numeric"}, ArgumentError::badValue, L"--sort", L"Numeric"},
        {{L"plan", L"--move=yes"}, ArgumentError::badValue, L"--move", L"yes"},
        {{L"plan", L"C:\\In"}, ArgumentError::extraArgument, L"C:\\In"},
        {{L"undo", L"1", L"2"}, ArgumentError::extraArgument, L"2"},
        {{L"undo", L"--source", L"C:\\"}, ArgumentError::extraArgument, L"--source"},
        {{L"history", L"--all"}, ArgumentError::extraArgument, L"--all"},
        {{L"--version", L"--help"}, ArgumentError::extraArgument, L"--help"},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        // The first case has no arguments, so the whole list is printed rather than its first
        // element.
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(line.error, c.error);
        EXPECT_EQ(line.argument, c.argument);
        EXPECT_EQ(line.value, c.value);
    }
}

// Walks the same table the parser goes by, so a row whose option is left out of the help fails
// here.
TEST(CommandLine, TheHelpListsEveryOptionOfTheTable) {
    const std::wstring help = OptionsHelp();
    for (const SettingSpec& spec : kSettings) {
        if (spec.option.empty()) continue;
        EXPECT_NE(help.find(L"--" + std::wstring(spec.option)), std::wstring::npos) << std::wstring(spec.option);
        // Of the present rows only copyFiles has one: --copy turns it on, --move off.
        if (!spec.offOption.empty()) EXPECT_NE(help.find(L"--" + std::wstring(spec.offOption)), std::wstring::npos);
    }
    // The words stand in the order that gives them the numbers 1 to 4.
    EXPECT_NE(help.find(L"--sort numeric|alpha|date|taken"), std::wstring::npos);
    EXPECT_NE(help.find(L"--setup FILE"), std::wstring::npos);
}

}  // namespace
