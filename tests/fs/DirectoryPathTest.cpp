/*
 * Exercises directory path handling against an in-memory file system: how given text is tidied on
 * construction, how a path is shortened until an existing folder is reached, and how a folder is
 * tested for writing by creating and removing a file in it. The fixtures build a small tree that
 * each test starts from afresh, and tables pair an input with its expected answer. Capacity limits
 * are checked one character either side of the edge. The last tests compare two spellings of a
 * folder, first by identity and then by full path when identity cannot be had.
 */
#include "fs/DirectoryPath.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/fs/SameFolderCases.h"
#include "tests/support/FakeFileSystem.h"

namespace {

std::wstring Repeat(wchar_t c, std::size_t n) { return std::wstring(n, c); }

TEST(DirectoryPath, ConstructionCollapsesTrailingBackslashRuns) {
    struct Case {
        std::wstring given;
        std::wstring tidied;
    };
    // Three characters for "C:\" and 256 more make 259, the most a path may hold.
    const std::wstring longest = L"C:\\" + Repeat(L'x', 256);
    // The last row is given 260 characters, yet is accepted: the trailing run shrinks to one
    // backslash and leaves 258, so the length that counts is the one after tidying. The server row
    // shows that a leading double backslash is kept.
    const Case cases[] = {
        {L"C:\\Photos\\\\\\", L"C:\\Photos\\"},
        {L"C:\\Photos\\", L"C:\\Photos\\"},
        {L"C:\\Photos", L"C:\\Photos"},
        {L"C:\\", L"C:\\"},
        {L"\\\\\\\\", L"\\"},
        {L"\\\\server\\share\\\\", L"\\\\server\\share\\"},
        {L"", L""},
        {longest, longest},                             // 259 characters fit
        {longest + L"y", L""},                          // 260 do not: refused, not cut
        {longest.substr(0, 257) + L"\\\\\\", longest.substr(0, 257) + L"\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "given " << c.given);
        EXPECT_EQ(DirectoryPath(c.given).Directory(), c.tidied);
    }
}

class Resolution : public testing::Test {
protected:
    // D: really has a folder in the tree but its volume does not answer, so a path there fails for
    // the silent volume and not for a missing name. E: answers with an empty root, which is the
    // opposite case.
    Resolution() {
        fs.AddFile(L"C:\\Photos\\2021\\img.jpg");
        fs.AddFile(L"C:\\Photos\\a.txt");
        fs.AddFolder(L"C:\\Empty");
        fs.AddFile(L"D:\\gone\\x.txt");
        fs.AddVolume(L"D:\\", false);  // no medium
        fs.AddVolume(L"E:\\");         // a volume whose root holds nothing
        fs.AddFolder(L"\\\\server\\share\\folder");
    }
    FakeFileSystem fs;
};

TEST_F(Resolution, WalksUpToTheNearestExistingDirectory) {
    struct Case {
        std::wstring given;
        std::wstring resolved;
    };
    // A path that exists keeps its own spelling, with its letter case and one trailing backslash.
    // When parts have to be dropped, the separator goes with them unless it belongs to the root:
    // "C:\Photos\2021\m1\m2\m3\" loses three parts and ends as "C:\Photos\2021", while
    // "C:\missing" ends as "C:\".
    const Case cases[] = {
        {L"C:\\Photos\\\\", L"C:\\Photos\\"},
        {L"C:\\Photos", L"C:\\Photos"},
        {L"c:\\PHOTOS\\2021", L"c:\\PHOTOS\\2021"},
        {L"C:", L"C:\\"},
        {L"C:\\", L"C:\\"},
        {L"C:\\\\\\", L"C:\\"},
        {L"C:\\Empty", L"C:\\Empty"},  // "." and ".." are entries too
        {L"C:\\Photos\\2021\\missing", L"C:\\Photos\\2021"},
        {L"C:\\Photos\\2021\\m1\\m2\\m3\\", L"C:\\Photos\\2021"},
        {L"C:\\missing", L"C:\\"},
        {L"C:\\Photos\\a.txt", L"C:\\Photos"},
        {L"C:\\Photos\\a.txt\\sub", L"C:\\Photos"},
        {L"C:/Photos", L""},  // '/' is an ordinary character
        {L"D:\\gone", L""},
        {L"Q:\\anything", L""},
        {L"E:\\x\\y", L"E:\\"},  // an empty root is a folder too
        {L"E:\\", L"E:\\"},
        {L"Photos", L""},
        {L"\\Photos", L""},
        {L"/Photos", L""},
        {L"C:Photos", L""},
        {L"C:Photos\\2021", L""},
        {L"C", L""},
        {L"", L""},
        {L"\\\\server\\share\\missing", L"\\\\server\\share"},
        {L"\\\\server\\share\\folder\\", L"\\\\server\\share\\folder\\"},
        {L"\\\\nowhere\\share\\x", L"\\\\"},  // walks down to "\", the current drive's root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "given " << c.given);
        DirectoryPath path(c.given);
        EXPECT_EQ(path.ResolveExisting(fs), c.resolved);
        // Resolving also changes the object: the directory it holds afterwards is the one
        // returned, even when that is empty.
        EXPECT_EQ(path.Directory(), c.resolved);
    }
}

TEST_F(Resolution, ANetworkPathWithNothingListableEndsEmptyWhenTheCurrentDriveIsSilent) {
    // The walk ends at "\", which stands for the current drive. With D: current and silent there
    // is no root left to accept, so the result is empty and not "\\" as in the table above.
    fs.SetCurrentDrive(L'D');
    DirectoryPath path(L"\\\\nowhere\\share\\x");
    EXPECT_EQ(path.ResolveExisting(fs), L"");
}

// A folder is found by its attributes, so one whose listing pattern would
// no longer fit is still itself, never its parent.
TEST_F(Resolution, LongDirectoriesAreThemselves) {
    // "C:\Photos\" is 10 characters, so this folder has 255 and the next 256. Adding "\*.*" gives
    // 259 for the first, which still fits, and 260 for the second, which does not.
    const std::wstring fits = L"C:\\Photos\\" + Repeat(L'f', 245);
    const std::wstring tooLong = L"C:\\Photos\\" + Repeat(L'g', 246);
    ASSERT_EQ(fits.size(), 255u);
    fs.AddFolder(fits);
    fs.AddFolder(tooLong);
    struct Case {
        std::wstring given;
        std::wstring resolved;
    };
    const Case cases[] = {
        {fits, fits},
        {fits + L"\\", fits + L"\\"},
        {tooLong, tooLong},
        {tooLong + L"\\", tooLong + L"\\"},
        {tooLong + L"\\" + Repeat(L'h', 300), L""},  // over 259 characters: refused outright
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.given.size());
        DirectoryPath path(c.given);
        EXPECT_EQ(path.ResolveExisting(fs), c.resolved);
    }
    EXPECT_TRUE(DirectoryPath::IsDirectory(fs, tooLong));
    // The static check takes raw text, so it has to turn down an overlong string by itself,
    // without a constructor that has already emptied it.
    EXPECT_FALSE(DirectoryPath::IsDirectory(fs, Repeat(L'x', 400)));
}

TEST_F(Resolution, IsDirectoryNeedsAUsableRootAnAnsweringVolumeAndAFolder) {
    struct Case {
        const wchar_t* text;
        bool isDirectory;
    };
    // This check is more lenient than resolving: "\Photos" counts as a folder on the current drive
    // here, though ResolveExisting answers empty for it. Drive-relative text such as
    // "C:Photos\2021" is refused by both, and a server without a share is no folder.
    const Case cases[] = {
        {L"C:\\Photos", true},   {L"C:\\Photos\\", true},  {L"C:\\", true},
        {L"C:", true},           {L"\\Photos", true},      {L"C:\\Photos\\a.txt", false},
        {L"C:Photos\\2021", false}, {L"Photos", false},    {L"D:\\gone", false},
        {L"E:\\", true},         {L"\\\\server\\share", true}, {L"\\\\server", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << c.text);
        EXPECT_EQ(DirectoryPath::IsDirectory(fs, c.text), c.isDirectory);
    }
    // A folder that cannot be listed still exists; its listing finds nothing.
    fs.SetListable(L"C:\\Photos", false);
    EXPECT_TRUE(DirectoryPath::IsDirectory(fs, L"C:\\Photos"));
}

class Probe : public testing::Test {
protected:
    Probe() { fs.AddFolder(L"C:\\Work"); }
    FakeFileSystem fs;
};

TEST_F(Probe, CreatesAndRemovesItsFileInAWritableFolder) {
    EXPECT_TRUE(DirectoryPath(L"C:\\Work").ProbeWritable(fs));
    EXPECT_TRUE(DirectoryPath(L"C:\\Work\\").ProbeWritable(fs));
    EXPECT_TRUE(fs.FileNames(L"C:\\Work").empty());
    // Two probes make two creations and two removals, so each probe cleans up after itself and
    // tries no second name when the first is free.
    EXPECT_EQ(fs.Calls(FakeOperation::create), 2);
    EXPECT_EQ(fs.Calls(FakeOperation::remove), 2);
}

TEST_F(Probe, CountsAsWritableWhenOnlyTheRemovalFails) {
    // Also shows the probe's path: one backslash, even after "C:\Work\".
    fs.FailPath(FakeOperation::remove, L"C:\\Work\\Vost.dat2");
    // The answer depends on the creation alone. A removal that fails leaves the file behind but
    // does not turn the folder into an unwritable one.
    EXPECT_TRUE(DirectoryPath(L"C:\\Work\\").ProbeWritable(fs));
    EXPECT_EQ(fs.FileNames(L"C:\\Work"), std::vector<std::wstring>{L"Vost.dat2"});
}

TEST_F(Probe, AnswersFalseAndLeavesNothingWhereNoFileCanBeMade) {
    fs.SetWritable(L"C:\\Work", false);
    fs.AddFile(L"C:\\a.txt");
    // In turn: a folder that refuses new files, a missing folder, a file in place of a folder, a
    // drive that is not there, and an empty path.
    for (const wchar_t* dir : {L"C:\\Work", L"C:\\Missing", L"C:\\a.txt", L"Q:\\", L""}) {
        SCOPED_TRACE(testing::Message() << "directory " << dir);
        EXPECT_FALSE(DirectoryPath(dir).ProbeWritable(fs));
    }
    EXPECT_TRUE(fs.FileNames(L"C:\\Work").empty());
    EXPECT_EQ(fs.FileNames(L"C:\\"), std::vector<std::wstring>{L"a.txt"});
}

TEST_F(Probe, LeavesAFileOfItsNameAlone) {
    const FakeFile mine{.attributes = 0,
                        .lastWriteTime = FakeFileSystem::TimeOf({2020, 5, 1, 12, 0, 0}),
                        .sizeLow = 4,
                        .content = "keep"};
    fs.AddFile(L"C:\\Work\\Vost.dat2", mine);
    fs.AddFile(L"C:\\Work\\Vost.dat2.1", mine);

    // The plain name and the one ending in ".1" are both taken, so the probe has to move on to a
    // further name. It must neither open nor remove a file it did not create.
    EXPECT_TRUE(DirectoryPath(L"C:\\Work").ProbeWritable(fs));
    EXPECT_EQ(fs.FileNames(L"C:\\Work"), (std::vector<std::wstring>{L"Vost.dat2", L"Vost.dat2.1"}));
    const FakeFile* kept = fs.FileAt(L"C:\\Work\\Vost.dat2");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->content, "keep");
    EXPECT_EQ(kept->lastWriteTime.Ticks(), mine.lastWriteTime.Ticks());
    EXPECT_EQ(fs.Calls(FakeOperation::remove), 1);  // only the probe's own file

