/*
 * Checks how new names are judged, previewed and planned, mostly through tables whose rows are an
 * input and the names expected of it. A SourceListing is put together in memory, usually by
 * Listing or Numbered, and a Counter is turned into RenameOptions by OptionsFor. Both go to
 * BuildPlan or BuildPreview, and OldNames and NewNames flatten a plan so that it compares with a
 * plain list. No state passes between tests but a few constant strings. Only the preflight test
 * needs a file system, and it fills a fake one for each row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/Plan.h"
#include "engine/Preflight.h"
#include "tests/support/FakeFileSystem.h"

namespace {

using Names = std::vector<std::wstring>;

// Sets the directory and the listed flag by hand, so no file system is read. Names are added in
// the order given, which lets a row put the awkward one first, last or in between.
SourceListing Listing(const Names& names) {
    SourceListing listing;
    listing.directory = L"C:\\src";
    listing.listed = true;
    for (const std::wstring& name : names) listing.Add(name);
    return listing;
}

// Numbers run from 0 and are not padded: a count of 3 adds f0.txt, f1.txt and f2.txt, and a count
// of 99 ends with f98.txt.
SourceListing Numbered(int count, std::wstring_view extension = L".txt") {
    SourceListing listing = Listing({});
    for (int k = 0; k < count; ++k) listing.Add(L"f" + std::to_wstring(k) + std::wstring(extension));
    return listing;
}

// Rows fill this by position or by designated initializers, so the order of the members must stay
// as it is. The length of the pattern is the width of the counter. With the defaults the first
// file gets "Datei" + "01" + "22" + ".txt", that is Datei0122.txt.
struct Counter {
    std::wstring begin = L"Datei";
    std::wstring pattern = L"00";
    std::int32_t start = 1;
    std::int32_t step = 1;
    std::wstring end = L"22";
    std::wstring fileType = L".txt";
};

// The filter, the sort order and the copy flag keep the defaults of RenameOptions. A test whose
// result depends on one of them has to set it afterwards.
RenameOptions OptionsFor(const Counter& c) {
    RenameOptions options;
    options.sourceDirectory = L"C:\\src";
    options.targetDirectory = L"D:\\dst";
    options.beginText = c.begin;
    options.counterPattern = c.pattern;
    options.counterStart = c.start;
    options.counterStep = c.step;
    options.endText = c.end;
    options.fileType = c.fileType;
    return options;
}

// Keeps the order of the plan, so a comparison with the result checks the sorting as well as the
// selection.
Names OldNames(const Plan& plan) {
    Names names;
    for (const PlannedPair& pair : plan.pairs) names.push_back(pair.oldName);
    return names;
}

// Equal names are kept, as a step of 0 makes them. A plan without pairs gives an empty list, which
// the overflow rows rely on.
Names NewNames(const Plan& plan) {
    Names names;
    for (const PlannedPair& pair : plan.pairs) names.push_back(pair.newName);
    return names;
}

// Lengths chosen to meet the limit exactly: 99 + 2 counter digits + 99 + 55 for the dot and its 54
// letters = 255. One more letter makes 256, the first length refused.
const std::wstring kB99(99, L'b');
const std::wstring kE99(99, L'e');
const std::wstring kFits = L"." + std::wstring(54, L'x');  // makes the name 255 units

}  // namespace

TEST(IsValidNewName, KeepsOnlyNamesThePlatformStoresAsGiven) {
    struct Case {
        const char* what;
        std::wstring name;
        bool valid;
    };
    // Some literals are split in two because a hex escape swallows each hex digit that follows:
    // "\x1fb" would be one character, not a control character and a "b". Surrogates are written as
    // two escapes and count as two units, so 253 letters and one pair reach the limit of 255.
    const std::vector<Case> cases = {
        {"plain", L"Datei0122.txt", true},
        {"inner dot and space", L"a. b.txt", true},
        {"empty", L"", false},
        {"backslash", L"a\\b", false},
        {"slash", L"a/b", false},
        {"colon names a stream", L"a:b", false},
        {"trailing dot", L"a.", false},
        {"trailing space", L"a ", false},
        {"control character", L"a\x1f" L"b", false},
        {"tab", L"a\tb", false},
        {"less than", L"a<b", false},
        {"greater than", L"a>b", false},
        {"quote", L"a\"b", false},
        {"bar", L"a|b", false},
        {"question mark", L"a?b", false},
        {"star", L"a*.txt", false},
        {"character beyond U+FFFF", L"a\xD83D\xDE00.txt", true},
        {"lone lead surrogate", L"a\xD83D" L".txt", false},
        {"lone trail surrogate", L"a\xDE00" L".txt", false},
        {"lead surrogate at the end", L"ab\xD83D", false},
        {"swapped pair", L"a\xDE00\xD83D" L"b", false},
        {"255 units", std::wstring(255, L'n'), true},
        {"256 units", std::wstring(256, L'n'), false},
        {"255 units with a pair at the end", std::wstring(253, L'n') + L"\xD83D\xDE00", true},
    };
    for (const Case& c : cases) {
        // The loop runs the same expectation for each row, so without this trace a failure would
        // not tell which row it came from.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsValidNewName(c.name), c.valid);
    }
}

// The listing is empty and no extensions are passed, so the samples, or their absence, follow from
// the options alone. One sample that cannot be made empties the whole preview; there is no partial
// result.
TEST(Preview, CounterAndTextsMakeSixSampleNames) {
    struct Case {
        const char* what;
        Counter counter;
        Names expected;  // empty: the names cannot be generated
    };
    // Zeros go before the sign: -5 at width 3 is "0-5". From 2 in steps of -3 the values are 2,
    // -1, -4, -7, -10, -13, and "-13" just fills three places. From 95 the sixth value is 100, too
    // long for two, so nothing is shown although five samples would fit. A star is let through in
    // the file type, yet a question mark in the begin text is not.
    const std::vector<Case> cases = {
        {"defaults", {},
         {L"Datei0122.txt", L"Datei0222.txt", L"Datei0322.txt", L"Datei0422.txt", L"Datei0522.txt", L"Datei0622.txt"}},
        {"width equal to the digits", {L"", L"00", 10, 1, L"", L".j"}, {L"10.j", L"11.j", L"12.j", L"13.j", L"14.j", L"15.j"}},
        {"zeros before the sign", {L"", L"000", -5, 1, L"", L".t"}, {L"0-5.t", L"0-4.t", L"0-3.t", L"0-2.t", L"0-1.t", L"000.t"}},
        {"negative step", {L"p", L"000", 2, -3, L"", L""}, {L"p002", L"p0-1", L"p0-4", L"p0-7", L"p-10", L"p-13"}},
        {"step 0 repeats the counter", {L"x", L"0", 4, 0, L"", L".a"}, Names(6, L"x4.a")},
        {"widest pattern", {L"", L"0000000", 1, 1, L"", L""},
         {L"0000001", L"0000002", L"0000003", L"0000004", L"0000005", L"0000006"}},
        {"file type without a dot is appended as it is", {L"n", L"0", 1, 1, L"", L"*txt"},
         {L"n1*txt", L"n2*txt", L"n3*txt", L"n4*txt", L"n5*txt", L"n6*txt"}},
        {"no extension found for .*", {L"n", L"0", 1, 1, L"", L".*"}, {L"n1.*", L"n2.*", L"n3.*", L"n4.*", L"n5.*", L"n6.*"}},
        {"a wildcard outside the file type", {L"a?", L"0", 1, 1, L"", L".t"}, {}},
        {"name of 255 units", {kB99, L"00", 1, 0, kE99, kFits}, Names(6, kB99 + L"01" + kE99 + kFits)},
        {"negative number longer than the pattern", {L"", L"0", -5, 1, L"", L".t"}, {}},
        {"counter grows past the pattern", {L"Datei", L"0", 8, 1, L"22", L".t"}, {}},
        {"overflow only at the sixth sample", {L"", L"00", 95, 1, L"", L".t"}, {}},
        {"empty pattern", {L"", L"", 1, 1, L"", L".t"}, {}},
        {"pattern wider than 7", {L"", L"00000000", 1, 1, L"", L".t"}, {}},
        {"step wraps around 32 bits", {L"", L"0000000", 1, INT_MAX, L"", L".t"}, {}},
        {"backslash in the begin text", {L"a\\b", L"00", 1, 1, L"", L".t"}, {}},
        {"slash in the end text", {L"", L"00", 1, 1, L"a/b", L".t"}, {}},
        {"colon in the end text", {L"", L"00", 1, 1, L":s", L".t"}, {}},
        {"separator in the file type", {L"", L"00", 1, 1, L"", L"\\x.t"}, {}},
        {"name of 256 units", {kB99, L"00", 1, 0, kE99, kFits + L"x"}, {}},
        {"end text ending in a dot", {L"n", L"0", 1, 1, L"v.", L""}, {}},
        {"end text ending in a space", {L"n", L"0", 1, 1, L"v ", L""}, {}},
        {"control character in the begin text", {L"a\x01", L"0", 1, 1, L"", L".t"}, {}},
        {"bar in the end text", {L"", L"0", 1, 1, L"|", L".t"}, {}},
        {"split surrogate pair in the begin text", {L"\xD83D", L"0", 1, 1, L"", L".t"}, {}},
        {"whole surrogate pair", {L"\xD83D\xDE00", L"0", 1, 1, L"", L".t"},
         {L"\xD83D\xDE00" L"1.t", L"\xD83D\xDE00" L"2.t", L"\xD83D\xDE00" L"3.t", L"\xD83D\xDE00" L"4.t",
          L"\xD83D\xDE00" L"5.t", L"\xD83D\xDE00" L"6.t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BuildPreview(OptionsFor(c.counter), Listing({}), {}), c.expected);
    }
}

TEST(Preview, SampleExtensionsCycleThroughTheListedOnesForAllFiles) {
    struct Case {
        const char* what;
        Names files;
        std::wstring fileType;
        // The extension expected on each sample, in order, so a row needs six of them.
        Names extensions;
    };
    // Extensions differing only in case count once and are shown in lower case: one.TXT and
    // three.txt give a single .txt. A name without a dot adds none. With four extensions the fifth
    // sample starts over at the first.
    const std::vector<Case> cases = {
        {"two extensions", {L"one.TXT", L"two.jpg", L"three.txt", L"noext"}, L".*",
         {L".txt", L".jpg", L".txt", L".jpg", L".txt", L".jpg"}},
        {"four extensions", {L"a.a", L"b.b", L"c.c", L"d.d"}, L".*", {L".a", L".b", L".c", L".d", L".a", L".b"}},
        {"a chosen type ignores them", {L"a.a", L"b.b"}, L".b", {L".b", L".b", L".b", L".b", L".b", L".b"}},
        {"only names without a dot", {L"README", L"Makefile"}, L".*", {L".*", L".*", L".*", L".*", L".*", L".*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SourceListing listing = Listing(c.files);
        Names expected;
        // The fixed zero works because k + 1 stays a single digit over six samples: k = 1 with
        // .jpg gives Datei0222.jpg.
        for (std::size_t k = 0; k < c.extensions.size(); ++k)
            expected.push_back(L"Datei0" + std::to_wstring(k + 1) + L"22" + c.extensions[k]);
        EXPECT_EQ(BuildPreview(OptionsFor({.fileType = c.fileType}), listing, FileExtensions(listing)), expected);
    }
}

// The six samples use only the counters 1 to 6 and would fit in each of these rows. What empties
// the preview is a file further on in the listing that the same options could not name.
TEST(Preview, IsEmptyWhenThePlanOfTheListingCannotBeNamed) {
    struct Case {
        const char* what;
        SourceListing listing;
        Counter counter;
        bool samples;
    };
    // With two digits the counter ends at 99, so 150 matching files fail, while 150 .doc files do
    // not match .txt and do no harm. The old name "b." has a lone dot as its extension, so its new
    // name ends in a dot, unless the file type leaves that file out.
    const std::vector<Case> cases = {
        {"99 files fit two digits", Numbered(99), {}, true},
        {"150 files need three", Numbered(150), {}, false},
        {"files of another type do not count", Numbered(150, L".doc"), {}, true},
        {"a listed name that would end in a dot", Listing({L"a.txt", L"b."}), {.fileType = L"*"}, false},
        {"the same name with a type that skips it", Listing({L"a.txt", L"b."}), {.fileType = L"*.txt"}, true},
        {"the hundredth file, the first of its type, needs three digits",
         [] {
             // The 99 .txt files use up 01 to 99. The type "*" takes in the .jpg too, and as the
             // hundredth match it calls for the counter 100.
             SourceListing listing = Numbered(99);
             listing.Add(L"last.jpg");
             return listing;
         }(),
         {.fileType = L"*"},
         false},
        {"a name that would end in a dot after many that would not",
         [] {
             // Only 42 files in total, so the counter has room and "odd." is the sole reason for
             // the empty preview. A good name is added after it, so the bad one is not the last
             // listed.
             SourceListing listing = Numbered(40);
             listing.Add(L"odd.");
             listing.Add(L"f99.txt");
             return listing;
         }(),
         {.fileType = L"*"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Names preview = BuildPreview(OptionsFor(c.counter), c.listing, FileExtensions(c.listing));
        // Only the number of samples is compared here; their texts are covered by the two tests
        // above.
        EXPECT_EQ(preview.size(), c.samples ? kSampleCount : 0u);
    }
}

// Files of one size and time are marked, in plan order, so that the run
// keeps their identity too; a plan of none such marks nothing.
TEST(BuildPlan, MarksFilesOfOneSizeAndTime) {
    // The two times differ by one in their first number only, so b.txt must not pass for a twin of
    // a.txt. c.txt shares the time but not the size, which leaves a.txt and d.txt as the pair.
    const FileTime noon{0x9D3C4E80, 0x01DB4A2C};
    const FileTime later{0x9D3C4E81, 0x01DB4A2C};
    SourceListing listing;
    listing.Add(L"a.txt", 5, noon);
    listing.Add(L"b.txt", 5, later);
    listing.Add(L"c.txt", 6, noon);
    listing.Add(L"d.txt", 5, noon);
    RenameOptions options;
    options.fileType = L"*.txt";
    // The marks are compared by position, so the order of the plan has to be fixed: a, b, c, d.
    options.sortOrder = kSortAlphanumeric;
    EXPECT_EQ(BuildPlan(options, listing).twins, (std::vector<bool>{true, false, false, true}));
    SourceListing apart;
    apart.Add(L"a.txt", 5, noon);
    apart.Add(L"b.txt", 5, later);
    // Without twins the vector is empty, not filled with false, so code that indexes it by pair
    // must test for that first.
    EXPECT_TRUE(BuildPlan(options, apart).twins.empty());
}

TEST(BuildPlan, NamesTheMatchingFilesInSortOrder) {
    struct Case {
        const char* what;
        Names files;
        std::wstring filter;
        std::wstring fileType;
        std::int32_t sortOrder;
        Names oldNames;
        Names newNames;
    };
    // The extension starts at the last dot: archive.tar.gz keeps .gz, and .profile is extension as
    // a whole. In numeric order 9.jpg comes before 10.jpg and takes 01. The type "txt" also
    // matches btxt, which has no dot and so gets a name without extension. A separator, a colon or
    // ".." in the filter or type matches nothing.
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
        {"file type matches case blind", {L"a.JPG", L"b.jpg"}, L"*", L".jpg", kSortNumeric, {L"a.JPG", L"b.jpg"},
         {L"Datei0122.JPG", L"Datei0222.jpg"}},
        {"nothing found", {L"a.doc"}, L"*", L".txt", kSortNumeric, {}, {}},
        {"backslash in the filter", {L"a.txt"}, L"..\\*", L".txt", kSortNumeric, {}, {}},
        {"slash in the filter", {L"a.txt"}, L"x/*", L".txt", kSortNumeric, {}, {}},
        {"colon in the filter", {L"a.txt"}, L"C:*", L".txt", kSortNumeric, {}, {}},
        {"filter naming the parent", {L"a.txt"}, L"..", L"", kSortNumeric, {}, {}},
        {"backslash in the file type", {L"a.txt"}, L"*", L"\\.txt", kSortNumeric, {}, {}},
        {"slash in the file type", {L"a.txt"}, L"*", L"/.txt", kSortNumeric, {}, {}},
        {"colon in the file type", {L"a.txt"}, L"*", L".txt:s", kSortNumeric, {}, {}},
        {"file type naming the parent", {L"a.txt"}, L"*", L"..", kSortNumeric, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenameOptions options = OptionsFor({});
        options.filter = c.filter;
        options.fileType = c.fileType;
        options.sortOrder = c.sortOrder;
        options.copyFiles = false;
        const Plan plan = BuildPlan(options, Listing(c.files));
        // Finding no file is not an error: those rows expect an empty plan with the error still
        // none.
        EXPECT_EQ(plan.error, PlanError::none);
        EXPECT_EQ(plan.matchingFiles, c.oldNames.size());
        EXPECT_EQ(OldNames(plan), c.oldNames);
        EXPECT_EQ(NewNames(plan), c.newNames);
        EXPECT_EQ(plan.sourceDirectory, L"C:\\src");
        EXPECT_EQ(plan.targetDirectory, L"D:\\dst");
        EXPECT_FALSE(plan.copyFiles);
    }
}

TEST(BuildPlan, CounterNamesEveryFileOrReportsHowManyItCould) {
    struct Case {
        const char* what;
        Counter counter;
        int files;
        Names newNames;             // with no error
        // How many files get a name before the first counter that does not fit, not how many were
        // found.
        std::size_t allows = 0;     // with counterOverflow
    };
    // From 8 with one digit, 8 and 9 fit and 10 does not, so two files are allowed. "-5" is too
    // long for one digit at once, which allows none. 1 + INT_MAX leaves the 32-bit range, so only
    // the first file can be named.
    const std::vector<Case> cases = {
        {"defaults", {}, 3, {L"Datei0122.txt", L"Datei0222.txt", L"Datei0322.txt"}},
        {"zeros before the sign", {L"", L"000", -2, 1, L"", L".txt"}, 3, {L"0-2.txt", L"0-1.txt", L"000.txt"}},
        {"negative step", {L"", L"00", 1, -5, L"", L".txt"}, 3, {L"01.txt", L"-4.txt", L"-9.txt"}},
        {"step 0 gives equal names", {L"", L"0", 7, 0, L"", L".txt"}, 3, {L"7.txt", L"7.txt", L"7.txt"}},
        {"widest pattern", {L"", L"0000000", 9999998, 1, L"", L".txt"}, 2, {L"9999998.txt", L"9999999.txt"}},
        {"two digits for 150 files", {}, 150, {}, 99},
        {"grows past the pattern at the third file", {L"", L"0", 8, 1, L"", L".txt"}, 5, {}, 2},
        {"negative number longer than the pattern", {L"", L"0", -5, 1, L"", L".txt"}, 3, {}, 0},
        {"empty pattern", {L"", L"", 1, 1, L"", L".txt"}, 3, {}, 0},
        {"pattern wider than 7", {L"", L"00000000", 1, 1, L"", L".txt"}, 3, {}, 0},
        {"step wraps around 32 bits", {L"", L"0000000", 1, INT_MAX, L"", L".txt"}, 3, {}, 1},
        {"start beyond the widest counter", {L"", L"0000000", INT_MAX, 1, L"", L".txt"}, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Plan plan = BuildPlan(OptionsFor(c.counter), Numbered(c.files));
        // The number of matches is reported in full even on overflow, when the plan has no pairs:
        // 150 files found, 99 allowed.
        EXPECT_EQ(plan.matchingFiles, static_cast<std::size_t>(c.files));
        EXPECT_EQ(plan.counterPattern, c.counter.pattern);
        EXPECT_EQ(NewNames(plan), c.newNames);
        // An empty list stands for the overflow error, so a row that expects no files and no error
        // cannot be written in this table.
        if (c.newNames.empty()) {
            EXPECT_EQ(plan.error, PlanError::counterOverflow);
            EXPECT_EQ(plan.counterAllows, c.allows);
        } else {
            EXPECT_EQ(plan.error, PlanError::none);
        }
    }
}

TEST(BuildPlan, ThreeDigitCounterHoldsExactly999Files) {
    const RenameOptions options = OptionsFor({L"n", L"000", 1, 1, L"", L".txt"});
    const Plan full = BuildPlan(options, Numbered(999));
    ASSERT_EQ(full.error, PlanError::none);
    // Has to stop the test on a mismatch, since front and back on an empty vector are undefined.
    ASSERT_EQ(full.pairs.size(), 999u);
    EXPECT_EQ(full.pairs.front().newName, L"n001.txt");
    EXPECT_EQ(full.pairs.back().newName, L"n999.txt");

    const Plan over = BuildPlan(options, Numbered(1000));
    EXPECT_EQ(over.error, PlanError::counterOverflow);
    EXPECT_TRUE(over.pairs.empty());
    EXPECT_EQ(over.matchingFiles, 1000u);
    EXPECT_EQ(over.counterAllows, 999u);
}

// Names the platform would store other than shown stay in the plan, so
// that the comparison shows which they are; the preflight marks exactly
// those, and the run refuses the plan for them.
TEST(BuildPlan, KeepsNamesThePlatformWouldChangeForThePreflightToMark) {
    struct Case {
        const char* what;
        Counter counter;
        Names files;
        // Listed in ascending order, because the marked names are sorted before they are compared.
        Names invalid;  // the old names of the pairs marked
    };
    const Names plain = {L"a.txt", L"b.txt"};
    // An end text of "x." spoils only names without an extension: for a.txt the dot is followed by
    // ".txt", for README it is the last character. A forbidden character in the begin or end text
    // goes into each new name, so both plain files are marked. In the length row the long
    // extension leads to 256 units, while b.txt stays at 99 + 2 + 99 + 4 = 204.
    const std::vector<Case> cases = {
        {"end text ending in a dot", {.end = L"x.", .fileType = L".*"}, {L"a.txt", L"README"}, {L"README"}},
        {"end text ending in a space", {.end = L"x ", .fileType = L".*"}, {L"NOTES", L"a.txt", L"README"}, {L"NOTES", L"README"}},
        {"extension of a lone dot", {.fileType = L".*"}, {L"a.txt", L"b."}, {L"b."}},
        {"control character", {.begin = L"a\x1b"}, plain, plain},
        {"greater than", {.end = L">"}, plain, plain},
        {"quote", {.end = L"\""}, plain, plain},
        {"bar", {.begin = L"a|b"}, plain, plain},
        {"question mark", {.begin = L"a?"}, plain, plain},
        {"star", {.end = L"*"}, plain, plain},
        {"lone lead surrogate", {.end = L"\xD83D"}, plain, plain},
        {"lone trail surrogate", {.begin = L"\xDE00"}, plain, plain},
        {"backslash", {.begin = L"..\\"}, plain, plain},
        {"256 units", {.begin = kB99, .end = kE99, .fileType = L".*"}, {L"a" + kFits + L"x", L"b.txt"}, {L"a" + kFits + L"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Plan plan = BuildPlan(OptionsFor(c.counter), Listing(c.files));
        EXPECT_EQ(plan.error, PlanError::none);
        // The loop below reads conflicts by the index of the pair, so the test stops here if names
        // were dropped from the plan.
        ASSERT_EQ(plan.pairs.size(), c.files.size());
        FakeFileSystem fs;
        // The plan comes from a listing made by hand, so the fake gets the same files and the
        // target folder. That leaves the new names as the only thing for the preflight to mark.
        for (const std::wstring& name : c.files) fs.AddFile(L"C:\\src\\" + name);
        fs.AddFolder(L"D:\\dst");
        const PreflightReport report = Preflight(plan, fs, SourceCheck::asPlanned);
        Names marked;
        for (std::size_t i = 0; i < plan.pairs.size(); ++i)
            if (report.conflicts[i] == ConflictKind::invalidName) marked.push_back(plan.pairs[i].oldName);
        // Makes the comparison independent of the order in which the plan sorted the files.
        std::sort(marked.begin(), marked.end());
        EXPECT_EQ(marked, c.invalid);
        // The list above holds invalid names only, so an equal count shows that no conflict of
        // another kind was reported.
        EXPECT_EQ(report.count, c.invalid.size());
    }
    // The counterpart of the 256-unit row: with one letter less in the extension, the name has
    // exactly 255 units.
    const Plan longest = BuildPlan(OptionsFor({.begin = kB99, .end = kE99, .fileType = L".*"}), Listing({L"a" + kFits}));
    ASSERT_EQ(longest.error, PlanError::none);
    EXPECT_EQ(longest.pairs[0].newName.size(), 255u);
}
