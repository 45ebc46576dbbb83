#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppState.h"
#include "engine/SortOrders.h"
#include "tests/support/FakeFileSystem.h"

namespace {

using Names = std::vector<std::wstring>;

void Fill(EntryList& list, const Names& names) {
    for (const std::wstring& name : names) {
        FileEntry e;
        e.name.Assign(name);
        list.Append(e);
    }
}

Names NamesOf(const EntryList& list) {
    Names names;
    for (const FileEntry& e : list) names.emplace_back(e.name.View());
    return names;
}

Names Sorted(const Names& names, std::int32_t order) {
    FakeFileSystem fs;
    EntryList list;
    Fill(list, names);
    SortEntries(list, order, fs);
    return NamesOf(list);
}

struct OrderCase {
    const char* what;
    Names scanned;
    Names expected;
};

void RunOrderTable(const std::vector<OrderCase>& cases, std::int32_t order) {
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Sorted(c.scanned, order), c.expected);
    }
}

const std::wstring kLongDigits(259, L'1');
const std::wstring kFiveThenLetters = L"5" + std::wstring(258, L'z');

}  // namespace

TEST(NumericOrder, SortsNumbersByValueAndEverythingElseAsText) {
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
            {"names differing in case keep scan order", {L"Photo.JPG", L"photo.jpg"}, {L"Photo.JPG", L"photo.jpg"}},
            {"only the first differing run is padded", {L"x01y9", L"x1y10"}, {L"x1y10", L"x01y9"}},
            {"runs longer than any machine integer",
             {L"n123456789012345678901", L"n99999999999999999999", L"n5"},
             {L"n5", L"n99999999999999999999", L"n123456789012345678901"}},
            {"names without digits", {L"beta", L"Alpha", L"gamma"}, {L"Alpha", L"beta", L"gamma"}},
            {"padding beyond a path's length", {kLongDigits, kFiveThenLetters}, {kFiveThenLetters, kLongDigits}},
        },
        kSortNumeric);
}

TEST(NumericOrder, EveryValueButTwoAndThreeSortsNumerically) {
    for (std::int32_t order : {0, 1, 4, -1}) {
        SCOPED_TRACE(order);
        EXPECT_EQ(Sorted({L"10", L"9"}, order), (Names{L"9", L"10"}));
    }
}

TEST(AlphanumericOrder, ComparesFoldedCodeUnits) {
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
            {"case-only differences keep scan order", {L"photo.jpg", L"PHOTO.JPG", L"Photo.jpg"},
             {L"photo.jpg", L"PHOTO.JPG", L"Photo.jpg"}},
        },
        kSortAlphanumeric);
}

TEST(SortComparisons, AreStrict) {
    for (const wchar_t* name : {L"", L"a1", L"Photo.JPG", L"007"}) {
        FileEntry e;
        e.name.Assign(name);
        EXPECT_FALSE(AlphaBefore(e, e));
        EXPECT_FALSE(NumericBefore(e, e));
        EXPECT_FALSE(DateBefore(e, e));
    }
}

TEST(SortEntries, KeepsCountCursorAndEntryContent) {
    FakeFileSystem fs;
    EntryList list;
    Fill(list, {L"3", L"1", L"2"});
    list.EntryAt(0).newName.Assign(L"three");
    list.cursor = 2;
    SortEntries(list, kSortNumeric, fs);
    EXPECT_EQ(NamesOf(list), (Names{L"1", L"2", L"3"}));
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.cursor, 2);
    EXPECT_EQ(list.EntryAt(2).newName.View(), L"three");
}

namespace {

struct Dated {
    const wchar_t* name;
    CalendarTime utc;
    std::uint32_t extraTicks = 0;  // fractions of a second
};

void FillDated(EntryList& list, const std::vector<Dated>& files) {
    for (const Dated& f : files) {
        FileEntry e;
        e.name.Assign(f.name);
        e.lastWriteTime = FakeFileSystem::TimeOf(f.utc);
        e.lastWriteTime.low += f.extraTicks;  // the test times stay far from a carry
        list.Append(e);
    }
}

}  // namespace

TEST(DateOrder, OlderFirstWholeSecondsTiesInScanOrder) {
    struct Case {
        const char* what;
        std::vector<Dated> scanned;
        Names expected;
    };
    const CalendarTime t0{2021, 11, 25, 14, 3, 9};
    const CalendarTime earlierYear{2020, 12, 31, 23, 59, 59};
    const CalendarTime nextSecond{2021, 11, 25, 14, 3, 10};
    const std::vector<Case> cases = {
        {"older first", {{L"new", nextSecond}, {L"old", earlierYear}, {L"mid", t0}}, {L"old", L"mid", L"new"}},
        {"same second keeps scan order", {{L"b", t0, 9'000'000}, {L"a", t0}, {L"c", t0, 1}}, {L"b", L"a", L"c"}},
        {"name plays no part", {{L"a", nextSecond}, {L"z", t0}}, {L"z", L"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        EntryList list;
        FillDated(list, c.scanned);
        SortEntries(list, kSortByDate, fs);
        EXPECT_EQ(NamesOf(list), c.expected);
        for (const FileEntry& e : list) EXPECT_TRUE(e.sortKey.IsEmpty());
        EXPECT_EQ(fs.Calls(FakeOperation::calendar), static_cast<int>(c.scanned.size()));
    }
}

TEST(DateOrder, KeyFollowsTheLocalClock) {
    FakeFileSystem fs;
    fs.SetZoneOffset(60);
    FileEntry e;
    e.lastWriteTime = FakeFileSystem::TimeOf({2021, 11, 25, 13, 3, 9});
    FormDateKey(e, fs);
    EXPECT_EQ(e.sortKey.View(), L"20211125140309");

}

TEST(DateOrder, UnconvertibleTimeSortsFirst) {
    FakeFileSystem fs;
    EntryList list;
    FillDated(list, {{L"a", {2021, 1, 1, 0, 0, 0}}, {L"broken", {2022, 1, 1, 0, 0, 0}}, {L"c", {2020, 1, 1, 0, 0, 0}}});
    fs.FailNth(FakeOperation::calendar, 2);
    SortEntries(list, kSortByDate, fs);
    EXPECT_EQ(NamesOf(list), (Names{L"broken", L"c", L"a"}));
}

TEST(DateOrder, ShortListsNeedNoKeys) {
    FakeFileSystem fs;
    EntryList list;
    SortEntries(list, kSortByDate, fs);
    FillDated(list, {{L"only", {2021, 1, 1, 0, 0, 0}}});
    SortEntries(list, kSortByDate, fs);
    EXPECT_EQ(fs.Calls(FakeOperation::calendar), 0);
    EXPECT_EQ(NamesOf(list), (Names{L"only"}));
}
