/*
 * Checks how a RenameOptions record is loaded from the registry and saved to it, using a fake
 * registry and a fake file system with a few known folders. The fixture tests start from the
 * defaults for C:\Windows, put stored values in place, load or save, and then compare fields,
 * stored values or the order of writes. Together they pin the key paths, the value types and the
 * integer form that settings stored by earlier versions rely on. The last test checks the defaults
 * alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/PersistedSettings.h"
#include "tests/settings/FakeRegistry.h"
#include "tests/support/FakeFileSystem.h"

namespace {

// Spelled out instead of built from the shared section names, so a change to one of those shows up
// as a failure here.
constexpr wchar_t kBase[] = L"Software\\Brevanta\\Tallix";
constexpr wchar_t kSelection[] = L"Software\\Brevanta\\Tallix\\Selection";

// Types a load must turn down even when the bytes would make a usable text or number.
constexpr std::uint32_t kTypeExpandText = 2;  // REG_EXPAND_SZ
constexpr std::uint32_t kTypeQword = 11;      // REG_QWORD

// Lays out a REG_DWORD with its low byte first, as Windows does: 0xFFFFFFFA becomes FA FF FF FF.
std::vector<unsigned char> Dword(std::uint32_t value) {
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

// One loaded setting, rendered as text so a single table can hold them all.
std::wstring FieldText(const RenameOptions& state, std::wstring_view valueName) {
    if (valueName == L"SourcePath") return state.sourceDirectory;
    if (valueName == L"TargetPath") return state.targetDirectory;
    if (valueName == L"CopyFiles") return state.copyFiles ? L"copy" : L"move";
    if (valueName == L"Extend") return state.fileType;
    if (valueName == L"Filter") return state.filter;
    if (valueName == L"NamePrefix") return state.beginText;
    if (valueName == L"NameSuffix") return state.endText;
    if (valueName == L"NameCounter") return state.counterPattern;
    // Shows the number after decoding, so a stored 0xFFFFFFFA appears as -5.
    if (valueName == L"CounterStart") return std::to_wstring(state.counterStart);
    if (valueName == L"CounterSteps") return std::to_wstring(state.counterStep);
    if (valueName == L"SortIndex") return std::to_wstring(state.sortOrder);
    if (valueName == L"ContinueNumbering") return state.continueNumbering ? L"on" : L"off";
    if (valueName == L"CountPerName") return state.countPerName ? L"on" : L"off";
    // A new setting needs its own line above: two records compared by an unlisted name both give
    // this mark and look equal.
    return L"?";
}

// Gives each test its own empty registry, its own folders and a record at the defaults, so no test
// sees what another one stored.
class PersistedSettingsTest : public ::testing::Test {
protected:
    PersistedSettingsTest() {
        fs.AddFolder(L"C:\\Windows");
        fs.AddFolder(L"C:\\Photos\\2023");
        fs.AddFolder(L"D:\\Work");
    }
    // Runs after every test of the fixture, so a path that forgets to close its key fails even
    // where the test itself looks only at values.
    void TearDown() override { EXPECT_EQ(registry.openKeys, 0) << "a key was left open"; }

    // Both folders start at the root of the drive holding the given Windows folder, here C:\.
    static RenameOptions Fresh() { return DefaultOptions(L"C:\\Windows"); }
    // The registry is a parameter because the table of bad values loads each case from a registry
    // of its own.
    void Load(RenameOptions& options, RegistryBackend& from) { LoadSettings(options, L"Tallix", from, fs); }
    void Save(const RenameOptions& options) { SaveSettings(options, L"Tallix", registry); }

    FakeRegistry registry;
    FakeFileSystem fs;
    RenameOptions state = Fresh();
};

// Loading from an empty registry must change nothing and create nothing. The save that follows
// must still write all 13 values, though none of them differs from its default.
TEST_F(PersistedSettingsTest, FirstStartKeepsTheDefaultsAndTheSaveWritesEveryValue) {
    Load(state, registry);
    for (const wchar_t* name : {L"SourcePath", L"TargetPath", L"CopyFiles", L"Extend", L"Filter", L"NamePrefix",
                                L"NameSuffix", L"NameCounter", L"CounterStart", L"CounterSteps", L"SortIndex",
                                L"ContinueNumbering", L"CountPerName"}) {
        EXPECT_EQ(FieldText(state, name), FieldText(Fresh(), name)) << name;
    }
    EXPECT_EQ(state.sourceDirectory, L"C:\\");
    EXPECT_EQ(registry.KeyCount(), 0u) << "loading must not create keys";

    Save(state);
    // Each entry is the key path, a bar and the value name. SortIndex follows the counter values
    // although it lies under Selection, so the order is that of the settings table and not grouped
    // by key.
    const std::vector<std::wstring> order = {
        L"Software\\Brevanta\\Tallix\\Selection|SourcePath", L"Software\\Brevanta\\Tallix\\Selection|TargetPath",
        L"Software\\Brevanta\\Tallix\\Selection|CopyFiles",  L"Software\\Brevanta\\Tallix\\Selection|Extend",
        L"Software\\Brevanta\\Tallix\\Selection|Filter",     L"Software\\Brevanta\\Tallix|NamePrefix",
        L"Software\\Brevanta\\Tallix|NameSuffix",            L"Software\\Brevanta\\Tallix|NameCounter",
        L"Software\\Brevanta\\Tallix|CounterStart",          L"Software\\Brevanta\\Tallix|CounterSteps",
        L"Software\\Brevanta\\Tallix\\Selection|SortIndex",
        L"Software\\Brevanta\\Tallix\\Selection|ContinueNumbering",
        L"Software\\Brevanta\\Tallix\\Selection|CountPerName",
    };
    // Comparing the whole list also catches a value written twice or one that does not belong.
    EXPECT_EQ(registry.writes, order);
    EXPECT_EQ(registry.TextAt(kSelection, L"SourcePath"), L"C:\\");
    EXPECT_EQ(registry.TextAt(kSelection, L"TargetPath"), L"C:\\");
    // Zero and positive numbers are stored unchanged, so these read the same as in the record.
    EXPECT_EQ(registry.DwordAt(kSelection, L"CopyFiles"), 1u);
    EXPECT_EQ(registry.TextAt(kSelection, L"Extend"), L"*.txt");
    EXPECT_EQ(registry.TextAt(kSelection, L"Filter"), L"*");
    EXPECT_EQ(registry.TextAt(kBase, L"NamePrefix"), L"Datei");
    EXPECT_EQ(registry.TextAt(kBase, L"NameSuffix"), L"22");
    EXPECT_EQ(registry.TextAt(kBase, L"NameCounter"), L"00");
    EXPECT_EQ(registry.DwordAt(kBase, L"CounterStart"), 1u);
    EXPECT_EQ(registry.DwordAt(kBase, L"CounterSteps"), 1u);
    EXPECT_EQ(registry.DwordAt(kSelection, L"SortIndex"), 1u);
    EXPECT_EQ(registry.DwordAt(kSelection, L"ContinueNumbering"), 0u);
    EXPECT_EQ(registry.DwordAt(kSelection, L"CountPerName"), 0u);
}

// Each stored value differs from its default, so a field the load skips cannot pass by keeping
// what it had. Both folders exist, so they come back uncorrected.
TEST_F(PersistedSettingsTest, LoadsEveryStoredValue) {
    registry.PutText(kSelection, L"SourcePath", L"C:\\Photos\\2023");
    registry.PutText(kSelection, L"TargetPath", L"D:\\Work");
    registry.PutDword(kSelection, L"CopyFiles", 0);
    registry.PutText(kSelection, L"Extend", L".jpg");
    registry.PutText(kSelection, L"Filter", L"IMG*");
    registry.PutText(kBase, L"NamePrefix", L"Urlaub_");
    registry.PutText(kBase, L"NameSuffix", L"");
    registry.PutText(kBase, L"NameCounter", L"0000");
    // Negative numbers are stored one lower, so -5 is kept as -6, which is 0xFFFFFFFA in 32 bits.
    registry.PutDword(kBase, L"CounterStart", 0xFFFFFFFA);  // -5
    registry.PutDword(kBase, L"CounterSteps", 10);
    registry.PutDword(kSelection, L"SortIndex", 3);
    registry.PutDword(kSelection, L"ContinueNumbering", 1);
    registry.PutDword(kSelection, L"CountPerName", 1);
    Load(state, registry);
    EXPECT_EQ(state.sourceDirectory, L"C:\\Photos\\2023");
    EXPECT_EQ(state.targetDirectory, L"D:\\Work");
    EXPECT_FALSE(state.copyFiles);
    EXPECT_EQ(state.fileType, L".jpg");
    EXPECT_EQ(state.filter, L"IMG*");
    EXPECT_EQ(state.beginText, L"Urlaub_");
    EXPECT_EQ(state.endText, L"");
    EXPECT_EQ(state.counterPattern, L"0000");
    EXPECT_EQ(state.counterStart, -5);
    EXPECT_EQ(state.counterStep, 10);
    EXPECT_EQ(state.sortOrder, kSortByDate);
    EXPECT_TRUE(state.continueNumbering);
    EXPECT_TRUE(state.countPerName);
}

// Saves a changed record and loads it over a fresh one, so both directions have to agree on names,
// types and number form. The two folders must exist in the fake file system, or the load would
// replace them and the comparison would fail.
TEST_F(PersistedSettingsTest, EverySettingSurvivesASaveAndALoad) {
    state.sourceDirectory = L"D:\\Work";
    state.targetDirectory = L"C:\\Photos";
    state.copyFiles = false;
    state.fileType = L".png";
    state.filter = L"Scan?";
    state.beginText = L"Bild ";
    state.endText = L"-final";
    state.counterPattern = L"00000";
    // The lowest 32-bit number, written as a difference because 2147483648 does not fit an int.
    // One lower wraps round to 0x7FFFFFFF, which the load turns back into this value.
    state.counterStart = -2147483647 - 1;
    state.counterStep = -3;
    state.sortOrder = kSortAlphanumeric;
    state.continueNumbering = true;
    state.countPerName = true;
    Save(state);

    RenameOptions loaded = Fresh();
    Load(loaded, registry);
    for (const wchar_t* name : {L"SourcePath", L"TargetPath", L"CopyFiles", L"Extend", L"Filter", L"NamePrefix",
                                L"NameSuffix", L"NameCounter", L"CounterStart", L"CounterSteps", L"SortIndex",
                                L"ContinueNumbering", L"CountPerName"})
        EXPECT_EQ(FieldText(loaded, name), FieldText(state, name)) << name;
}

// Stores one raw value per case, loads it over the defaults and compares that one field. A wrong
// type, a text too long for its field or a missing terminator leaves the default. A number of the
// right type is decoded whatever its size, and a flag is on only for exactly 1. The text limits
// are tried on both sides: a filter of 99 characters loads, one of 100 does not.
TEST_F(PersistedSettingsTest, BadStoredValuesLeaveTheDefaultOrLoadAsTheStoredFormSays) {
    struct Case {
        const char* what;
        const wchar_t* key;
        const wchar_t* name;
        std::uint32_t type;
        std::vector<unsigned char> bytes;
        std::wstring expected;
    };
    // Adds the terminator, which the lengths named in the cases do not count. The case without one
    // passes false to TextBytes itself.
    const auto text = [](std::wstring_view t) { return FakeRegistry::TextBytes(t); };
    // In the stored form 0xFFFFFFFE is -1 and 0xFFFFFFFF is 0, because negative values are raised
    // by one when read. A counter pattern of letters loads as it is, since zeros only is a rule of
    // the command line. Sort orders outside 1 to 4 are kept too.
    const Case cases[] = {
        {"filter of 99 characters", kSelection, L"Filter", kRegistryTypeText, text(std::wstring(99, L'f')),
         std::wstring(99, L'f')},
        {"filter of 100 characters", kSelection, L"Filter", kRegistryTypeText, text(std::wstring(100, L'f')), L"*"},
        {"file type of 255 characters", kSelection, L"Extend", kRegistryTypeText, text(std::wstring(255, L'e')),
         std::wstring(255, L'e')},
        {"file type of 256 characters", kSelection, L"Extend", kRegistryTypeText, text(std::wstring(256, L'e')),
         L"*.txt"},
        {"begin text of 100 characters", kBase, L"NamePrefix", kRegistryTypeText, text(std::wstring(100, L'b')),
         L"Datei"},
        {"end text of 100 characters", kBase, L"NameSuffix", kRegistryTypeText, text(std::wstring(100, L'e')), L"22"},
        {"counter pattern of 9 characters", kBase, L"NameCounter", kRegistryTypeText, text(L"000000000"),
         L"000000000"},
        {"counter pattern of 10 characters", kBase, L"NameCounter", kRegistryTypeText, text(L"0000000000"), L"00"},
        {"counter pattern of letters", kBase, L"NameCounter", kRegistryTypeText, text(L"abc"), L"abc"},
        {"begin text as REG_DWORD", kBase, L"NamePrefix", kRegistryTypeInteger, Dword(7), L"Datei"},
        {"end text as REG_EXPAND_SZ", kBase, L"NameSuffix", kTypeExpandText, text(L"x"), L"22"},
        {"end text without terminator", kBase, L"NameSuffix", kRegistryTypeText, FakeRegistry::TextBytes(L"x", false),
         L"22"},
        {"counter start as REG_SZ", kBase, L"CounterStart", kRegistryTypeText, text(L"5"), L"1"},
        {"counter start as REG_QWORD", kBase, L"CounterStart", kTypeQword, {5, 0, 0, 0, 0, 0, 0, 0}, L"1"},
        {"negative counter start", kBase, L"CounterStart", kRegistryTypeInteger, Dword(0xFFFFFFFA), L"-5"},
        {"counter step 0x7FFFFFFF", kBase, L"CounterSteps", kRegistryTypeInteger, Dword(0x7FFFFFFF), L"-2147483648"},
        {"counter step 0xFFFFFFFF", kBase, L"CounterSteps", kRegistryTypeInteger, Dword(0xFFFFFFFF), L"0"},
        {"copy 1", kSelection, L"CopyFiles", kRegistryTypeInteger, Dword(1), L"copy"},
        {"copy 0", kSelection, L"CopyFiles", kRegistryTypeInteger, Dword(0), L"move"},
        {"copy 2", kSelection, L"CopyFiles", kRegistryTypeInteger, Dword(2), L"move"},
        {"copy -1", kSelection, L"CopyFiles", kRegistryTypeInteger, Dword(0xFFFFFFFE), L"move"},
        {"copy as REG_SZ", kSelection, L"CopyFiles", kRegistryTypeText, text(L"0"), L"copy"},
        {"sort order 4", kSelection, L"SortIndex", kRegistryTypeInteger, Dword(4), L"4"},
        {"sort order 7", kSelection, L"SortIndex", kRegistryTypeInteger, Dword(7), L"7"},
        {"sort order 0", kSelection, L"SortIndex", kRegistryTypeInteger, Dword(0), L"0"},
        {"sort order -1", kSelection, L"SortIndex", kRegistryTypeInteger, Dword(0xFFFFFFFE), L"-1"},
        {"source as REG_DWORD", kSelection, L"SourcePath", kRegistryTypeInteger, Dword(0), L"C:\\"},
        {"continue 1", kSelection, L"ContinueNumbering", kRegistryTypeInteger, Dword(1), L"on"},
        {"continue 0", kSelection, L"ContinueNumbering", kRegistryTypeInteger, Dword(0), L"off"},
        {"continue 2", kSelection, L"ContinueNumbering", kRegistryTypeInteger, Dword(2), L"off"},
        {"continue -1", kSelection, L"ContinueNumbering", kRegistryTypeInteger, Dword(0xFFFFFFFE), L"off"},
        {"continue as REG_SZ", kSelection, L"ContinueNumbering", kRegistryTypeText, text(L"1"), L"off"},
        {"per name 1", kSelection, L"CountPerName", kRegistryTypeInteger, Dword(1), L"on"},
        {"per name 2", kSelection, L"CountPerName", kRegistryTypeInteger, Dword(2), L"off"},
        {"per name as REG_SZ", kSelection, L"CountPerName", kRegistryTypeText, text(L"1"), L"off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A registry for each case keeps an earlier value from deciding a later result. TearDown
        // looks only at the fixture's registry, so the open keys of this one are checked at the
        // end of the loop.
        FakeRegistry stored;
        stored.PutRaw(c.key, c.name, c.type, c.bytes);
        RenameOptions loaded = Fresh();
        Load(loaded, stored);
        EXPECT_EQ(FieldText(loaded, c.name), c.expected);
        EXPECT_EQ(stored.openKeys, 0);
    }
}

// The source is cut back two levels to the nearest folder that exists, while nothing remains of a
// path on a missing drive. The save then writes the corrected folders, so the paths stored before
// are lost even if the folders come back later.
TEST_F(PersistedSettingsTest, StoredDirectoriesThatNoLongerExistAreCorrectedAndSavedSo) {
    registry.PutText(kSelection, L"SourcePath", L"C:\\Photos\\2023\\Deleted\\Deeper");
    registry.PutText(kSelection, L"TargetPath", L"Q:\\Gone");  // a drive that is not there
    Load(state, registry);
    EXPECT_EQ(state.sourceDirectory, L"C:\\Photos\\2023");
    EXPECT_EQ(state.targetDirectory, L"");
    Save(state);
    EXPECT_EQ(registry.TextAt(kSelection, L"SourcePath"), L"C:\\Photos\\2023");
    EXPECT_EQ(registry.TextAt(kSelection, L"TargetPath"), L"");
}

// A given folder is corrected to the nearest existing one just as a stored folder is, but when
// nothing of it exists the present source stays. The overlong case is turned down as a whole
// although D:\Work, its beginning, exists. The target must not change in any case.
TEST_F(PersistedSettingsTest, AFolderGivenAtTheStartBecomesTheSourceAsAStoredOneWould) {
    const struct {
        std::wstring given;
        const wchar_t* source;
    } cases[] = {
        {L"D:\\Work", L"D:\\Work"},
        {L"C:\\Photos\\2023\\gone\\deeper", L"C:\\Photos\\2023"},
        // Nothing of it exists, or it is longer than the field: the source stays.
        {L"Q:\\Nowhere", L"C:\\Windows"},
        {L"D:\\Work\\" + std::wstring(kDirectoryCapacity, L'x'), L"C:\\Windows"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::PrintToString(row.given));
        RenameOptions options = Fresh();
        // Differs from the default C:\, so a source that was kept can be told from one reset to
        // the default.
        options.sourceDirectory = L"C:\\Windows";
        TakeSourceFolder(options, row.given, fs);
        EXPECT_EQ(options.sourceDirectory, row.source);
        EXPECT_EQ(options.targetDirectory, Fresh().targetDirectory);
    }
}

// A save writes what the record holds, not what was read. The flag's 2 loads as off and is saved
// as 0, so the odd value is lost. The sort order 7 stays a plain number and survives, and
// 0xFFFFFFFE loads as -1 and is stored as 0xFFFFFFFE again.
TEST_F(PersistedSettingsTest, OddStoredNumbersAreSavedBackAsTheRecordHoldsThem) {
    registry.PutDword(kSelection, L"CopyFiles", 2);
    registry.PutDword(kSelection, L"SortIndex", 7);
    registry.PutDword(kBase, L"CounterStart", 0xFFFFFFFE);
    Load(state, registry);
    Save(state);
    EXPECT_EQ(registry.DwordAt(kSelection, L"CopyFiles"), 0u);
    EXPECT_EQ(registry.DwordAt(kSelection, L"SortIndex"), 7u);
    EXPECT_EQ(registry.DwordAt(kBase, L"CounterStart"), 0xFFFFFFFEu);
}

// A section that cannot be opened costs only its own values: Filter falls back to its default
// while NamePrefix still loads from the base key. Neither the load nor the save reports anything
// to the caller.
TEST_F(PersistedSettingsTest, KeysThatCannotBeReachedPassSilently) {
    registry.PutText(kSelection, L"Filter", L"stored");
    registry.PutText(kBase, L"NamePrefix", L"stored");
    // The fake keeps its failing keys by folded path, so the path has to be folded before it goes
    // in.
    registry.failOpen.insert(FakeRegistry::Fold(kSelection));
    Load(state, registry);
    EXPECT_EQ(state.filter, L"*");
    EXPECT_EQ(state.beginText, L"stored");

    // The section can be neither opened nor created: its values keep what
    // they held, the base key still takes its own.
    registry.failCreate.insert(FakeRegistry::Fold(kSelection));
    state.beginText = L"new";
    Save(state);
    // Looks at the fake's contents directly, so the refused open does not stand in the way of this
    // check.
    EXPECT_EQ(registry.TextAt(kSelection, L"Filter"), L"stored");
    EXPECT_EQ(registry.TextAt(kBase, L"NamePrefix"), L"new");
}

// The application name alone picks the key below Software\Brevanta. The second check makes sure
// nothing is written under Tallix as well.
TEST_F(PersistedSettingsTest, UsesTheRegistryNameItIsGiven) {
    SaveSettings(state, L"Other", registry);
    EXPECT_EQ(registry.TextAt(L"Software\\Brevanta\\Other", L"NamePrefix"), L"Datei");
    EXPECT_FALSE(registry.HasKey(kBase));
}

// The root is the text up to and including the first backslash: D:\WINNT\x gives D:\, and a server
// path gives a single backslash. A text without a backslash is taken whole, as Windows shows.
TEST(DefaultOptions, BothDirectoriesStartAtTheWindowsDrive) {
    struct Case {
        const wchar_t* windows;
        const wchar_t* root;
    };
    const Case cases[] = {{L"C:\\Windows", L"C:\\"}, {L"D:\\WINNT\\x", L"D:\\"}, {L"\\\\server\\share", L"\\"}, {L"", L""}, {L"Windows", L"Windows"}};
    for (const Case& c : cases) {
        const RenameOptions options = DefaultOptions(c.windows);
        EXPECT_EQ(options.sourceDirectory, c.root);
        EXPECT_EQ(options.targetDirectory, c.root);
        // The remaining defaults must be the same for every Windows folder and match those in the
        // settings table.
        EXPECT_EQ(options.fileType, L"*.txt");
        EXPECT_EQ(options.filter, L"*");
        EXPECT_EQ(options.beginText, L"Datei");
        EXPECT_EQ(options.endText, L"22");
        EXPECT_EQ(options.counterPattern, L"00");
        EXPECT_EQ(options.counterStart, 1);
        EXPECT_EQ(options.counterStep, 1);
        EXPECT_EQ(options.sortOrder, kSortNumeric);
        EXPECT_TRUE(options.copyFiles);
    }
}

}  // namespace
