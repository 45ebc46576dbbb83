/*
 * Checks the functions that list a folder and count its files, gather their extensions or collect
 * them as entries. One fixture holds visible, hidden and system files beside a folder with a
 * file-like name, so that each filter has something to reject. The collecting functions append to
 * the list they are given, and tests rely on what was in it before. Other cases pin down the
 * search pattern handed to the file system and the lengths at which a pattern or a name is
 * refused.
 */
#include "fs/DirectoryScan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FakeFileSystem.h"

namespace {

constexpr std::uint32_t kReadOnly = 0x1;

FakeFile WithAttributes(std::uint32_t attributes) {
    FakeFile file;
    file.attributes = attributes;
    return file;
}

// Copies the list into a plain vector, which can be compared whole and in order.
std::vector<std::wstring> Texts(const StringList& list) { return {list.begin(), list.end()}; }

std::vector<std::wstring> Names(const EntryList& list) {
    std::vector<std::wstring> names;
    for (const FileEntry& e : list) names.emplace_back(e.name.View());
    return names;
}

class Scan : public testing::Test {
protected:
    // Ten files here can be counted: the nine plain names and readonly.jpg. The hidden and system
    // files and the folder named folder.jpg have matching names but must be left out.
    Scan() {
        for (const wchar_t* name : {L"a.JPG", L"b.jpg", L"c.Jpeg", L"README", L".profile", L"IMG_01.jpg", L"IMG_02.png",
                                    L"archive.tar.gz", L"notes.txt"}) {
            fs.AddFile(std::wstring(L"C:\\s\\") + name);
        }
        fs.AddFile(L"C:\\s\\readonly.jpg", WithAttributes(kReadOnly));
        fs.AddFile(L"C:\\s\\hidden.jpg", WithAttributes(kAttributeHidden));
        fs.AddFile(L"C:\\s\\system.jpg", WithAttributes(kAttributeSystem));
        fs.AddFile(L"C:\\s\\.hiddenrc", WithAttributes(kAttributeHidden));
        fs.AddFolder(L"C:\\s\\folder.jpg");
        fs.AddFile(L"C:\\only-folders\\one\\x.txt");
        fs.AddFolder(L"C:\\only-folders\\two.txt");
        fs.AddFolder(L"C:\\empty");
    }
    FakeFileSystem fs;
    DirectoryPath source{L"C:\\s"};
};

TEST_F(Scan, CountMatchingJoinsFilterAndTheTypesExtension) {
    struct Case {
        std::wstring filter;
        std::wstring fileType;
        std::int32_t count;
    };
    // The filter may have 99 characters and is used here at that limit. "C:\s\" takes 5, the stars
    // 99, and the dot with 154 stars 155, together 259. One star more makes 260, and the count is
    // 0 because no search is made.
    const std::wstring stars99(99, L'*');
    // The type's leading star is dropped before joining: "IMG_*" with ".jpg" searches for
    // "IMG_*.jpg", and "?" with "*.jpg" for "?.jpg", which finds a.JPG and b.jpg. "*.*" also takes
    // in README, which has no dot.
    const Case cases[] = {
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
        {stars99, L"." + std::wstring(154, L'*'), 10},        // search path of 259 fits
        {stars99, L"." + std::wstring(155, L'*'), 0},         // 260 would not: refused
        {std::wstring(100, L'*'), L"*.*", 0},                 // filter over its capacity
        {L"*", L"*." + std::wstring(254, L'*'), 0},           // file type over its capacity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " type " << c.fileType);
        EXPECT_EQ(CountMatching(fs, source, c.filter, c.fileType), c.count);
    }
}

TEST_F(Scan, SearchPathHasOneBackslashAndStaysWithinItsCapacity) {
    fs.AddFile(L"C:\\top.txt");
    struct Case {
        std::wstring directory;
        std::wstring pattern;
        std::wstring listed;  // empty: no listing may start
    };
    // 3 + 252 gives 255 characters, and "\*.*" brings the search path to 259. The folder does not
    // exist, which does not matter, since the test looks at the pattern that was asked for and not
    // at the count.
    const std::wstring deep = L"C:\\" + std::wstring(252, L'd');
    const Case cases[] = {
        {L"C:\\", L"*.*", L"C:\\*.*"},
        {L"C:\\s", L"*.*", L"C:\\s\\*.*"},
        {L"C:\\s\\", L"*.txt", L"C:\\s\\*.txt"},
        {deep, L"*.*", deep + L"\\*.*"},  // 259
        {deep + L"e", L"*.*", L""},        // 260
        {L"", L"*.*", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "directory " << c.directory);
        const int before = fs.Calls(FakeOperation::list);
        CountFiles(fs, DirectoryPath(c.directory), c.pattern);
        // An empty directory or an overlong search path must not reach the file system at all.
        EXPECT_EQ(fs.Calls(FakeOperation::list) - before, c.listed.empty() ? 0 : 1);
        // Without a new listing the last pattern would still be that of an earlier case, so it is
        // looked at only when one was due.
        if (!c.listed.empty()) {
            EXPECT_EQ(fs.LastListPattern(), c.listed);
        }
    }
    // The root also holds the fixture's folders, so just top.txt is counted.
    EXPECT_EQ(CountFiles(fs, DirectoryPath(L"C:\\"), L"*.*"), 1);
}

TEST_F(Scan, FindsNothingWhereNothingCanBeListed) {
    fs.SetListable(L"C:\\s", false);
    // The folders fail for different reasons: not listable though full, missing, really a file,
    // empty, holding nothing but folders, and on an absent drive. The functions report these
    // alike, as nothing found.
    for (const wchar_t* dir : {L"C:\\s", L"C:\\missing", L"C:\\s\\a.JPG", L"C:\\empty", L"C:\\only-folders", L"Q:\\"}) {
        SCOPED_TRACE(testing::Message() << "directory " << dir);
        const DirectoryPath path(dir);
        StringList extensions;
        EntryList entries;
        EXPECT_EQ(CountMatching(fs, path, L"*", L"*.*"), 0);
        CollectExtensions(fs, path, extensions);
        CollectEntries(fs, path, entries, L"*.*");
        EXPECT_EQ(extensions.Count(), 0u);
        EXPECT_TRUE(entries.IsEmpty());
    }
}

TEST_F(Scan, CollectsDistinctExtensionsFoldedOnlyFromAToZ) {
    fs.AddFile(L"C:\\s\\x.\u00c4B");
    StringList extensions;
    extensions.Append(L".txt");
    // ".txt" is already in the list and is not added again for notes.txt. The last dot decides, so
    // archive.tar.gz gives ".gz" and .profile gives its whole name. Folding turns "B" into "b" but
    // leaves the capital A with umlaut as it is.
    CollectExtensions(fs, source, extensions);
    // README gives none, and neither does the hidden .hiddenrc.
    EXPECT_EQ(Texts(extensions), (std::vector<std::wstring>{L".txt", L".jpg", L".jpeg", L".profile", L".png", L".gz",
                                                            L".\u00c4b"}));
}

TEST_F(Scan, CollectEntriesAppendsAcceptedFilesInListingOrder) {
    FakeFile one = WithAttributes(kReadOnly);
    one.lastWriteTime = FakeFileSystem::TimeOf({2021, 3, 4, 5, 6, 7});
    one.creationTime = FakeFileSystem::TimeOf({2020, 1, 2, 3, 4, 5});
    one.sizeLow = 1234;
    fs.AddFile(L"C:\\t\\one.jpg", one);
    fs.AddFile(L"C:\\t\\two.JPG");
    fs.AddFile(L"C:\\t\\skip.jpg", WithAttributes(kAttributeHidden | kReadOnly));

    EntryList entries;
    FileEntry earlier;
    earlier.name.Assign(L"earlier.jpg");
    entries.Append(earlier);
    // The list is not cleared first: the earlier entry stays in front and the files found follow
    // it. Being read-only does not exclude one.jpg, while skip.jpg is left out for being hidden.
    CollectEntries(fs, DirectoryPath(L"C:\\t"), entries, L"*.jpg");

    EXPECT_EQ(Names(entries), (std::vector<std::wstring>{L"earlier.jpg", L"one.jpg", L"two.JPG"}));
    const FileEntry& found = entries.EntryAt(1);
    EXPECT_EQ(found.lastWriteTime.Ticks(), one.lastWriteTime.Ticks());
    EXPECT_EQ(found.creationTime.Ticks(), one.creationTime.Ticks());
    EXPECT_EQ(found.sizeLow, 1234u);
    // A listing fills in what the file system knows; the new name and the sort key start out
    // empty.
    EXPECT_TRUE(found.newName.IsEmpty());
    EXPECT_TRUE(found.sortKey.IsEmpty());
}

TEST_F(Scan, ANameThatWouldNotFitIsSkippedNotCut) {
    const std::wstring longest(259, L'n');
    fs.AddFile(L"C:\\long\\" + longest + L".a");  // 261 characters
    // 257 characters and ".b" make 259, which fits. It is the name alone that is measured, since
    // with its folder in front this one would be longer than that.
    fs.AddFile(L"C:\\long\\" + longest.substr(0, 257) + L".b");
    const DirectoryPath path(L"C:\\long");
    EntryList entries;
    StringList extensions;
    CollectEntries(fs, path, entries, L"*.*");
    CollectExtensions(fs, path, extensions);
    // Counting skips the overlong name just as collecting does, so the count agrees with the
    // number of entries.
    EXPECT_EQ(CountFiles(fs, path, L"*.*"), 1);
    ASSERT_EQ(entries.Count(), 1u);
    EXPECT_EQ(entries.EntryAt(0).name.View(), longest.substr(0, 257) + L".b");
    EXPECT_EQ(Texts(extensions), std::vector<std::wstring>{L".b"});
}

}  // namespace
