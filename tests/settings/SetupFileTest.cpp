/*
 * Checks how a setup's text is read into setting values and how values are written out as text.
 * The reading tests start from the defaults, parse one small text and compare all values, so a
 * change to a setting the text does not name shows up as well. Damaged texts must leave the values
 * as they were and name the line. The writing tests parse the written text again and refuse texts
 * that would break the line format.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/SettingsTable.h"
#include "settings/SetupFile.h"

namespace {

using namespace std::string_literals;

// The setting's value is replaced as a whole, so the cases for numbers pass an empty text first
// and the number second.
SettingValues WithChange(Setting setting, SettingValue value) {
    SettingValues values = DefaultSettingValues();
    values[setting] = std::move(value);
    return values;
}

// A value the setting cannot take is no damage: the setting keeps its default and the rest of the
// setup still counts. Unknown names are no damage either, but are reported in the order they first
// appear.
TEST(SetupFile, ReadsEachValueByItsSettingsRule) {
    struct Case {
        const char* what;
        std::string line;
        SettingValues expected;
        std::vector<std::wstring> unknown = {};
    };
    const SettingValues defaults = DefaultSettingValues();
    // The stored form of a negative number is one below its usual 32-bit pattern: 4294967290 would
    // be -6 as two's complement, yet stands for -5. By the same shift 2147483647 reads as
    // -2147483648.
    const Case cases[] = {
        {"a folder, as it is", "SourcePath=C:\\Fotos\\2026", WithChange(Setting::sourcePath, {L"C:\\Fotos\\2026"})},
        {"a text beyond Latin-1", "NamePrefix=Ünïcødé 写真 \xF0\x9F\x93\xB7",
         WithChange(Setting::namePrefix, {L"Ünïcødé 写真 \U0001F4F7"})},
        {"blanks and '=' are the value's own", "NameSuffix= a=b ", WithChange(Setting::nameSuffix, {L" a=b "})},
        {"an empty text", "Filter=", WithChange(Setting::filter, {L""})},
        {"a text of 99 characters", "Filter=" + std::string(99, 'x'), WithChange(Setting::filter, {std::wstring(99, L'x')})},
        {"a text of 100 characters keeps the default", "Filter=" + std::string(100, 'x'), defaults},
        {"a counter pattern of letters, as the registry keeps it", "NameCounter=abc", WithChange(Setting::nameCounter, {L"abc"})},
        {"a number", "CounterStart=250", WithChange(Setting::counterStart, {L"", 250})},
        {"a number in the stored form", "CounterStart=4294967290", WithChange(Setting::counterStart, {L"", -5})},
        {"0x7FFFFFFF reads as the registry reads it", "CounterSteps=2147483647",
         WithChange(Setting::counterSteps, {L"", -2147483647 - 1})},
        {"a signed number is no stored form", "CounterStart=-5", defaults},
        {"beyond 32 bits", "CounterStart=4294967296", defaults},
        {"no number", "CounterStart=ten", defaults},
        {"a sort order outside 1..4 is kept", "SortIndex=7", WithChange(Setting::sortIndex, {L"", 7})},
        {"only exactly 1 copies", "CopyFiles=2", WithChange(Setting::copyFiles, {L"", 0})},
        {"a flag that is no number keeps the default", "CopyFiles=yes", defaults},
        {"a series goes on", "ContinueNumbering=1", WithChange(Setting::continueNumbering, {L"", 1})},
        {"names are case-blind, as the registry's", "sourcepath=D:\\", WithChange(Setting::sourcePath, {L"D:\\"})},
        {"an unknown name is named once", "Colour=red\r\nColour=blue\nSize=3", defaults, {L"Colour", L"Size"}},
        {"the last of two lines wins", "Filter=a*\r\nFilter=b*", WithChange(Setting::filter, {L"b*"})},
        {"empty lines are passed over", "\r\n\r\nFilter=a*\r\n\r\n", WithChange(Setting::filter, {L"a*"})},
    };
    for (const Case& c : cases) {
        // Both line endings must read alike. The case's own line is mostly left without an ending,
        // so a last line that just stops has to count too.
        for (const char* end : {"\r\n", "\n"}) {
            SettingValues values = DefaultSettingValues();
            const SetupRead read = ParseSetup(std::string(kSetupFirstLine) + end + c.line, values);
            EXPECT_EQ(read.damage, SetupDamage::none) << c.what;
            EXPECT_TRUE(values == c.expected) << c.what;
            EXPECT_EQ(read.unknownNames, c.unknown) << c.what;
        }
    }
}

TEST(SetupFile, ADamagedSetupChangesNothingAndSaysWhere) {
    struct Case {
        const char* what;
        std::string bytes;
        SetupDamage damage;
        std::size_t line = 0;
    };
    // The control character case needs the s suffix: taken as a plain character pointer, the text
    // would end before the zero byte, leave a sound "Filter=a" and show no damage. The oversized
    // case exceeds the limit by just its first line.
    const Case cases[] = {
        {"an empty file", "", SetupDamage::notASetup},
        {"another first line", "Tallix journal\t3\nFilter=a*\n", SetupDamage::notASetup},
        {"another version", "Tallix setup 2\r\nFilter=a*\r\n", SetupDamage::notASetup},
        {"a first line with more", "Tallix setup 10\r\n", SetupDamage::notASetup},
        {"a file far larger than a setup", "Tallix setup 1\r\n" + std::string(kSetupMaxBytes, '\n'), SetupDamage::notASetup},
        {"bytes that are not UTF-8", "Tallix setup 1\r\nFilter=a*\r\nNamePrefix=\xC3(\r\n", SetupDamage::notText, 3},
        {"an overlong form", "Tallix setup 1\nFilter=\xC0\xAF\n", SetupDamage::notText, 2},
        {"a control character", "Tallix setup 1\nFilter=a\0b\n"s, SetupDamage::notText, 2},
        {"a line without '='", "Tallix setup 1\r\nFilter=a*\r\nNamePrefix\r\n", SetupDamage::badLine, 3},
        {"a line without a name", "Tallix setup 1\r\n=a*\r\n", SetupDamage::badLine, 2},
    };
    for (const Case& c : cases) {
        SettingValues values = DefaultSettingValues();
        const SetupRead read = ParseSetup(c.bytes, values);
        EXPECT_EQ(read.damage, c.damage) << c.what;
        EXPECT_EQ(read.line, c.line) << c.what;
        // Several cases put a sound Filter line before the damaged one, so a reader that stored
        // values as it went would fail here.
        EXPECT_TRUE(values == DefaultSettingValues()) << c.what << ": the values before stay, even those read before the damage";
    }
}

// Takes values that are easily lost on the way: letters beyond ASCII, a trailing blank, an empty
// text, a zero flag and a negative number.
TEST(SetupFile, AWrittenSetupReadsBackAsItWasSaved) {
    SettingValues saved = DefaultSettingValues();
    saved[Setting::sourcePath].text = L"C:\\Bilder\\Ärger";
    saved[Setting::targetPath].text = L"\\\\server\\share\\写真";
    saved[Setting::copyFiles].number = 0;
    saved[Setting::namePrefix].text = L"Urlaub \U0001F3D6 ";
    saved[Setting::nameSuffix].text = L"";
    saved[Setting::counterStart].number = -5;
    // The largest positive number that comes back as itself; one more would read as -2147483648.
    saved[Setting::counterSteps].number = 2147483646;
    saved[Setting::sortIndex].number = 4;
    saved[Setting::continueNumbering].number = 1;
    std::string text;
    ASSERT_TRUE(FormatSetup(saved, text));
    EXPECT_TRUE(text.starts_with("Tallix setup 1\r\nSourcePath=C:\\Bilder\\\xC3\x84rger\r\nTargetPath="));
    EXPECT_NE(text.find("\r\nCounterStart=4294967290\r\n"), std::string::npos) << "numbers in the stored form";
    EXPECT_NE(text.find("\r\nCopyFiles=0\r\n"), std::string::npos);

    SettingValues read = DefaultSettingValues();
    // Starts from a filter that differs from the saved one, so the comparison holds only if the
    // text carries its own Filter line.
    read[Setting::filter].text = L"other";
    EXPECT_EQ(ParseSetup(text, read).damage, SetupDamage::none);
    EXPECT_TRUE(read == saved);
    // Every setting is written, so a setup read over other values gives the same.
    for (const SettingSpec& spec : kSettings) EXPECT_NE(text.find(std::string("\n") + std::string(spec.name.begin(), spec.name.end()) + "="), std::string::npos);
}

TEST(SetupFile, ATextThatCannotStandOnItsLineIsNotWritten) {
    // A line break would end the value early and turn its rest into another line; half a surrogate
    // pair has no UTF-8 form.
    for (const wchar_t* text : {L"a\nb", L"a\rb", L"half \xD800 pair"}) {
        std::string out;
        EXPECT_FALSE(FormatSetup(WithChange(Setting::namePrefix, {text}), out));
    }
}

TEST(SetupFile, ABomBeforeTheFirstLineIsPassedOver) {
    SettingValues values = DefaultSettingValues();
    // EF BB BF is the UTF-8 byte order mark. The heading must still be recognised behind it, and
    // the filter shows that the lines after it are read.
    EXPECT_EQ(ParseSetup("\xEF\xBB\xBFTallix setup 1\r\nFilter=a*\r\n", values).damage, SetupDamage::none);
    EXPECT_EQ(values[Setting::filter].text, L"a*");
}

}  // namespace
