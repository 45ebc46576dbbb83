/*
 * Runs the settings code and RegistryStore against the real Windows registry. Save and Load go
 * through the application's settings functions, while ReadRawValue and WriteRawValue bypass them,
 * so tests can check the stored bytes and plant values of the wrong type or length. Values are
 * split between a base key and its Selection subkey. The fixture's tests work under kTestName, and
 * the last test uses the name Tallix.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/ScopedRegistryKey_win.h"
#include "app/PersistedSettings.h"
#include "base/ScopedHandle_win.h"
#include "fs/FileSystem_win.h"
#include "settings/RegistryBackend_win.h"
#include "settings/RegistryStore.h"
#include "tests/support/ScratchFolder_win.h"

namespace {

constexpr wchar_t kTestName[] = L"TallixRegistryTest";

// Gives the bytes of a REG_SZ as the registry holds them: two per character on Windows, then the
// zero terminator, so "abc" becomes 8 bytes. The result is a copy and outlives the local string.
std::vector<unsigned char> TextBytes(std::wstring_view text, bool terminated = true) {
    std::wstring data(text);
    if (terminated) data.push_back(L'\0');
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    return {bytes, bytes + data.size() * sizeof(wchar_t)};
}

// The bytes are in memory order, which is little-endian on Windows and so matches REG_DWORD: 5
// becomes 05 00 00 00.
std::vector<unsigned char> DwordBytes(DWORD value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    return {bytes, bytes + sizeof value};
}

void Load(RenameOptions& options, std::wstring_view name = kTestName) {
    LoadSettings(options, name, PlatformRegistry(), PlatformFileSystem());
}

void Save(const RenameOptions& options, std::wstring_view name = kTestName) { SaveSettings(options, name, PlatformRegistry()); }

// The first-start test looks up every name here. A new setting has to be added to this list and,
// when it is stored under the Selection subkey, to InSelection as well.
const wchar_t* const kEveryValue[] = {L"SourcePath", L"TargetPath", L"CopyFiles",    L"Extend",
                                      L"Filter",     L"NamePrefix", L"NameSuffix",   L"NameCounter",
                                      L"CounterStart", L"CounterSteps", L"SortIndex"};

bool InSelection(const wchar_t* name) {
    const std::wstring_view n(name);
    return n == L"SourcePath" || n == L"TargetPath" || n == L"CopyFiles" || n == L"Extend" || n == L"Filter" ||
           n == L"SortIndex";
}

// GoogleTest builds a new fixture for each test, so each one gets its own ScopedRegistryKey, built
// before SetUp and destroyed after the body.
class RealRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(key.IsReady()); }

    ScopedRegistryKey key{kTestName};
};

TEST_F(RealRegistryTest, EverySettingMakesTheRoundTrip) {
    // The directories must exist, since loading swaps a stored directory that is gone for an
    // existing one above it, and the comparison below would fail.
    ScratchFolder scratch;
    const std::wstring source = scratch.MakeDir(L"Quelle");
    const std::wstring target = scratch.MakeDir(L"Ziel");
    RenameOptions saved = DefaultOptions(L"C:\\Windows");
    saved.sourceDirectory = source;
    saved.targetDirectory = target;
    saved.copyFiles = false;
    saved.fileType = L".jpg";
    saved.filter = L"IMG_*";
    saved.beginText = L"Urlaub ";
    saved.endText = L"_x";
    saved.counterPattern = L"0000";
    saved.counterStart = -20;
    saved.counterStep = 2147483646;
    saved.sortOrder = kSortByDate;
    Save(saved);

    // Starts from defaults again, so a match has to come from the registry. copyFiles, for
    // instance, is true by default and must turn false.
    RenameOptions loaded = DefaultOptions(L"C:\\Windows");
    Load(loaded);
    EXPECT_EQ(loaded.sourceDirectory, source);
    EXPECT_EQ(loaded.targetDirectory, target);
    EXPECT_FALSE(loaded.copyFiles);
    EXPECT_EQ(loaded.fileType, L".jpg");
    EXPECT_EQ(loaded.filter, L"IMG_*");
    EXPECT_EQ(loaded.beginText, L"Urlaub ");
    EXPECT_EQ(loaded.endText, L"_x");
    EXPECT_EQ(loaded.counterPattern, L"0000");
    EXPECT_EQ(loaded.counterStart, -20);
    EXPECT_EQ(loaded.counterStep, 2147483646);
    EXPECT_EQ(loaded.sortOrder, kSortByDate);

    // What another tool sees: texts with their terminator, integers in the stored form.
    const RawValue prefix = ReadRawValue(key.Path(), L"NamePrefix");
    EXPECT_EQ(prefix.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(prefix.bytes, TextBytes(L"Urlaub "));
    const RawValue start = ReadRawValue(key.Path(), L"CounterStart");
    EXPECT_EQ(start.type, static_cast<DWORD>(REG_DWORD));
    // Integers are stored one lower than their value: -20 - 1 = -21, which is 0xFFFFFFEB as a
    // DWORD.
    EXPECT_EQ(start.bytes, DwordBytes(0xFFFFFFEB));
    // Here false is stored as plain 0; the integer form of 0 would be 0xFFFFFFFF.
    EXPECT_EQ(ReadRawValue(key.Path(L"Selection"), L"CopyFiles").bytes, DwordBytes(0));
}

TEST_F(RealRegistryTest, FirstStartReadsDefaultsAndTheSaveWritesEveryValue) {
    RenameOptions options = DefaultOptions(L"C:\\windows");
    Load(options);
    EXPECT_EQ(options.sourceDirectory, L"C:\\");
    EXPECT_EQ(options.filter, L"*");
    EXPECT_EQ(options.counterStart, 1);
    EXPECT_TRUE(options.copyFiles);
    EXPECT_FALSE(KeyExists(key.Path())) << "loading must not create the key";

    Save(options);
    for (const wchar_t* name : kEveryValue) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        const RawValue value = ReadRawValue(key.Path(InSelection(name) ? L"Selection" : L""), name);
        EXPECT_TRUE(value.found);
    }
    EXPECT_EQ(ReadRawValue(key.Path(L"Selection"), L"Extend").bytes, TextBytes(L"*.txt"));
}

TEST_F(RealRegistryTest, StoredDirectoriesThatNoLongerExistAreCorrected) {
    ScratchFolder scratch;
    const std::wstring kept = scratch.MakeDir(L"kept");
    // Two levels are missing, so the correction has to climb twice, from deeper past deleted, to
    // reach kept.
    const std::wstring gone = kept + L"\\deleted\\deeper";
    const std::vector<unsigned char> bytes = TextBytes(gone);
    ASSERT_EQ(WriteRawValue(key.Path(L"Selection"), L"SourcePath", REG_SZ, bytes.data(), bytes.size()), ERROR_SUCCESS);
    RenameOptions options = DefaultOptions(L"C:\\Windows");
    Load(options);
    EXPECT_EQ(options.sourceDirectory, kept);
}

TEST_F(RealRegistryTest, RawBadValuesReadAsTheDefault) {
    struct Case {
        const char* what;
        const wchar_t* name;
        DWORD type;
        std::vector<unsigned char> bytes;
        std::wstring expectedText;  // for the text reads
        std::int32_t expectedInt;   // for the integer reads
        // Bytes at the end of `bytes` that are not written. The platform adds
        // a terminator of its own when a zero follows the data it is given.
        DWORD unwritten = 0;
    };
    // With its terminator the longest accepted text fills 260 characters, or 520 bytes; one more
    // character makes the read fall back to the default.
    const std::wstring longest(259, L'a');
    const std::wstring tooLong(260, L'b');
    std::vector<unsigned char> odd = TextBytes(L"abc");
    odd.push_back(0);
    // Number rows show the stored form undone by adding 1: 0xFFFFFFFF reads as 0, and 0x7FFFFFFF
    // wraps to the lowest int. Rows with the wrong type or size expect the default, 42 or deflt.
    // The row without terminator hands over 6 of its 10 bytes, so the letter d follows the data
    // and not a zero.
    const Case cases[] = {
        {"text of 259 characters", L"Text", REG_SZ, TextBytes(longest), longest, 0},
        {"text of 260 characters", L"Text", REG_SZ, TextBytes(tooLong), L"deflt", 0},
        {"text without terminator", L"Text", REG_SZ, TextBytes(L"abcd"), L"deflt", 0, 2 * sizeof(wchar_t)},
        {"text of an odd byte count", L"Text", REG_SZ, odd, L"deflt", 0},
        {"empty REG_SZ without any byte", L"Text", REG_SZ, {}, L"deflt", 0},
        {"REG_EXPAND_SZ", L"Text", REG_EXPAND_SZ, TextBytes(L"%TEMP%"), L"deflt", 0},
        {"REG_MULTI_SZ", L"Text", REG_MULTI_SZ, TextBytes(std::wstring(L"a\0", 2)), L"deflt", 0},
        {"REG_BINARY text", L"Text", REG_BINARY, TextBytes(L"abc"), L"deflt", 0},
        {"REG_DWORD for a text", L"Text", REG_DWORD, DwordBytes(5), L"deflt", 0},
        {"0xFFFFFFFF", L"Number", REG_DWORD, DwordBytes(0xFFFFFFFF), L"", 0},
        {"0x7FFFFFFF", L"Number", REG_DWORD, DwordBytes(0x7FFFFFFF), L"", -2147483647 - 1},
        {"0xFFFFFFFE", L"Number", REG_DWORD, DwordBytes(0xFFFFFFFE), L"", -1},
        {"REG_QWORD", L"Number", REG_QWORD, {5, 0, 0, 0, 0, 0, 0, 0}, L"", 42},
        {"REG_DWORD of two bytes", L"Number", REG_DWORD, {5, 0}, L"", 42},
        {"REG_BINARY number", L"Number", REG_BINARY, DwordBytes(5), L"", 42},
        {"REG_SZ for a number", L"Number", REG_SZ, TextBytes(L"5"), L"", 42},
    };
    RegistryStore store(PlatformRegistry());
    store.InitStore(kTestName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(WriteRawValue(key.Path(L"Selection"), c.name, c.type, c.bytes.data(), c.bytes.size() - c.unwritten),
                  ERROR_SUCCESS);
        // Confirms that the registry kept exactly the length given, so that the read below is
        // tested on the intended data.
        EXPECT_EQ(ReadRawValue(key.Path(L"Selection"), c.name).bytes.size(), c.bytes.size() - c.unwritten);
        if (std::wstring_view(c.name) == L"Text")
            EXPECT_EQ(store.ReadText(L"Selection", c.name, L"deflt"), c.expectedText);
        else
            EXPECT_EQ(store.ReadInt(L"Selection", c.name, 42), c.expectedInt);
    }
}

TEST_F(RealRegistryTest, StoreWritesTheBaseKeyAndASectionInOneStep) {
    RegistryStore store(PlatformRegistry());
    store.InitStore(kTestName);
    // Nothing is stored here yet. This default comes back as the lowest int, not unchanged as 42
    // does in the table above.
    EXPECT_EQ(store.ReadInt(L"position", L"left", 2147483647), -2147483647 - 1);
    EXPECT_EQ(store.WriteInt(L"position", L"left", -20), 0);
    EXPECT_EQ(store.ReadInt(L"position", L"left", 0), -20);
    EXPECT_EQ(store.WriteText(L"", L"NamePrefix", L""), 0);
    // An empty text is stored as a lone terminator of 2 bytes. It reads back as empty, while a
    // REG_SZ with no bytes gives the default.
    EXPECT_EQ(ReadRawValue(key.Path(), L"NamePrefix").bytes, TextBytes(L""));
    EXPECT_EQ(store.ReadText(L"", L"NamePrefix", L"deflt"), L"");
}

// A volatile key can hold no lasting subkey, so the section below it can
// neither be opened nor created.
TEST_F(RealRegistryTest, AKeyThatCannotBeCreatedGivesTwoAndWritesNothing) {
    RegKey parent;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.Path().c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, parent.Receive(), nullptr),
              ERROR_SUCCESS);
    // A volatile key outlives its handle, so closing it here leaves the key in place for the store
    // to open.
    parent.Reset();
    RegistryStore store(PlatformRegistry());
    store.InitStore(kTestName);
    EXPECT_EQ(store.WriteText(L"Selection", L"Filter", L"*"), 2);
    EXPECT_EQ(store.WriteInt(L"Selection", L"SortIndex", 3), 2);
    EXPECT_FALSE(KeyExists(key.Path(L"Selection")));
    EXPECT_EQ(store.ReadText(L"Selection", L"Filter", L"deflt"), L"deflt");
    // The volatile key itself still takes values.
    EXPECT_EQ(store.WriteInt(L"", L"CounterStart", 4), 0);
}

// The program stores under its class name, in its real key, which is kept
// aside meanwhile.
TEST(ProgramKeyTest, TheClassNameNamesTheProgramsKey) {
    ScopedRegistryKey real(L"Tallix");
    ASSERT_TRUE(real.IsReady());
    RenameOptions options = DefaultOptions(L"C:\\Windows");
    options.beginText = L"Echt";
    Save(options, L"Tallix");
    EXPECT_EQ(ReadRawValue(real.Path(), L"NamePrefix").bytes, TextBytes(L"Echt"));
}

}  // namespace
