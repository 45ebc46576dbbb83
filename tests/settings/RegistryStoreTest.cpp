/*
 * Checks how settings travel between the program's values and the raw registry data. The
 * conversion of integers is tested alone first, then RegistryStore over a FakeRegistry, where
 * tests plant raw values, inject failures and read back bytes, access masks and write order. The
 * last tests go one level higher and save and load a window size through the same fake. Store
 * writes answer with a number, 0 for success, while reads have no error result and fall back to
 * the caller's default.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FakeRegistry.h"
#include "settings/PlacementStore.h"
#include "settings/RegistryStore.h"
#include "settings/StoredInt.h"

namespace {

constexpr wchar_t kBase[] = L"Software\\Brevanta\\Tallix";
constexpr wchar_t kSelection[] = L"Software\\Brevanta\\Tallix\\Selection";

constexpr std::uint32_t kTypeExpandText = 2;  // REG_EXPAND_SZ
constexpr std::uint32_t kTypeBinary = 3;      // REG_BINARY
constexpr std::uint32_t kTypeMultiText = 7;   // REG_MULTI_SZ
constexpr std::uint32_t kTypeQword = 11;      // REG_QWORD

std::vector<unsigned char> Bytes(std::initializer_list<unsigned char> list) { return list; }

// Adds half a wide character, so the byte count is no longer a multiple of the character size.
std::vector<unsigned char> WithExtraByte(std::vector<unsigned char> bytes) {
    bytes.push_back(0);
    return bytes;
}

// Zero and positive values are stored unchanged, negative ones as the value minus one: -20 becomes
// -21, which is 0xFFFFFFEB. For the lowest integer the subtraction wraps to 0x7FFFFFFF, the
// pattern 2147483647 already has, and reading settles on the negative one. Data already stored
// depends on this form, so both directions must stay as the table has them.
TEST(StoredInt, KeepsTheFormOfEarlierVersions) {
    struct Case {
        std::int32_t value;
        std::uint32_t stored;
        std::int32_t readBack;
    };
    // The lowest integer is spelled -2147483647 - 1 because the literal 2147483648 does not fit in
    // an int.
    const Case cases[] = {
        {0, 0, 0},
        {1, 1, 1},
        {2147483646, 0x7FFFFFFE, 2147483646},
        {2147483647, 0x7FFFFFFF, -2147483647 - 1},  // the one value that does not come back
        {-1, 0xFFFFFFFE, -1},
        {-20, 0xFFFFFFEB, -20},
        {-2147483647, 0x80000000, -2147483647},
        {-2147483647 - 1, 0x7FFFFFFF, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ToStoredInt(c.value), c.stored);
        EXPECT_EQ(FromStoredInt(c.stored), c.readBack);
    }
    // Written by another tool: the form has no value of its own for this one.
    EXPECT_EQ(FromStoredInt(0xFFFFFFFF), 0);
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest() { store.InitStore(L"Tallix"); }
    // Runs after every test of the fixture, so each one also proves that the store closes what it
    // opened, on its failing paths too.
    void TearDown() override { EXPECT_EQ(registry.openKeys, 0) << "a key was left open"; }

    // Must stay declared before store, which is constructed from a reference to it.
    FakeRegistry registry;
    RegistryStore store{registry};
};

// An empty section means the base key itself, and an empty store name leaves out the last level of
// the path, in both cases without a trailing backslash.
TEST_F(StoreTest, AddressesTheBaseKeyAndItsSections) {
    EXPECT_EQ(store.WriteInt(L"", L"CounterStart", 1), 0);
    EXPECT_EQ(store.WriteInt(L"Selection", L"SortIndex", 1), 0);
    EXPECT_EQ(store.WriteInt(L"position", L"left", 1), 0);
    RegistryStore unnamed(registry);
    unnamed.InitStore(L"");
    EXPECT_EQ(unnamed.WriteText(L"", L"x", L"y"), 0);
    const std::vector<std::wstring> expected = {
        L"Software\\Brevanta\\Tallix|CounterStart",
        L"Software\\Brevanta\\Tallix\\Selection|SortIndex",
        L"Software\\Brevanta\\Tallix\\position|left",
        L"Software\\Brevanta|x",
    };
    EXPECT_EQ(registry.writes, expected);
}

TEST_F(StoreTest, OpensWithTheViewFlagAndCreatesWithoutIt) {
    store.ReadText(L"", L"missing", L"");  // no key yet: the open fails
    EXPECT_EQ(store.WriteText(L"Selection", L"Filter", L"*"), 0);
    // One open comes from the read and one from the write, which tries to open the key before it
    // creates it. The assertion stops the test here if either is missing, since the next lines
    // index the list.
    ASSERT_EQ(registry.openAccess.size(), 2u);
    EXPECT_EQ(registry.openAccess[0], 0x2000200u);  // MAXIMUM_ALLOWED | KEY_WOW64_32KEY
    EXPECT_EQ(registry.openAccess[1], 0xF023Fu);    // KEY_ALL_ACCESS | KEY_WOW64_32KEY
    EXPECT_EQ(registry.createAccess, std::vector<std::uint32_t>{0xF003Fu});
    // The first write makes the base key and the section in one step.
    EXPECT_TRUE(registry.HasKey(kBase));
    EXPECT_TRUE(registry.HasKey(kSelection));
}

TEST_F(StoreTest, WritesTextsWithTheirTerminatorAndIntegersInStoredForm) {
    EXPECT_EQ(store.WriteText(L"", L"NamePrefix", L"Datei"), 0);
    EXPECT_EQ(store.WriteText(L"", L"Empty", L""), 0);
    EXPECT_EQ(store.WriteInt(L"", L"CounterStart", -1), 0);
    const FakeValue* text = registry.Find(kBase, L"NamePrefix");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->type, kRegistryTypeText);
    EXPECT_EQ(text->bytes, FakeRegistry::TextBytes(L"Datei"));
    // An empty text is stored as a lone terminator, not as zero bytes; a text value with no bytes
    // would read back as the default.
    EXPECT_EQ(registry.Find(kBase, L"Empty")->bytes, FakeRegistry::TextBytes(L""));
    EXPECT_EQ(registry.DwordAt(kBase, L"CounterStart"), 0xFFFFFFFEu);
    EXPECT_EQ(store.ReadInt(L"", L"CounterStart", 7), -1);
    EXPECT_EQ(store.ReadText(L"", L"NamePrefix", L"x"), L"Datei");
}

// The default takes the same way through the stored form as a real value, so 2147483647 comes back
// as the lowest integer even though nothing is stored. -5 becomes -6 and then -5 again. Text
// defaults come back as given.
TEST_F(StoreTest, ReadsAnIntegerDefaultThroughTheStoredForm) {
    EXPECT_EQ(store.ReadInt(L"", L"missing", 2147483647), -2147483647 - 1);
    EXPECT_EQ(store.ReadInt(L"", L"missing", -5), -5);
    EXPECT_EQ(store.ReadText(L"Selection", L"missing", L"deflt"), L"deflt");
}

TEST_F(StoreTest, ReadsTextsOnlyWhenWholeAndTerminated) {
    // With its terminator this text fills 260 characters, the most a read accepts. One more
    // character gives the default rather than a shortened text, with or without a terminator.
    const std::wstring longest(259, L'a');
    const std::wstring tooLong(260, L'b');
    struct Case {
        const char* what;
        std::uint32_t type;
        std::vector<unsigned char> bytes;
        std::wstring expected;
    };
    // Rows with a zero inside pass an explicit length, because a wstring built from the bare
    // literal would stop at that zero.
    const Case cases[] = {
        {"plain text", kRegistryTypeText, FakeRegistry::TextBytes(L"abc"), L"abc"},
        {"empty text", kRegistryTypeText, FakeRegistry::TextBytes(L""), L""},
        {"259 characters", kRegistryTypeText, FakeRegistry::TextBytes(longest), longest},
        {"text ends at its first zero", kRegistryTypeText, FakeRegistry::TextBytes(std::wstring(L"ab\0cd", 5)), L"ab"},
        {"260 characters", kRegistryTypeText, FakeRegistry::TextBytes(tooLong), L"deflt"},
        {"260 characters, no terminator", kRegistryTypeText, FakeRegistry::TextBytes(tooLong, false), L"deflt"},
        {"no terminator", kRegistryTypeText, FakeRegistry::TextBytes(L"abc", false), L"deflt"},
        {"odd byte count", kRegistryTypeText, WithExtraByte(FakeRegistry::TextBytes(L"abc")), L"deflt"},
        {"no bytes at all", kRegistryTypeText, {}, L"deflt"},
        {"REG_EXPAND_SZ", kTypeExpandText, FakeRegistry::TextBytes(L"%TEMP%"), L"deflt"},
        {"REG_MULTI_SZ", kTypeMultiText, FakeRegistry::TextBytes(std::wstring(L"a\0", 2)), L"deflt"},
        {"REG_BINARY", kTypeBinary, FakeRegistry::TextBytes(L"abc"), L"deflt"},
        {"REG_DWORD", kRegistryTypeInteger, Bytes({1, 0, 0, 0}), L"deflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces type and bytes of the same value on each pass, so nothing from the previous row
        // remains.
        registry.PutRaw(kSelection, L"Filter", c.type, c.bytes);
        EXPECT_EQ(store.ReadText(L"Selection", L"Filter", L"deflt"), c.expected);
    }
}

TEST_F(StoreTest, ReadsIntegersOnlyFromFourByteDwords) {
    struct Case {
        const char* what;
        std::uint32_t type;
        std::vector<unsigned char> bytes;
        std::int32_t expected;
    };
    // Bytes are listed lowest first, so FE FF FF FF is 0xFFFFFFFE and reads as -1. The default 42
    // appears in every row whose type or size is wrong: a REG_BINARY of four bytes fails on its
    // type, a REG_DWORD of two on its size.
    const Case cases[] = {
        {"5", kRegistryTypeInteger, Bytes({5, 0, 0, 0}), 5},
        {"0xFFFFFFFF", kRegistryTypeInteger, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), 0},
        {"0xFFFFFFFE", kRegistryTypeInteger, Bytes({0xFE, 0xFF, 0xFF, 0xFF}), -1},
        {"0x7FFFFFFF", kRegistryTypeInteger, Bytes({0xFF, 0xFF, 0xFF, 0x7F}), -2147483647 - 1},
        {"0x80000000", kRegistryTypeInteger, Bytes({0, 0, 0, 0x80}), -2147483647},
        {"two bytes", kRegistryTypeInteger, Bytes({5, 0}), 42},
        {"eight bytes", kRegistryTypeInteger, Bytes({5, 0, 0, 0, 0, 0, 0, 0}), 42},
        {"REG_QWORD", kTypeQword, Bytes({5, 0, 0, 0, 0, 0, 0, 0}), 42},
        {"REG_BINARY", kTypeBinary, Bytes({5, 0, 0, 0}), 42},
        {"REG_SZ", kRegistryTypeText, FakeRegistry::TextBytes(L"5"), 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registry.PutRaw(kBase, L"CounterStart", c.type, c.bytes);
        EXPECT_EQ(store.ReadInt(L"", L"CounterStart", 42), c.expected);
    }
}

TEST_F(StoreTest, ReadsDefaultsWhenTheKeyDoesNotOpen) {
    // Both values really exist, so a default can only come from the failed open. The key has to
    // exist as well, or the fake would report it as not found instead of failing.
    registry.PutText(kSelection, L"Filter", L"stored");
    registry.PutDword(kSelection, L"SortIndex", 3);
    registry.failOpen.insert(FakeRegistry::Fold(kSelection));
    EXPECT_EQ(store.ReadText(L"Selection", L"Filter", L"deflt"), L"deflt");
    EXPECT_EQ(store.ReadInt(L"Selection", L"SortIndex", 1), 1);
}

TEST_F(StoreTest, ReportsEachWayAWriteCanEnd) {
    struct Case {
        const char* what;
        bool keyExists;
        bool openFails;
        bool createFails;
        bool setFails;
        bool closeFails;
        int expected;
        bool written;
    };
    // The result tells where a write stopped: 1 when setting the value fails in a key just
    // created, 3 when it fails in one that was opened, 2 when there was no key to write to. 5
    // means the close failed after the value was stored, so a result other than 0 does not prove
    // that nothing was written. Any failed open, not only a missing key, leads on to creation.
    const Case cases[] = {
        {"opened and written", true, false, false, false, false, 0, true},
        {"created and written", false, false, false, false, false, 0, true},
        {"created when the open fails", true, true, false, false, false, 0, true},
        {"created, write fails", false, false, false, true, false, 1, false},
        {"neither opened nor created", false, false, true, false, false, 2, false},
        {"opened, write fails", true, false, false, true, false, 3, false},
        {"written, close fails", true, false, false, false, true, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRegistry fake;
        // Makes the key through a different value, so that finding Filter afterwards shows the
        // write itself took place.
        if (c.keyExists) fake.PutText(kSelection, L"Other", L"x");
        if (c.openFails) fake.failOpen.insert(FakeRegistry::Fold(kSelection));
        if (c.createFails) fake.failCreate.insert(FakeRegistry::Fold(kSelection));
        if (c.setFails) fake.failSet.insert(L"Filter");
        fake.failClose = c.closeFails;
        RegistryStore writer(fake);
        writer.InitStore(L"Tallix");
        EXPECT_EQ(writer.WriteText(L"Selection", L"Filter", L"*.jpg"), c.expected);
        EXPECT_EQ(fake.Find(kSelection, L"Filter") != nullptr, c.written);
        EXPECT_EQ(fake.openKeys, 0);
    }
}

TEST_F(StoreTest, AKeyThatCannotBeCreatedLeavesTheRegistryUntouched) {
    registry.failCreate.insert(FakeRegistry::Fold(kSelection));
    EXPECT_EQ(store.WriteInt(L"Selection", L"SortIndex", 2), 2);
    EXPECT_EQ(store.WriteText(L"Selection", L"Filter", L"*"), 2);
    // Not even the base key appears: the section is asked for in a single creation, never parent
    // first.
    EXPECT_EQ(registry.KeyCount(), 0u);
    EXPECT_TRUE(registry.writes.empty());
}

TEST_F(StoreTest, APathBeyondItsCapacityTouchesNothing) {
    // Together with the base path and a backslash this makes 275 characters. Writes then give 2,
    // the same result as for a key that can be neither opened nor created, and reads give the
    // default; the empty access list shows that no open was attempted.
    const std::wstring section(250, L's');
    EXPECT_EQ(store.WriteText(section, L"Filter", L"*"), 2);
    EXPECT_EQ(store.WriteInt(section, L"SortIndex", 2), 2);
    EXPECT_EQ(store.ReadText(section, L"Filter", L"deflt"), L"deflt");
    EXPECT_EQ(store.ReadInt(section, L"SortIndex", 9), 9);
    EXPECT_EQ(registry.KeyCount(), 0u);
    EXPECT_TRUE(registry.openAccess.empty());
}

}  // namespace

// Width and height are judged separately and the limits are inclusive. A width of 299 under the
// minimum of 300 turns into the default 400 while the height 500 beside it is kept; a bad value is
// replaced by the default, not moved to the nearest limit.
TEST(ComparisonSize, StoredValuesInsideTheLimitsComeBackOthersGiveTheDefault) {
    struct Case {
        const char* what;
        // No value here means that side is never written, which differs from a stored number
        // outside the limits, though both end in the default.
        std::optional<std::int32_t> width;
        std::optional<std::int32_t> height;
        WindowSize expected;
    };
    const WindowSize defaults{400, 300};
    const WindowSize minimum{300, 200};
    const WindowSize maximum{1600, 1200};
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, defaults},
        {"both stored", 700, 500, {700, 500}},
        {"the limits themselves", 300, 1200, {300, 1200}},
        {"too small a width", 299, 500, {400, 500}},
        {"taller than the screen", 700, 1201, {700, 300}},
        {"negative", -5, -5, defaults},
        {"only the width", 900, std::nullopt, {900, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRegistry registry;
        RegistryStore store(registry);
        store.InitStore(L"Tallix");
        // Written through the store so that the numbers take the stored form the loader reads; -5
        // arrives as -5 and is refused for being below the minimum.
        if (c.width) store.WriteInt(L"position", L"ComparisonWidth", *c.width);
        if (c.height) store.WriteInt(L"position", L"ComparisonHeight", *c.height);
        const WindowSize size = LoadComparisonSize(registry, L"Tallix", defaults, minimum, maximum);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
    }
}

TEST(ComparisonSize, ASavedSizeIsReadBack) {
    FakeRegistry registry;
    // 812 and 644 lie inside the limits and differ from the defaults, so getting them back shows
    // they were really stored. This test has no fixture, hence its own check for open keys at the
    // end.
    SaveComparisonSize(registry, L"Tallix", {812, 644});
    const WindowSize size = LoadComparisonSize(registry, L"Tallix", {400, 300}, {300, 200}, {1600, 1200});
    EXPECT_EQ(size.width, 812);
    EXPECT_EQ(size.height, 644);
    EXPECT_EQ(registry.openKeys, 0);
}