    fs.SetWritable(L"C:\\Work", false);
    // A file that already bears the probe's name is no proof that the folder can be written to.
    EXPECT_FALSE(DirectoryPath(L"C:\\Work").ProbeWritable(fs));
    EXPECT_EQ(fs.FileAt(L"C:\\Work\\Vost.dat2")->content, "keep");
}

TEST_F(Probe, RefusesAProbePathBeyondItsCapacity) {
    // "\Vost.dat2" needs 10 characters, so a directory of 250 ending in '\'
    // (or 249 without) is the longest one that can be probed.
    struct Case {
        std::wstring directory;
        bool writable;
    };
    // 249 characters and the 10 of "\Vost.dat2" make 259, the limit. With the backslash already
    // present the sum is 250 + 9, again 259, whereas the extra "e" brings it to 260.
    const std::wstring base = L"C:\\" + Repeat(L'd', 246);
    ASSERT_EQ(base.size(), 249u);
    fs.AddFolder(base);
    fs.AddFolder(base + L"e");
    const Case cases[] = {
        {base, true},
        {base + L"\\", true},
        {base + L"e", false},
        {base + L"e\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.directory.size());
        const int before = fs.Calls(FakeOperation::create);
        EXPECT_EQ(DirectoryPath(c.directory).ProbeWritable(fs), c.writable);
        // An overlong probe path is refused before the file system is asked, so the number of
        // creations stays the same.
        EXPECT_EQ(fs.Calls(FakeOperation::create) - before, c.writable ? 1 : 0);
    }
}

TEST_F(Probe, GivesUpWhenEveryNameOfItsOwnIsTaken) {
    fs.AddFile(L"C:\\Work\\Vost.dat2");
    // The probe has nine names, the plain one and the suffixes 1 to 8. Once they are used up it
    // answers false, even though the folder itself would accept a new file.
    for (int i = 1; i <= 8; ++i) fs.AddFile(L"C:\\Work\\Vost.dat2." + std::to_wstring(i));
    EXPECT_FALSE(DirectoryPath(L"C:\\Work").ProbeWritable(fs));
    EXPECT_EQ(fs.FileNames(L"C:\\Work").size(), 9u);
}

// Supplies the shared same-folder cases with a tree in memory. The short name and the link are
// both entered as links to "Long Folder", so the three spellings lead to one folder.
class FakeSameFolderBench final : public samefolder::SameFolderBench {
public:
    FakeSameFolderBench() {
        fs.AddFolder(L"C:\\Bench\\Long Folder");
        fs.AddFolder(L"C:\\Bench\\Other\\Inner");
        fs.AddLink(L"C:\\Bench\\LONGFO~1", L"C:\\Bench\\Long Folder");
        fs.AddLink(L"C:\\Bench\\Link", L"C:\\Bench\\Long Folder");
    }
    FileSystem& Fs() override { return fs; }
    std::wstring Root() const override { return L"C:\\Bench"; }
    std::wstring ShortName() override { return L"C:\\Bench\\LONGFO~1"; }
    std::wstring Link() override { return L"C:\\Bench\\Link"; }

    FakeFileSystem fs;
};

TEST(SameFolder, OneFolderUnderEverySpelling) {
    FakeSameFolderBench bench;
    samefolder::RunSameFolderCases(bench);
}

// Roots with and without their backslash, and drives apart.
TEST(SameFolder, RootsAndDrives) {
    FakeFileSystem fs;
    fs.AddFolder(L"C:\\X");
    fs.AddFolder(L"D:\\X");
    EXPECT_TRUE(SameFolder(fs, L"C:", L"c:\\"));
    EXPECT_TRUE(SameFolder(fs, L"C:\\X\\..", L"C:\\"));
    EXPECT_FALSE(SameFolder(fs, L"C:\\X", L"D:\\X"));
    // Not identified, the folders still compare by their full paths.
    fs.FailNth(FakeOperation::identify, 1);
    // The count starts when the failure is set, so the next identification fails whatever came
    // before. The full paths still agree once "." is resolved and letter case is ignored.
    EXPECT_TRUE(SameFolder(fs, L"C:\\X\\.", L"c:\\x"));
}

}  // namespace
