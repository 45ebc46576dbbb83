/*
 * Checks how new file names are put together from a begin text, a counter padded to a pattern, an
 * end text and a file type: first as preview text, then on a hand-made list, last on a list
 * scanned from a folder. Input travels through AppState and a fake file system, which Settings and
 * AddFiles fill with the same source folder before the call under test reads them. Settings leaves
 * the filter and the sort order at the values AppState starts with unless a test assigns them
 * afterwards. Where naming fails, the tests expect an empty result, not a partly named one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "engine/NameGeneration.h"
#include "tests/support/FakeFileSystem.h"

namespace {

using Names = std::vector<std::wstring>;

// Settings and AddFiles both use this folder; if they differed, a scan would look where no test
// file was added.
constexpr const wchar_t* kSource = L"C:\\src";

// Puts the line break before each name but the first, so the text has no trailing break and an
// empty list gives an empty text. The first name is recognised by the text still being empty, so a
// list that starts with empty names would lose their breaks.
std::wstring Joined(const Names& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) text += (text.empty() ? L"" : L"\n") + line;
    return text;
}

void Settings(AppState& state, std::wstring_view begin, std::wstring_view pattern, std::int32_t start,
              std::int32_t step, std::wstring_view end, std::wstring_view fileType) {
    state.sourceDirectory.Assign(kSource);
    state.beginText.Assign(begin);
    state.counterPattern.Assign(pattern);
    state.counterStart = start;
    state.counterStep = step;
    state.endText.Assign(end);
    state.fileTypePattern.Assign(fileType);
}

// Creates the folder even when no names are given, so an empty source is still an existing one.
void AddFiles(FakeFileSystem& fs, const Names& names) {
    fs.AddFolder(kSource);
    for (const std::wstring& name : names) fs.AddFile(std::wstring(kSource) + L"\\" + name);
}

Names OldNames(const EntryList& list) {
    Names names;
    for (const FileEntry& e : list) names.emplace_back(e.name.View());
    return names;
}

Names NewNames(const EntryList& list) {
    Names names;
    for (const FileEntry& e : list) names.emplace_back(e.newName.View());
    return names;
}

}  // namespace

// A preview needs six counter values, from the start to the start plus five steps, and one that
// does not fit spoils them all. With pattern 00 and start 95, the values 95 to 99 fit but the
// sixth is 100, so no text is expected. A minus sign takes up one place of the width and the zeros
// go before it: -5 in 000 becomes 0-5.
TEST(Preview, CounterAndTextsMakeSixSampleNames) {
    struct Case {
        const char* what;
        std::wstring begin;
        std::wstring pattern;
        std::int32_t start;
        std::int32_t step;
        std::wstring end;
        std::wstring fileType;
        Names expected;  // empty: the names cannot be generated
    };
    const std::wstring b99(99, L'b');
    const std::wstring e99(99, L'e');
    // The parts add up as 99 + 2 + 99 + 59 = 259; the last case appends one more x and expects 260
    // to be refused.
    const std::wstring fits = L"." + std::wstring(58, L'x');  // makes the first name 259 characters
    const std::vector<Case> cases = {
        {"defaults", L"Datei", L"00", 1, 1, L"22", L".txt",
         {L"Datei0122.txt", L"Datei0222.txt", L"Datei0322.txt", L"Datei0422.txt", L"Datei0522.txt", L"Datei0622.txt"}},
        {"width equal to the digits", L"", L"00", 10, 1, L"", L".j", {L"10.j", L"11.j", L"12.j", L"13.j", L"14.j", L"15.j"}},
        {"zeros before the sign", L"", L"000", -5, 1, L"", L".t", {L"0-5.t", L"0-4.t", L"0-3.t", L"0-2.t", L"0-1.t", L"000.t"}},
        {"negative step", L"p", L"000", 2, -3, L"", L"", {L"p002", L"p0-1", L"p0-4", L"p0-7", L"p-10", L"p-13"}},
        {"step 0 repeats the counter", L"x", L"0", 4, 0, L"", L".a", {L"x4.a", L"x4.a", L"x4.a", L"x4.a", L"x4.a", L"x4.a"}},
        {"widest pattern", L"", L"0000000", 1, 1, L"", L"", {L"0000001", L"0000002", L"0000003", L"0000004", L"0000005", L"0000006"}},
        {"file type without a dot is appended as it is", L"n", L"0", 1, 1, L"", L"*txt",
         {L"n1*txt", L"n2*txt", L"n3*txt", L"n4*txt", L"n5*txt", L"n6*txt"}},
        {"no extension found for .*", L"n", L"0", 1, 1, L"", L".*", {L"n1.*", L"n2.*", L"n3.*", L"n4.*", L"n5.*", L"n6.*"}},
        {"name of exactly 259 characters", b99, L"00", 1, 0, e99, fits,
         Names(6, b99 + L"01" + e99 + fits)},
        {"negative number longer than the pattern", L"", L"0", -5, 1, L"", L".t", {}},
        {"counter grows past the pattern", L"Datei", L"0", 8, 1, L"22", L".t", {}},
        {"overflow only at the sixth sample", L"", L"00", 95, 1, L"", L".t", {}},
        {"empty pattern", L"", L"", 1, 1, L"", L".t", {}},
        {"pattern wider than 7", L"", L"00000000", 1, 1, L"", L".t", {}},
        {"step wraps around 32 bits", L"", L"0000000", 1, INT_MAX, L"", L".t", {}},
        {"backslash in the begin text", L"a\\b", L"00", 1, 1, L"", L".t", {}},
        {"slash in the end text", L"", L"00", 1, 1, L"a/b", L".t", {}},
        {"colon in the end text", L"", L"00", 1, 1, L":s", L".t", {}},
        {"separator in the file type", L"", L"00", 1, 1, L"", L"\\x.t", {}},
        {"name of 260 characters", b99, L"00", 1, 0, e99, fits + L"x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        AddFiles(fs, {});
        AppState state;
        Settings(state, c.begin, c.pattern, c.start, c.step, c.end, c.fileType);
        // The old text makes the failing cases meaningful: they pass only if BuildPreviewText
        // empties its output as well as returning false.
        FixedText<kPreviewCapacity> text(L"stale");
        EXPECT_EQ(BuildPreviewText(state, fs, text), !c.expected.empty());
        EXPECT_EQ(text.View(), Joined(c.expected));
    }
}

// With file type .* the samples take the extensions found in the folder in turn, starting over
// when they run out: with two of them, samples 1, 3 and 5 get the first. Extensions are compared
// without case and shown in lower case, so one.TXT and three.txt count once, and a name without a
// dot adds none. If none is found, the .* itself is appended.
TEST(Preview, SampleExtensionsCycleThroughTheFoundOnesForAllFiles) {
    struct Case {
        const char* what;
        Names files;
        std::wstring fileType;
        Names extensions;
    };
    const std::vector<Case> cases = {
        {"two extensions", {L"one.TXT", L"two.jpg", L"three.txt", L"noext"}, L".*",
         {L".txt", L".jpg", L".txt", L".jpg", L".txt", L".jpg"}},
        {"four extensions", {L"a.a", L"b.b", L"c.c", L"d.d"}, L".*", {L".a", L".b", L".c", L".d", L".a", L".b"}},
        {"a chosen type ignores them", {L"a.a", L"b.b"}, L".b", {L".b", L".b", L".b", L".b", L".b", L".b"}},
        {"only names without a dot", {L"README", L"Makefile"}, L".*", {L".*", L".*", L".*", L".*", L".*", L".*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        AddFiles(fs, c.files);
        AppState state;
        Settings(state, L"Datei", L"00", 1, 1, L"22", c.fileType);
        Names expected;
        // One digit after the fixed zero is enough, because the sample numbers end at 6.
        for (std::size_t k = 0; k < c.extensions.size(); ++k)
            expected.push_back(L"Datei0" + std::to_wstring(k + 1) + L"22" + c.extensions[k]);
        FixedText<kPreviewCapacity> text;
        EXPECT_TRUE(BuildPreviewText(state, fs, text));
        EXPECT_EQ(text.View(), Joined(expected));
    }
}

TEST(GenerateNames, CursorWalksTheListAndStaysAfterAnOverflow) {
    FakeFileSystem fs;
    AddFiles(fs, {});
    AppState state;
    Settings(state, L"", L"0", 8, 1, L"", L".*");
    EntryList list;
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) {
        FileEntry e;
        e.name.Assign(name);
        list.Append(e);
    }
    // A position left over from earlier use must not matter: naming starts at the first entry and
    // leaves the cursor at the count, here 4. The names come from the list itself, as the fake
    // folder has no files.
    list.cursor = 17;
    state.counterStart = 1;
    GenerateNames(state, list, fs);
    EXPECT_EQ(list.cursor, 4);
    EXPECT_EQ(NewNames(list), (Names{L"1", L"2", L"3", L"4"}));

    state.counterStart = 8;  // 8, 9, then 10 overflows at the third entry
    // The second call starts with the cursor at 4, so ending at 3 shows that it was reset. The
    // entry that overflowed is counted in the cursor, although the list itself has been emptied.
    GenerateNames(state, list, fs);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.cursor, 3);
}

// Old and new names are compared in list order, because sorting comes before counting: numeric
// order puts 9.jpg ahead of 10.jpg, so 9.jpg gets 01. Files keep their own extension with its
// case. The type txt matches btxt, which has no dot, so its new name ends after the end text. With
// no match the list holds six sample entries whose old names are empty.
TEST(RebuildWorkingList, ScansSortsAndNamesTheMatchingFiles) {
    struct Case {
        const char* what;
        Names files;
        std::wstring filter;
        std::wstring fileType;
        std::int32_t sortOrder;
        Names oldNames;
        Names newNames;
    };
    const std::vector<Case> cases = {
        {"own extension with its case", {L"b.TXT", L"a.txt", L"c"}, L"*", L".*", kSortAlphanumeric,
         {L"a.txt", L"b.TXT", L"c"}, {L"Datei0122.txt", L"Datei0222.TXT", L"Datei0322"}},
        {"numeric order decides the counter", {L"10.jpg", L"9.jpg"}, L"*", L".jpg", kSortNumeric,
         {L"9.jpg", L"10.jpg"}, {L"Datei0122.jpg", L"Datei0222.jpg"}},
        {"last dot and leading dot", {L"archive.tar.gz", L".profile"}, L"*", L".*", kSortAlphanumeric,
         {L".profile", L"archive.tar.gz"}, {L"Datei0122.profile", L"Datei0222.gz"}},
        {"filter followed by the extension part", {L"IMG_2.jpg", L"x.jpg", L"IMG_1.png", L"IMG_1.jpg"}, L"IMG_*",
         L"*.jpg", kSortNumeric, {L"IMG_1.jpg", L"IMG_2.jpg"}, {L"Datei0122.jpg", L"Datei0222.jpg"}},
        {"file type without a dot is used whole", {L"a.txt", L"btxt", L"c.doc"}, L"*", L"txt", kSortNumeric,
         {L"a.txt", L"btxt"}, {L"Datei0122.txt", L"Datei0222"}},
        {"nothing found leaves six samples", {L"a.doc"}, L"*", L".txt", kSortNumeric, Names(6),
         {L"Datei0122.txt", L"Datei0222.txt", L"Datei0322.txt", L"Datei0422.txt", L"Datei0522.txt", L"Datei0622.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        AddFiles(fs, c.files);
        AppState state;
        Settings(state, L"Datei", L"00", 1, 1, L"22", c.fileType);
        state.filterText.Assign(c.filter);
        state.sortOrder = c.sortOrder;
        // An entry from an earlier build must be gone afterwards, not merely followed by the new
        // ones.
        FileEntry stale;
        stale.name.Assign(L"stale");
        state.workingList.Append(stale);
        RebuildWorkingList(state, fs);
        EXPECT_EQ(OldNames(state.workingList), c.oldNames);
        EXPECT_EQ(NewNames(state.workingList), c.newNames);
        EXPECT_EQ(state.workingList.cursor, static_cast<std::int32_t>(state.workingList.Count()));
    }
}

// The limit lies between two neighbouring sizes: starting at 1 with pattern 000, file 999 gets the
// last counter that fits and file 1000 would need a fourth digit, which empties the whole list.
// The checked names depend on position alone, so the sort order is irrelevant here.
TEST(RebuildWorkingList, ThreeDigitCounterHoldsExactly999Files) {
    for (const int files : {999, 1000}) {
        SCOPED_TRACE(files);
        FakeFileSystem fs;
        fs.AddFolder(kSource);
        for (int k = 0; k < files; ++k) fs.AddFile(std::wstring(kSource) + L"\\f" + std::to_wstring(k) + L".txt");
        AppState state;
        Settings(state, L"n", L"000", 1, 1, L"", L".txt");
        RebuildWorkingList(state, fs);
        if (files == 999) {
            // Stops the test on a wrong count, before EntryAt is asked for entry 998.
            ASSERT_EQ(state.workingList.Count(), 999u);
            EXPECT_EQ(state.workingList.EntryAt(0).newName.View(), L"n001.txt");
            EXPECT_EQ(state.workingList.EntryAt(998).newName.View(), L"n999.txt");
        } else {
            EXPECT_EQ(state.workingList.Count(), 0u);
        }
    }
}
