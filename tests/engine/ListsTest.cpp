/*
 * Checks the two lists the engine is built on. Entries are appended by copy, reached through an
 * index or the list's cursor, and put in order by relinking, so an entry's address survives a sort
 * while its index may not. The text list skips repeats unless told to keep them. Both take a
 * greatest length and throw without changing when it is passed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EntryList.h"
#include "engine/StringList.h"

namespace {
FileEntry Named(const wchar_t* name) {
    FileEntry e;
    e.name.Assign(name);
    return e;
}
std::vector<std::wstring> Names(EntryList& list) {
    std::vector<std::wstring> names;
    for (const FileEntry& e : list) names.emplace_back(e.name.View());
    return names;
}
}  // namespace

// CurrentEntry always gives something to write to, so callers need no range check; what is written
// outside the list is lost.
TEST(EntryList, CursorOutsideTheListGivesABlankEntryThatReachesNoList) {
    EntryList list;
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.cursor, -1);
    list.CurrentEntry().newName.Assign(L"lost");
    EXPECT_EQ(list.Count(), 0u);

    list.Append(Named(L"a"));
    list.Append(Named(L"b"));
    struct Case {
        std::int32_t cursor;
        const wchar_t* name;
    };
    const Case cases[] = {{-1, L""}, {0, L"a"}, {1, L"b"}, {2, L""}, {-7, L""}};
    for (const Case& c : cases) {
        list.cursor = c.cursor;
        FileEntry& current = list.CurrentEntry();
        EXPECT_EQ(current.name.View(), c.name) << c.cursor;
        // Writes through every cursor, the three outside the list included. The two real entries
        // must keep the text and the blank one must not.
        current.newName.Assign(L"N");
    }
    EXPECT_EQ(list.EntryAt(0).newName.View(), L"N");
    EXPECT_EQ(list.EntryAt(1).newName.View(), L"N");
    list.cursor = 5;
    EXPECT_TRUE(list.CurrentEntry().newName.IsEmpty()) << "the blank entry starts blank every time";
}

// The list owns its copies, so a later change to the caller's entry does not reach it. Clear
// leaves the cursor at 3, now outside the list.
TEST(EntryList, AppendCopiesAndClearKeepsTheCursor) {
    EntryList list;
    FileEntry mine = Named(L"x.txt");
    list.Append(mine);
    mine.name.Assign(L"changed");
    EXPECT_EQ(list.EntryAt(0).name.View(), L"x.txt");
    list.cursor = 3;
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.cursor, 3);
}

TEST(EntryList, EntryAtWalksForwardAndBackward) {
    EntryList list;
    for (const wchar_t* n : {L"0", L"1", L"2", L"3"}) list.Append(Named(n));
    // The indexes jump both ways, such as 3, 2, 0, 3, so a lookup that went on only from the last
    // position would fail.
    for (std::size_t i : {0u, 1u, 3u, 2u, 0u, 3u}) EXPECT_EQ(list.EntryAt(i).name.View(), std::to_wstring(i));
    list.EntryAt(2).newName.Assign(L"written in place");
    EXPECT_EQ(list.EntryAt(2).newName.View(), L"written in place");
}

TEST(EntryList, StableSortRelinksAndKeepsTiesInOrder) {
    EntryList list;
    for (const wchar_t* n : {L"b1", L"a1", L"c1", L"a2", L"b2", L"a3"}) list.Append(Named(n));
    list.cursor = 2;
    const FileEntry* firstA = &list.EntryAt(1);
    // Compares the first letter only, so a1, a2 and a3 are ties and must stay as appended.
    list.SortStable([](const FileEntry& x, const FileEntry& y) { return x.name[0] < y.name[0]; });
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"a1", L"a2", L"a3", L"b1", L"b2", L"c1"}));
    EXPECT_EQ(&list.EntryAt(0), firstA) << "entries are relinked, not copied";
    EXPECT_EQ(list.cursor, 2);
    EXPECT_EQ(list.Count(), 6u);
}

// Lengths 0 to 17 cover odd, even and uneven splits, on both sides of 16.
TEST(EntryList, SortsEveryLengthLikeAStableSort) {
    for (int n = 0; n <= 17; ++n) {
        EntryList list;
        std::vector<std::wstring> expected;
        for (int i = 0; i < n; ++i) {
            // The keys run a, c, e, b, d and then repeat. The index in the name tells ties apart:
            // a0 must stay before a5.
            const wchar_t key = static_cast<wchar_t>(L'a' + (i * 7) % 5);
            const std::wstring name = std::wstring(1, key) + std::to_wstring(i);
            list.Append(Named(name.c_str()));
            expected.push_back(name);
        }
        std::stable_sort(expected.begin(), expected.end(), [](const std::wstring& x, const std::wstring& y) { return x[0] < y[0]; });
        int comparisons = 0;
        list.SortStable([&](const FileEntry& x, const FileEntry& y) {
            ++comparisons;
            return x.name[0] < y.name[0];
        });
        EXPECT_EQ(Names(list), expected) << n;
        if (n < 2) {
            EXPECT_EQ(comparisons, 0);
        }
    }
}

// Catches the error by hand to check its text as well.
TEST(Lists, LengthErrorAddsNothing) {
    EntryList entries(2);
    entries.Append(Named(L"a"));
    entries.Append(Named(L"b"));
    try {
        entries.Append(Named(L"c"));
        FAIL() << "no length error";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "list too long");
    }
    EXPECT_EQ(entries.Count(), 2u);

    StringList texts(1);
    texts.Append(L".a");
    texts.Append(L".a");  // a duplicate is skipped before the length test
    EXPECT_THROW(texts.Append(L".b"), std::length_error);
    EXPECT_EQ(texts.Count(), 1u);
}

// Texts are compared exactly, so .jpg and .JPG both stay, and the empty text is kept once like any
// other.
TEST(StringList, KeepsDistinctTextsInFirstSeenOrder) {
    StringList list;
    for (const wchar_t* t : {L".jpg", L".txt", L".jpg", L".JPG", L"", L"", L".txt"}) list.Append(t);
    ASSERT_EQ(list.Count(), 4u);
    EXPECT_EQ(list.TextAt(0), L".jpg");
    EXPECT_EQ(list.TextAt(1), L".txt");
    EXPECT_EQ(list.TextAt(2), L".JPG");
    EXPECT_EQ(list.TextAt(3), L"");

    StringList all;
    all.allowDuplicates = true;
    all.Append(L"x");
    all.Append(L"x");
    EXPECT_EQ(all.Count(), 2u);
    const std::wstring longText(5000, L'q');
    all.Append(longText);
    EXPECT_EQ(all.TextAt(2), longText) << "a text is held at its own length";
}
