/*
 * Tests the in-memory file system that other tests rest on, so that its answers can be trusted to
 * follow the platform's rules. Trees are built with the Add calls, then listed, moved, copied and
 * queried through the same interface the real one offers. Failures can be ordered by count or by
 * path, and volumes and folders can be made silent, unlistable or unwritable. A shared table of
 * transfers holds the fake to the results that the platform test expects.
 */
#include "tests/support/FakeFileSystem.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fs/FileTransferCases.h"

namespace {

// Gathers the names in the order they are visited. Answering true lets the listing go on to the
// next entry.
struct Collector : ListingVisitor {
    std::vector<std::wstring> names;
    bool Visit(const FoundFile& file) override {
        names.emplace_back(file.name);
        return true;
    }
};

// Drops the result of List, so a listing that failed and one that found nothing look the same
// here. Tests that need the difference call List themselves.
std::vector<std::wstring> ListNames(FakeFileSystem& fs, const wchar_t* folder) {
    Collector c;
    fs.List(folder, c);
    return c.names;
}

TEST(FakeFileSystem, ListsDotsBelowTheRootAndInCreationOrder) {
    FakeFileSystem fs;
    fs.AddFile(L"C:\\Photos\\b.jpg");
    fs.AddFolder(L"C:\\Photos\\Sub");
    fs.AddFile(L"C:\\Photos\\a.JPG");
    // The order is that of creation, not of the alphabet, and the folder is found although its
    // case differs.
    EXPECT_EQ(ListNames(fs, L"C:\\photos\\"),
              (std::vector<std::wstring>{L".", L"..", L"b.jpg", L"Sub", L"a.JPG"}));
    EXPECT_EQ(ListNames(fs, L"C:\\"), std::vector<std::wstring>{L"Photos"});
    // A lone backslash means the root of the current drive, which is C: unless it is set
    // otherwise.
    EXPECT_EQ(ListNames(fs, L"\\"), std::vector<std::wstring>{L"Photos"});
    EXPECT_EQ(ListNames(fs, L"C:\\Photos\\Sub\\"), (std::vector<std::wstring>{L".", L".."}));

    Collector nothing;
    EXPECT_FALSE(fs.List(L"C:\\Photos", nothing));  // a folder is given with its backslash
    EXPECT_FALSE(fs.List(L"C:\\Photos\\b.jpg\\", nothing));
    EXPECT_FALSE(fs.List(L"D:\\", nothing));
    fs.AddVolume(L"E:\\");
    EXPECT_TRUE(fs.List(L"E:\\", nothing));  // an empty volume root lists, with nothing in it
    EXPECT_TRUE(nothing.names.empty());
}

TEST(FakeFileSystem, SilentVolumesAndUnlistableFolders) {
    FakeFileSystem fs;
    fs.AddFile(L"D:\\x\\a.txt");
    fs.AddVolume(L"D:\\", false);
    EXPECT_FALSE(fs.VolumeAnswers(L"D:\\"));
    EXPECT_FALSE(fs.Exists(L"D:\\x\\a.txt"));
    // Adding a volume again changes whether it answers.
    fs.AddVolume(L"D:\\", true);
    EXPECT_TRUE(fs.VolumeAnswers(L"D:\\"));
    fs.SetListable(L"D:\\x", false);
    EXPECT_TRUE(ListNames(fs, L"D:\\x\\").empty());
    EXPECT_TRUE(fs.VolumeAnswers(L"\\") == false);  // the current drive C has no volume
}

TEST(FakeFileSystem, NeverReplacesAndFailsOnRequest) {
    FakeFileSystem fs;
    fs.AddFile(L"C:\\s\\1.txt", FakeFile{.attributes = 0, .lastWriteTime = {}, .sizeLow = 3, .content = "one"});
    fs.AddFile(L"C:\\s\\2.txt", FakeFile{.attributes = 0, .lastWriteTime = {}, .sizeLow = 3, .content = "two"});
    fs.AddFile(L"C:\\s\\3.txt");
    fs.AddFolder(L"C:\\t");

    // A taken name gives a move and a copy different error codes, and 2.TXT counts as the same
    // name as 2.txt.
    EXPECT_EQ(fs.MoveNoReplace(L"C:\\s\\1.txt", L"C:\\s\\2.TXT").error, kFakeAlreadyExists);
    EXPECT_EQ(fs.CopyNoReplace(L"C:\\s\\1.txt", L"C:\\s\\2.txt").error, kFakeFileExists);
    EXPECT_EQ(fs.FileAt(L"C:\\s\\2.txt")->content, "two");
    EXPECT_EQ(fs.MoveNoReplace(L"C:\\s\\1.txt", L"C:\\missing\\1.txt").error, kFakePathNotFound);

    // Counting begins at this call, so the two moves made above are not included. Of the next four
    // moves the second and the fourth fail; the second gets access denied because no code was
    // named.
    fs.FailNth(FakeOperation::move, 2);
    fs.FailNth(FakeOperation::move, 4, 112);
    EXPECT_TRUE(fs.MoveNoReplace(L"C:\\s\\1.txt", L"C:\\t\\a.txt").Ok());
    EXPECT_EQ(fs.MoveNoReplace(L"C:\\s\\2.txt", L"C:\\t\\b.txt").error, kFakeAccessDenied);
    EXPECT_TRUE(fs.MoveNoReplace(L"C:\\s\\2.txt", L"C:\\t\\b.txt").Ok());
    EXPECT_EQ(fs.MoveNoReplace(L"C:\\t\\b.txt", L"C:\\s\\2.txt").error, 112u);
    // Two moves before the failures were set and four after them; those that failed are counted as
    // well.
    EXPECT_EQ(fs.Calls(FakeOperation::move), 6);
    EXPECT_EQ(fs.FileAt(L"C:\\t\\a.txt")->content, "one");
    // 1.txt and 2.txt have both left. The move that would have brought the second one back was the
    // fourth, which failed.
    EXPECT_EQ(fs.FileNames(L"C:\\s"), std::vector<std::wstring>{L"3.txt"});

    EXPECT_EQ(fs.CreateNewFile(L"C:\\t\\a.txt"), CreateResult::alreadyExists);
    fs.SetWritable(L"C:\\t", false);
    EXPECT_EQ(fs.CreateNewFile(L"C:\\t\\new.txt"), CreateResult::failed);
    fs.FailPath(FakeOperation::copy, L"C:\\S\\3.txt", 32);
    // The path set to fail is the copy's source, and it is matched without regard to case.
    EXPECT_EQ(fs.CopyNoReplace(L"C:\\s\\3.txt", L"C:\\s\\4.txt").error, 32u);
    EXPECT_FALSE(fs.Exists(L"C:\\s\\4.txt"));
}

TEST(FakeFileSystem, MovesAndCopiesAnswerAsThePlatformDoes) {
    for (const FileTransferCase& c : kFileTransferCases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, because a transfer changes the tree.
        FakeFileSystem fs;
        fs.AddFile(L"C:\\r\\a.txt", FakeFile{.content = "a"});
        fs.AddFile(L"C:\\r\\b.txt", FakeFile{.content = "b"});
        fs.AddFolder(L"C:\\r\\sub");
        const std::wstring from = std::wstring(L"C:\\r\\") + c.from;
        const std::wstring to = std::wstring(L"C:\\r\\") + c.to;
        const FileResult result = c.copy ? fs.CopyNoReplace(from.c_str(), to.c_str()) : fs.MoveNoReplace(from.c_str(), to.c_str());
        EXPECT_EQ(result.error, c.error);
        const FakeFile* target = fs.FileAt(to);
        // kAbsent takes the place of a missing file on both sides, so that "no file" can be
        // compared like any content.
        EXPECT_EQ(target ? target->content : kAbsent, c.toContent ? c.toContent : kAbsent);
        EXPECT_EQ(fs.Exists(from), c.fromKept);
    }
}

TEST(FakeFileSystem, AttributesOfOnePath) {
    FakeFileSystem fs;
    fs.AddFile(L"C:\\r\\a.txt", FakeFile{.attributes = 0x1});
    fs.AddFolder(L"D:\\x");
    fs.AddVolume(L"D:\\", false);
    std::uint32_t attributes = 0;
    ASSERT_TRUE(fs.GetAttributes(L"C:\\R\\A.TXT", attributes));
    EXPECT_EQ(attributes, 0x1u);
    // A folder is found with its trailing backslash too, and has the directory attribute and no
    // other.
    ASSERT_TRUE(fs.GetAttributes(L"C:\\r\\", attributes));
    EXPECT_EQ(attributes, kAttributeDirectory);
    EXPECT_FALSE(fs.GetAttributes(L"C:\\r\\b.txt", attributes));
    EXPECT_FALSE(fs.GetAttributes(L"D:\\x", attributes));  // its volume is silent
    fs.FailNth(FakeOperation::attributes, 1);
    // The file was found above, so the failure comes from the order just given, which applies to
    // the next call and not to the first of the test.
    EXPECT_FALSE(fs.GetAttributes(L"C:\\r\\a.txt", attributes));
}

TEST(FakeFileSystem, CalendarRoundTripsWithZoneOffset) {
    FakeFileSystem fs;
    const FileTime t = FakeFileSystem::TimeOf({2021, 2, 28, 23, 30, 5});
    CalendarTime local;
    ASSERT_TRUE(fs.ToLocalCalendar(t, local));
    // Packs the date into one number, 2021 * 10000 + 2 * 100 + 28 = 20210228, so that one
    // comparison covers the three parts.
    EXPECT_EQ(local.year * 10000 + local.month * 100 + local.day, 20210228);
    EXPECT_EQ(local.hour * 10000 + local.minute * 100 + local.second, 233005);
    // The offset is in minutes: 23:30:05 and 60 minutes is 00:30:05 on the next day, which is 1
    // March because 2021 is no leap year.
    fs.SetZoneOffset(60);
    ASSERT_TRUE(fs.ToLocalCalendar(t, local));
    EXPECT_EQ(local.year * 10000 + local.month * 100 + local.day, 20210301);
    EXPECT_EQ(local.hour, 0);
    // File times count from the start of 1601, so that moment is tick zero.
    EXPECT_EQ(FakeFileSystem::TimeOf({1601, 1, 1, 0, 0, 0}).Ticks(), 0u);
}

}  // namespace
