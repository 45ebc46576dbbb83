/*
 * Checks that a folder is read into a SourceListing with its visible files only, and that
 * extensions, matches and counts agree with it. GoogleTest builds a fresh fixture, with its own
 * in-memory file system, for each test of the fixture; the test lists a folder and hands the
 * listing to FileExtensions or MatchingFiles, which take no file system. MatchPattern works on
 * strings alone. Expected names and indices follow the order in which files were added, so a new
 * fixture file changes them too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/SourceListing.h"
#include "tests/support/FakeFileSystem.h"

namespace {

using Names = std::vector<std::wstring>;

// A read-only file stays in the listing, unlike a hidden or a system one.
constexpr std::uint32_t kReadOnly = 0x1;

Names NamesOf(const SourceListing& listing) {
    Names names;
    for (const ListedFile& file : listing.files) names.emplace_back(file.name);
    return names;
}

class Listing : public testing::Test {
protected:
    Listing() {
        for (const wchar_t* name : {L"a.JPG", L"b.jpg", L"c.Jpeg", L"README", L".profile", L"IMG_01.jpg", L"IMG_02.png",
                                    L"archive.tar.gz", L"notes.txt"}) {
            fs.AddFile(std::wstring(L"C:\\s\\") + name);
        }
        fs.AddFile(L"C:\\s\\readonly.jpg", {.attributes = kReadOnly});
        fs.AddFile(L"C:\\s\\hidden.jpg", {.attributes = kAttributeHidden});
        fs.AddFile(L"C:\\s\\system.jpg", {.attributes = kAttributeSystem});
        fs.AddFile(L"C:\\s\\.hiddenrc", {.attributes = kAttributeHidden});
        // A folder with a photo's name: if folders were listed, "*.jpg" would match five entries
        // instead of four.
        fs.AddFolder(L"C:\\s\\folder.jpg");
        fs.AddFile(L"C:\\only-folders\\one\\x.txt");
        fs.AddFolder(L"C:\\only-folders\\two.txt");
        fs.AddFolder(L"C:\\empty");
    }
    FakeFileSystem fs;
};

// The ten files left of fourteen entries in the folder: hidden.jpg, system.jpg and .hiddenrc drop
// out for their attributes, folder.jpg for being a folder.
const Names kVisible = {L"a.JPG",   L"b.jpg",          L"c.Jpeg",    L"README",      L".profile",
                        L"IMG_01.jpg", L"IMG_02.png", L"archive.tar.gz", L"notes.txt", L"readonly.jpg"};

}  // namespace

TEST_F(Listing, KeepsVisibleFilesInListingOrderWithTheirSizesAndTimes) {
    const FileTime written = FakeFileSystem::TimeOf({2021, 3, 4, 5, 6, 7});
    fs.AddFile(L"C:\\s\\dated.txt", {.lastWriteTime = written, .content = "seven b"});
    const SourceListing listing = ListFolder(fs, L"C:\\s");
    EXPECT_TRUE(listing.listed);
    EXPECT_EQ(listing.directory, L"C:\\s");
    Names expected = kVisible;
    expected.push_back(L"dated.txt");
    EXPECT_EQ(NamesOf(listing), expected);
    EXPECT_EQ(listing.files.back().size, 7u);
    EXPECT_EQ(listing.files.back().lastWriteTime.Ticks(), written.Ticks());
    EXPECT_EQ(listing.dateKeys.back().View(), "20210304050607");
    EXPECT_EQ(listing.files.front().size, 0u);
    // A copy keeps them.
    const SourceListing copy(listing);
    EXPECT_EQ(copy.files.back().size, 7u);
    EXPECT_EQ(copy.files.back().lastWriteTime.Ticks(), written.Ticks());
}

TEST_F(Listing, ListedFolderHasOneBackslashAndRoomForItsSearch) {
    fs.AddFile(L"C:\\top.txt");
    struct Case {
        std::wstring directory;
        std::wstring searched;  // empty: no listing may start
    };
    // The drive's three characters and 252 more make 255; the backslash makes 256 and "*.*" 259,
    // the longest search allowed. One character more gives 260, and the folder is refused.
    const std::wstring deep = L"C:\\" + std::wstring(252, L'd');
    fs.AddFolder(deep);
    const std::vector<Case> cases = {
        {L"C:\\", L"C:\\"},
        {L"C:", L"C:\\"},
        {L"C:\\s", L"C:\\s\\"},
        {L"C:\\s\\", L"C:\\s\\"},
        {deep, deep + L"\\"},  // with "*.*": 259
        {deep + L"e", L""},      // with "*.*": 260
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "directory " << c.directory);
        // Counting calls tells a refusal from a failed search: the folder one character longer
        // does not exist, so an empty listing alone would prove nothing about the limit.
        const int before = fs.Calls(FakeOperation::list);
        const SourceListing listing = ListFolder(fs, c.directory);
        EXPECT_EQ(fs.Calls(FakeOperation::list) - before, c.searched.empty() ? 0 : 1);
        if (c.searched.empty()) {
            EXPECT_FALSE(listing.listed);
            EXPECT_TRUE(listing.files.empty());
        } else {
            EXPECT_EQ(fs.LastListed(), c.searched);
        }
    }
    EXPECT_EQ(NamesOf(ListFolder(fs, L"C:\\")), Names{L"top.txt"});
}

TEST_F(Listing, FindsNothingWhereNothingCanBeListed) {
    fs.SetListable(L"C:\\s", false);
    struct Case {
        const wchar_t* directory;
        bool listed;
    };
    // An empty folder and one holding only folders are listed; a missing one, a file's path and a
    // blocked folder are not. So `listed` tells "no files" from "could not look".
    const std::vector<Case> cases = {
        {L"C:\\s", false},          {L"C:\\missing", false}, {L"C:\\s\\a.JPG", false},
        {L"Q:\\", false},           {L"C:\\empty", true},    {L"C:\\only-folders", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "directory " << c.directory);
        const SourceListing listing = ListFolder(fs, c.directory);
        EXPECT_EQ(listing.listed, c.listed);
        EXPECT_TRUE(listing.files.empty());
        EXPECT_TRUE(FileExtensions(listing).empty());
        EXPECT_TRUE(MatchingFiles(listing, L"*", L"*.*").empty());
    }
}

TEST_F(Listing, ANameThatWouldNotFitAPathIsSkippedNotCut) {
    // The names are 257 + 2 = 259, 258 + 2 = 260 and 259 + 2 = 261 long, and only the first fits.
    // A cut name would belong to no file on disk, and the skipped ones must not add .b or .c to
    // the extensions either.
    const std::wstring longest(259, L'n');
    fs.AddFile(L"C:\\long\\" + longest.substr(0, 257) + L".a");  // 259
    fs.AddFile(L"C:\\long\\" + longest.substr(0, 258) + L".b");  // 260
    fs.AddFile(L"C:\\long\\" + longest + L".c");                 // 261
    const SourceListing listing = ListFolder(fs, L"C:\\long");
    EXPECT_EQ(NamesOf(listing), Names{longest.substr(0, 257) + L".a"});
    EXPECT_EQ(FileExtensions(listing), Names{L".a"});
}

TEST_F(Listing, ExtensionsAreDistinctFoldedOnlyFromAToZInFirstSeenOrder) {
    fs.AddFile(L"C:\\s\\x.\u00c4B");
    fs.AddFile(L"C:\\s\\y.TXT");
    // README gives none, and neither does the hidden .hiddenrc.
    EXPECT_EQ(FileExtensions(ListFolder(fs, L"C:\\s")),
              (Names{L".jpg", L".jpeg", L".profile", L".png", L".gz", L".txt", L".\u00c4b"}));
}

TEST_F(Listing, MatchingFilesJoinFilterAndTheTypesExtension) {
    struct Case {
        std::wstring filter;
        std::wstring fileType;
        std::size_t count;
    };
    const std::wstring stars99(99, L'*');
    // The counts follow from the joined pattern: "?" with "*.jpg" gives "?.jpg", which takes a.JPG
    // and b.jpg. "*.*" takes README too, though it has no dot, and the case of letters does not
    // matter. Refused input matches nothing instead of everything.
    const std::vector<Case> cases = {
        {L"*", L"*.*", 10},
        {L"*", L".*", 10},
        {L"*", L"*.jpg", 4},  // a.JPG, b.jpg, IMG_01.jpg, readonly.jpg
        {L"*", L"*.JPEG", 1},
        {L"IMG_*", L".jpg", 1},
        {L"IMG_*", L".*", 2},
        {L"*", L"*.tar.gz", 1},
        {L"*", L"txt", 1},  // no dot: used whole, "*txt"
        {L"?", L"*.jpg", 2},
        {L"x*", L"*.jpg", 0},
        {L"*", L"*.bmp", 0},
        {stars99, L"." + std::wstring(159, L'*'), 10},  // pattern of 259 fits
        {stars99, L"." + std::wstring(160, L'*'), 0},   // 260 would not: refused
        {std::wstring(100, L'*'), L"*.*", 0},           // filter over its field
        {L"*", L"*." + std::wstring(254, L'*'), 0},     // file type over its field
        {L"..", L"*.*", 0},
        {L"*", L"..", 0},
        {L"..\\*", L"*.*", 0},
    };
    const SourceListing listing = ListFolder(fs, L"C:\\s");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " type " << c.fileType);
        EXPECT_EQ(MatchingFiles(listing, c.filter, c.fileType).size(), c.count);
    }
    // The results are positions in listing.files, counted from 0, so they are of use only with the
    // listing they were made from.
    EXPECT_EQ(MatchingFiles(listing, L"IMG_*", L".*"), (std::vector<std::size_t>{5, 6}));
}

TEST(MatchPattern, IsTheFilterFollowedByTheExtensionPartOrNothing) {
    struct Case {
        const char* what;
        std::wstring filter;
        std::wstring fileType;
        std::wstring pattern;  // empty: matches nothing
    };
    const std::wstring stars99(99, L'*');
    // The file type gives its part from the last dot on, or all of itself without a dot. The
    // limits are 99 characters for the filter, 255 for the file type and 259 for the result: 99 +
    // 1 + 159 just fits. Separators and colons are refused even in the part before the last dot,
    // which is otherwise dropped, as in the backslash case. The result is checked as well, since
    // "." and "." join to "..".
    const std::vector<Case> cases = {
        {"extension", L"*", L".jpg", L"*.jpg"},
        {"star and extension", L"*", L"*.jpg", L"*.jpg"},
        {"filter kept as typed", L"IMG_?", L".*", L"IMG_?.*"},
        {"only the last dot counts", L"*", L"*.tar.gz", L"*.gz"},
        {"no dot: the whole type", L"a", L"*txt", L"a*txt"},
        {"empty type", L"a*", L"", L"a*"},
        {"empty filter", L"", L".txt", L".txt"},
        {"longest filter", stars99, L".t", stars99 + L".t"},
        {"filter over its field", std::wstring(100, L'*'), L".t", L""},
        {"longest file type", L"*", L"." + std::wstring(254, L't'), L"*." + std::wstring(254, L't')},
        {"file type over its field", L"*", L"." + std::wstring(255, L't'), L""},
        {"pattern of 259", stars99, L"." + std::wstring(159, L't'), stars99 + L"." + std::wstring(159, L't')},
        {"pattern of 260", stars99, L"." + std::wstring(160, L't'), L""},
        {"backslash in the filter", L"a\\*", L".t", L""},
        {"slash in the filter", L"a/*", L".t", L""},
        {"colon in the filter", L"c:*", L".t", L""},
        {"filter naming the parent", L"..", L"", L""},
        {"backslash in the file type", L"*", L"\\.t", L""},
        {"slash in the file type", L"*", L"./t", L""},
        {"colon in the file type", L"*", L".t:x", L""},
        {"file type naming the parent", L"*", L"..", L""},
        {"a dot filter and a dot type make the parent", L".", L".", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MatchPattern(c.filter, c.fileType), c.pattern);
    }
}

// A count taken in slices of any size, once its listing is open, sees what
// one listing sees: the hidden, system and folder entries skipped, "." and
// ".." as well.
TEST_F(Listing, ACountInSlicesEqualsTheWholeCount) {
    const std::size_t whole = CountFolderFiles(fs, L"C:\\s");
    EXPECT_EQ(whole, kVisible.size());
    for (std::size_t slice : {1u, 2u, 5u, 100u}) {
        SCOPED_TRACE(testing::Message() << "slice " << slice);
        FolderCount count(fs, L"C:\\s");
        count.WaitOpen();
        // Counts the slices that left something to read, not the last one: for 16 entries a slice
        // of 5 needs four calls, so this ends at 3, and a slice of 100 ends it at 0.
        std::size_t slices = 0;
        while (!count.Continue(slice)) {
            // By now slices + 1 slices have been read, each of at most `slice` entries, so no more
            // files than that can be counted.
            EXPECT_LE(count.Count(), slices * slice + slice);
            ++slices;
        }
        EXPECT_TRUE(count.Done());
        EXPECT_EQ(count.Count(), whole);
        // 16 entries with "." and "..": the slice that reads the last one ends the count.
        EXPECT_EQ(slices, (16 + slice - 1) / slice - 1);
    }
    // A folder that cannot be listed is a finished count of 0, and asking it to continue still
    // reports the end.
    for (const wchar_t* nothing : {L"", L"C:\\missing", L"C:\\s\\a.JPG"}) {
        FolderCount count(fs, nothing);
        EXPECT_TRUE(count.WaitOpen(std::chrono::seconds(30)));
        EXPECT_TRUE(count.Done());
        EXPECT_TRUE(count.Continue(1));
        EXPECT_EQ(count.Count(), 0u);
    }
}

// The names live in the listing's own blocks: a copy must take its own, a
// move must keep them, and a name of any length must fit.
TEST(ListingNames, OutliveTheirSourceThroughCopiesAndMoves) {
    Names names;
    for (int k = 0; k < 3000; ++k) names.push_back(L"file " + std::to_wstring(k) + L".txt");  // more than one block
    names.push_back(std::wstring(40000, L'x'));                                               // longer than a block
    names.push_back(L"");
    names.push_back(L"after the long one");

    // Declared outside the block so that they are read after the original is destroyed; a name
    // still pointing into its blocks would dangle.
    SourceListing copied;
    SourceListing moved;
    {
        SourceListing original;
        original.directory = L"C:\\s";
        for (const std::wstring& name : names) original.Add(name);
        copied = original;
        const SourceListing constructed(original);
        EXPECT_EQ(NamesOf(constructed), names);
        // The source must take names again afterwards, starting from nothing, and without writing
        // into the blocks that `moved` now holds. The last checks on `moved` would show such a
        // write.
        moved = std::move(original);
        original.Add(L"into the moved-from listing");
        EXPECT_EQ(NamesOf(original), Names{L"into the moved-from listing"});
    }
    EXPECT_EQ(NamesOf(copied), names);
    EXPECT_EQ(NamesOf(moved), names);
    EXPECT_EQ(copied.directory, L"C:\\s");
    // A listing filled by a move must still accept names, behind those it was given.
    moved.Add(L"one more");
    names.push_back(L"one more");
    EXPECT_EQ(NamesOf(moved), names);
}
