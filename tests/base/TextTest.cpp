/*
 * Checks the text helpers with tables of cases, each row pairing an input with its exact result.
 * Formatting and FixedText are held to a capacity that counts the terminator, and rows lie on both
 * sides of that limit, so a text comes out whole, cut or refused, but terminated. The later tests
 * cover folding, extensions and the filling of %s places in translated sentences, where values go
 * in unchanged and the count picks singular or plural.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

TEST(FormatText, FormatsNumbersAndTextsWithinCapacity) {
    struct Case {
        const wchar_t* format;
        long long number;
        const wchar_t* text;
        std::size_t capacity;
        const wchar_t* expected;
        bool complete;
    };
    // Capacity counts the terminator: -2147483648 has 11 characters and needs 12, while capacity
    // 10 keeps the first nine, -21474836, and reports false.
    const Case cases[] = {
        {L"%d", -5, nullptr, 10, L"-5", true},
        {L"%d", -2147483648LL, nullptr, 12, L"-2147483648", true},
        {L"%d", -2147483648LL, nullptr, 10, L"-21474836", false},  // cut, still terminated
        {L"%02d", 7, nullptr, 10, L"07", true},
        {L"%02d", 2021, nullptr, 10, L"2021", true},
        {L"%04X", 7, nullptr, 10, L"0007", true},
        {L"%04X", 0x4B0, nullptr, 10, L"04B0", true},
        {L"%X", -1, nullptr, 10, L"FFFFFFFF", true},
        {L"x%s!", 0, L"abc", 10, L"xabc!", true},
        {L"x%s!", 0, L"abcdefghij", 8, L"xabcdef", false},
        {L"100%%", 0, nullptr, 10, L"100%", true},
        {L"%d", 1, nullptr, 1, L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << std::wstring(c.format).size() << " cap " << c.capacity);
        // Larger than the largest capacity in the table, 12, and filled with marks, so that
        // out[capacity] exists and shows a write one past the limit.
        wchar_t out[32];
        for (wchar_t& ch : out) ch = L'#';
        // The row's text pointer picks the argument: a null text passes the number instead.
        const bool complete = c.text ? FormatText(out, c.capacity, c.format, c.text) : FormatText(out, c.capacity, c.format, c.number);
        EXPECT_EQ(complete, c.complete);
        EXPECT_EQ(std::wstring(out), c.expected);
        EXPECT_EQ(out[c.capacity], L'#') << "wrote past the capacity";
    }
}

TEST(FormatText, MissingOrMismatchedArgumentsAreReportedNotGuessed) {
    wchar_t out[16];
    // What stands before the placeholder without an argument is kept, though the result is false.
    EXPECT_FALSE(FormatText(out, 16, L"%d and %d", 1));
    EXPECT_EQ(std::wstring(out), L"1 and ");
    EXPECT_FALSE(FormatText(out, 16, L"%s", 5));
    EXPECT_FALSE(FormatText(out, 16, L"%d", L"five"));
}

// The string tables' texts: a value is put in as it is, even one that
// holds a placeholder itself.
TEST(FixedText, NeverWritesPastItsCapacity) {
    // Four characters and the terminator: abcd just fits. A refused Assign or Append leaves the
    // old text alone, whereas AssignCut keeps the first four of nine.
    FixedText<5> t;
    EXPECT_TRUE(t.Assign(L"abcd"));
    EXPECT_FALSE(t.Assign(L"abcde"));  // refused whole
    EXPECT_EQ(t.View(), L"abcd");
    EXPECT_FALSE(t.Append(L'x'));
    EXPECT_EQ(t.View(), L"abcd");
    t.AssignCut(L"123456789");
    EXPECT_EQ(t.View(), L"1234");
    EXPECT_TRUE(t.Assign(L"ab"));
    EXPECT_TRUE(t.Append(L"cd"));
    EXPECT_FALSE(t.Append(L"e"));
    EXPECT_EQ(t.View(), L"abcd");
}

// A character beyond U+FFFF is two units; a cut keeps both or neither.
TEST(FixedText, CuttingNeverSplitsASurrogatePair) {
    // Spelled as two units because a single \U literal would be one unit where wchar_t has 32
    // bits.
    const std::wstring smile = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};  // U+1F600 in UTF-16
    struct Case {
        std::wstring text;
        std::wstring kept;  // by a buffer of 5 (4 units and the terminator)
    };
    // With room for four units, abc plus the pair needs five, so the whole pair goes and three
    // units stay; ab plus the pair is exactly four and is kept.
    const Case cases[] = {
        {L"abc" + smile, L"abc"},
        {L"ab" + smile + L"x", L"ab" + smile},
        {smile + smile + smile, smile + smile},
        {L"abcd", L"abcd"},
    };
    for (const Case& c : cases) {
        FixedText<5> t;
        t.AssignCut(c.text);
        EXPECT_EQ(t.View(), c.kept) << c.text.size();
        EXPECT_EQ(CutAtCharacter(c.text, 4), c.kept);
    }
}

TEST(FixedText, SealAfterWriteTerminatesAFullBuffer) {
    FixedText<4> t;
    // Fills all four units, the terminator's place included; sealing gives up the last one, hence
    // three z.
    for (int i = 0; i < 4; ++i) t.Buffer()[i] = L'z';
    t.SealAfterWrite();
    EXPECT_EQ(t.View(), L"zzz");
}

TEST(TextHelpers, FoldsOnlyAsciiLettersAndFindsExtensionParts) {
    FixedText<16> t(L"AbZ\u00C4.JPG");
    t.FoldLower();
    EXPECT_EQ(t.View(), L"abz\u00C4.jpg");
    struct Case {
        const wchar_t* name;
        const wchar_t* extension;
    };
    // The last dot decides, even when it is the first or the last character of the name.
    const Case cases[] = {
        {L"a.txt", L".txt"}, {L"archive.tar.gz", L".gz"}, {L".profile", L".profile"}, {L"README", L""}, {L"x.", L"."},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtensionPart(c.name), c.extension) << std::wstring(c.name).size();
}

TEST(FilledText, FillsEachPlaceInOrder) {
    struct Case {
        const wchar_t* pattern;
        // The list does not own its values; their array lives as long as cases because the
        // aggregate is initialised straight from the braces.
        std::initializer_list<std::wstring_view> values;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"%s of %s", {L"1", L"3,000"}, L"1 of 3,000"},
        {L"%s%s", {L"a", L"b"}, L"ab"},
        {L"The files in %s\ncan not be changed!", {L"Source directory"}, L"The files in Source directory\ncan not be changed!"},
        // A value is never filled in turn, whatever it holds.
        {L"Moving %s, then %s", {L"50%s.txt", L"b"}, L"Moving 50%s.txt, then b"},
        // A place without its value stays in sight; a value without its place is left out.
        {L"%s of %s", {L"1"}, L"1 of %s"},
        {L"no place", {L"x"}, L"no place"},
        // Only %s is a place.
        {L"%u and %d of 100%", {L"x"}, L"%u and %d of 100%"},
        {L"%", {L"x"}, L"%"},
        {L"", {L"x"}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.pattern)));
        EXPECT_EQ(FilledText(c.pattern, c.values), c.expected);
    }
}

TEST(FilledCountText, TakesTheSingularForExactlyOne) {
    struct Case {
        std::size_t count;
        const wchar_t* english;
        const wchar_t* german;
    };
    const Case cases[] = {
        {0, L"0 of 3000 files were moved.", L"0 von 3000 Dateien wurden verschoben."},
        {1, L"1 of 3000 files was moved.", L"1 von 3000 Dateien wurde verschoben."},
        {2, L"2 of 3000 files were moved.", L"2 von 3000 Dateien wurden verschoben."},
        // Unlike the languages that take a singular after 21 or 101.
        {21, L"21 of 3000 files were moved.", L"21 von 3000 Dateien wurden verschoben."},
        {101, L"101 of 3000 files were moved.", L"101 von 3000 Dateien wurden verschoben."},
        {1000, L"1000 of 3000 files were moved.", L"1000 von 3000 Dateien wurden verschoben."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const std::wstring shown = std::to_wstring(c.count);
        // The count only picks the pattern; the number shown comes from the values, so the caller
        // passes both.
        EXPECT_EQ(FilledCountText(c.count, L"%s of %s files was moved.", L"%s of %s files were moved.", {shown, L"3000"}),
                  c.english);
        EXPECT_EQ(FilledCountText(c.count, L"%s von %s Dateien wurde verschoben.", L"%s von %s Dateien wurden verschoben.",
                                  {shown, L"3000"}),
                  c.german);
    }
}
