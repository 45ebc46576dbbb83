/*
 * Checks the three sort orders for source files: by number, as text and by date. The helpers build
 * a listing, sort a vector of positions into it and turn the result back into names, so the
 * listing itself keeps its order. Many rows depend on that order, because files that compare equal
 * must stay as they were listed. The date tests list a fake folder, whose clock and time zone they
 * control.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "engine/RenameOptions.h"
#include "engine/SortOrders.h"
#include "tests/support/FakeFileSystem.h"

namespace {

using Names = std::vector<std::wstring>;

// Starts from the positions 0, 1, 2 and so on, which SortFiles rearranges; the names are then
// copied out in the new order.
Names SortedNames(const SourceListing& listing, std::int32_t order) {
    std::vector<std::size_t> positions(listing.files.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    SortFiles(positions, listing, order);
    Names names;
    for (const std::size_t i : positions) names.emplace_back(listing.files[i].name);
    return names;
}

// Adds names only, so it suits the two orders that do not look at dates.
Names Sorted(const Names& names, std::int32_t order) {
    SourceListing listing;
    for (const std::wstring& name : names) listing.Add(name);
    return SortedNames(listing, order);
}

// The order in listed matters as much as the names, since ties are expected to keep it.
struct OrderCase {
    const char* what;
    Names listed;
    Names expected;
};

void RunOrderTable(const std::vector<OrderCase>& cases, std::int32_t order) {
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Sorted(c.listed, order), c.expected);
    }
}

const std::wstring kLongDigits(259, L'1');
// As long as kLongDigits, 259 characters. As text it would come after a name starting with 1, so
// it sorts first only if its single digit is weighed against all 259.
const std::wstring kFiveThenLetters = L"5" + std::wstring(258, L'z');

}  // namespace

TEST(NumericOrder, SortsNumbersByValueAndEverythingElseAsText) {
    // img2 and img10 first differ inside a number, so 2 is padded to 02 and comes before 10. File2
    // and file10 already differ at the F, which is no digit, so they compare as text without
    // regard to case and file10 wins. In x01y9 and x1y10 the padding is spent on 01 and 1; what
    // follows is text again, where 1 comes before 9.
    RunOrderTable(
        {
            {"plain numbers", {L"10.jpg", L"2.jpg", L"1.jpg", L"5.jpg", L"12.jpg"},
             {L"1.jpg", L"2.jpg", L"5.jpg", L"10.jpg", L"12.jpg"}},
            {"number after a common stem", {L"img10.jpg", L"img2.jpg"}, {L"img2.jpg", L"img10.jpg"}},
            {"first difference in case is not a digit", {L"File2.txt", L"file10.txt"}, {L"file10.txt", L"File2.txt"}},
            {"upper case stem", {L"IMG3.jpg", L"img10.jpg"}, {L"img10.jpg", L"IMG3.jpg"}},
            {"dot before digit", {L"file1.jpg", L"file.jpg"}, {L"file.jpg", L"file1.jpg"}},
            {"a1 and ab compare equal", {L"ab", L"a1"}, {L"ab", L"a1"}},
            {"ab and a1 compare equal", {L"a1", L"ab"}, {L"a1", L"ab"}},
            {"leading zeros make no difference", {L"x007", L"x7"}, {L"x007", L"x7"}},
            {"names differing in case keep listing order", {L"Photo.JPG", L"photo.jpg"}, {L"Photo.JPG", L"photo.jpg"}},
            {"only the first differing run is padded", {L"x01y9", L"x1y10"}, {L"x1y10", L"x01y9"}},
            {"runs longer than any machine integer",
             {L"n123456789012345678901", L"n99999999999999999999", L"n5"},
             {L"n5", L"n99999999999999999999", L"n123456789012345678901"}},
            {"names without digits", {L"beta", L"Alpha", L"gamma"}, {L"Alpha", L"beta", L"gamma"}},
            {"padding beyond a path's length", {kLongDigits, kFiveThenLetters}, {kFiveThenLetters, kLongDigits}},
            {"ties keep listing order", {L"b2", L"a", L"b02", L"B2"}, {L"a", L"b2", L"b02", L"B2"}},
        },
        kSortNumeric);
}

TEST(NumericOrder, EveryValueButTwoAndThreeSortsNumerically) {
    // Text order would put 10 before 9, so this result shows that unknown values, a negative one
    // included, fall back to numeric order.
    for (std::int32_t order : {0, 1, 4, -1}) {
        SCOPED_TRACE(order);
        EXPECT_EQ(Sorted({L"10", L"9"}, order), (Names{L"9", L"10"}));
    }
}

TEST(AlphanumericOrder, ComparesFoldedCodeUnits) {
    // The underscore lies between the upper and the lower case letters, so a_ comes before ab only
    // because letters fold to lower case. Z folds to z and still comes before both umlauts, which
    // do not fold: had they been equal, they would have kept their listed order.
    RunOrderTable(
        {
            {"numbers as text", {L"10.jpg", L"2.jpg", L"1.jpg", L"5.jpg", L"12.jpg"},
             {L"1.jpg", L"10.jpg", L"12.jpg", L"2.jpg", L"5.jpg"}},
            {"mixed case", {L"b.TXT", L"a.txt", L"C"}, {L"a.txt", L"b.TXT", L"C"}},
            {"space, dot, digit, underscore, letter, beyond ASCII",
             {L"a\u00e4", L"a_", L"ab", L"a1", L"a.", L"a "},
             {L"a ", L"a.", L"a1", L"a_", L"ab", L"a\u00e4"}},
            {"only A to Z fold", {L"\u00e4", L"\u00c4", L"Z"}, {L"Z", L"\u00c4", L"\u00e4"}},
            {"a prefix sorts first", {L"abc", L"ab"}, {L"ab", L"abc"}},
            {"case-only differences keep listing order", {L"photo.jpg", L"PHOTO.JPG", L"Photo.jpg"},
             {L"photo.jpg", L"PHOTO.JPG", L"Photo.jpg"}},
        },
        kSortAlphanumeric);
}

// Sorting needs a comparison that is false for equal elements; one that said true would break the
// ordering rules the standard sorts rely on.
TEST(SortComparisons, AreStrict) {
    for (const wchar_t* name : {L"", L"a1", L"Photo.JPG", L"007"}) {
        SCOPED_TRACE(testing::Message() << "name " << name);
        EXPECT_FALSE(AlphaBefore(name, name));
        EXPECT_FALSE(NumericBefore(name, name));
    }
    DateKey key;
    EXPECT_FALSE(DateBefore(key, key));
    // Sets the number of digits by hand, as the copy below adds no terminator.
    key.length = 14;
    std::copy_n("20211125140309", 14, key.digits);
    EXPECT_FALSE(DateBefore(key, key));
}

namespace {

// A tick is 100 nanoseconds, so 9'000'000 extra ticks are 0.9 seconds.
struct Dated {
    const wchar_t* name;
    CalendarTime utc;
    std::uint32_t extraTicks = 0;  // fractions of a second
};

// Lists the files as the program does, so the date keys come from the
// file system's local clock.
SourceListing ListDated(FakeFileSystem& fs, const std::vector<Dated>& files) {
    fs.AddFolder(L"C:\\d");
    for (const Dated& f : files) {
        FakeFile file;
        file.lastWriteTime = FakeFileSystem::TimeOf(f.utc);
        file.lastWriteTime.low += f.extraTicks;  // the test times stay far from a carry
        fs.AddFile(std::wstring(L"C:\\d\\") + f.name, file);
    }
    return ListFolder(fs, L"C:\\d");
}

}  // namespace

TEST(DateOrder, OlderFirstWholeSecondsTiesInListingOrder) {
    struct Case {
        const char* what;
        std::vector<Dated> listed;
        Names expected;
    };
    const CalendarTime t0{2021, 11, 25, 14, 3, 9};
    const CalendarTime earlierYear{2020, 12, 31, 23, 59, 59};
    const CalendarTime nextSecond{2021, 11, 25, 14, 3, 10};
    // In the second row b is 0.9 seconds later than a and c a single tick, yet all three stay as
    // listed because the key stops at whole seconds. In the last row the key starts with 10000,
    // and its 1 comes before the 2 of 2021.
    const std::vector<Case> cases = {
        {"older first", {{L"new", nextSecond}, {L"old", earlierYear}, {L"mid", t0}}, {L"old", L"mid", L"new"}},
        {"same second keeps listing order", {{L"b", t0, 9'000'000}, {L"a", t0}, {L"c", t0, 1}}, {L"b", L"a", L"c"}},
        {"name plays no part", {{L"a", nextSecond}, {L"z", t0}}, {L"z", L"a"}},
        // A longer key compares digit by digit like any other, not as a later time.
        {"a five-digit year orders by its digits", {{L"now", t0}, {L"far", {10000, 1, 1, 0, 0, 0}}}, {L"far", L"now"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        EXPECT_EQ(SortedNames(ListDated(fs, c.listed), kSortByDate), c.expected);
    }
}

TEST(DateOrder, KeyIsTheLocalTimeAsDigits) {
    struct Case {
        const char* what;
        CalendarTime utc;
        int zoneOffsetMinutes;
        std::string key;
    };
    // 13:03:09 plus 60 minutes gives 14:03:09. Half past midnight on New Year's Day minus an hour
    // falls into the old year, and 23:45 plus 330 minutes is 05:15 on the first of July.
    const std::vector<Case> cases = {
        {"one hour east", {2021, 11, 25, 13, 3, 9}, 60, "20211125140309"},
        {"west across the year's end", {2021, 1, 1, 0, 30, 5}, -60, "20201231233005"},
        {"half-hour zone", {2021, 6, 30, 23, 45, 0}, 330, "20210701051500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        // Set before the folder is listed, so that the zone is in force when the times are
        // converted.
        fs.SetZoneOffset(c.zoneOffsetMinutes);
        const SourceListing listing = ListDated(fs, {{L"f", c.utc}});
        ASSERT_EQ(listing.files.size(), 1u);
        EXPECT_EQ(listing.DateKeyOf(0).View(), c.key);
    }
}

TEST(DateOrder, UnconvertibleTimeSortsFirst) {
    FakeFileSystem fs;
    // The second conversion fails, which is the one for the second file listed, at position 1.
    fs.FailNth(FakeOperation::calendar, 2);
    const SourceListing listing =
        ListDated(fs, {{L"a", {2021, 1, 1, 0, 0, 0}}, {L"broken", {2022, 1, 1, 0, 0, 0}}, {L"c", {2020, 1, 1, 0, 0, 0}}});
    ASSERT_EQ(listing.files.size(), 3u);
    EXPECT_TRUE(listing.DateKeyOf(1).View().empty());
    // The failed file has the latest date of the three but an empty key, and an empty key comes
    // before any digits.
    EXPECT_EQ(SortedNames(listing, kSortByDate), (Names{L"broken", L"c", L"a"}));
}

TEST(SortFiles, SortsOnlyThePositionsItIsGiven) {
    SourceListing listing;
    for (const wchar_t* name : {L"3", L"skipped", L"1", L"2"}) listing.Add(name);
    std::vector<std::size_t> positions = {0, 2, 3};
    SortFiles(positions, listing, kSortNumeric);
    // Positions 2, 3 and 0 hold the names 1, 2 and 3. Position 1 was not passed in and must not
    // turn up.
    EXPECT_EQ(positions, (std::vector<std::size_t>{2, 3, 0}));
    std::vector<std::size_t> none;
    // Sorting nothing must work even by date, with a listing whose files were added without times.
    SortFiles(none, listing, kSortByDate);
    EXPECT_TRUE(none.empty());
}
