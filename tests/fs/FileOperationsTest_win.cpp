/*
 * Checks moving, copying, reading and attribute queries on real files, and the texts for system
 * error codes. Moves and copies inside one folder run through a shared table of cases; those
 * between volumes use a small second drive and are skipped without one. The cross-volume tests
 * compare file contents, attributes, dates and free space before and after, since a failed
 * transfer must leave the source whole and no part of a target. Small helpers ask Windows
 * directly, so the results do not rest on the code being tested.
 */
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/ScopedHandle_win.h"
#include "fs/ErrorText_win.h"
#include "fs/FileSystem_win.h"
#include "tests/fs/FileTransferCases.h"
#include "tests/support/ScratchFolder_win.h"

namespace {


// One entry point for both operations lets the case tables choose by a flag; neither operation may
// replace an existing target.
FileResult Transfer(bool copy, const std::wstring& from, const std::wstring& to) {
    FileSystem& fs = PlatformFileSystem();
    return copy ? fs.CopyNoReplace(from.c_str(), to.c_str()) : fs.MoveNoReplace(from.c_str(), to.c_str());
}

// True for folders as well as files, since any attributes at all count as existing.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Delete(const std::wstring& path) {
    // DeleteFileW refuses a read-only file, so its attributes are reset first.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

// Joins the two 32-bit halves of the size. A path that cannot be queried gives 0.
std::uint64_t SizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// Gives the bytes available to the calling user, which a quota can make smaller than the free
// space of the volume; 0 if the query fails.
std::uint64_t FreeBytes(const std::wstring& root) {
    ULARGE_INTEGER free{};
    GetDiskFreeSpaceExW(root.c_str(), &free, nullptr, nullptr);
    return free.QuadPart;
}

// Bytes that differ along the file, so a copy cut short or shifted shows.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // The quotient raises the values by one for each block of 4096: byte 0 is 0 and byte 4096 is
    // 1, so neighbouring blocks differ and a shift by one block shows.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xff);
    return bytes;
}

TEST(PlatformFileSystem, MovesAndCopiesAnswerAsTheFakeDoes) {
    for (const FileTransferCase& c : kFileTransferCases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, because a successful move or copy changes the files the next
        // case starts from.
        ScratchFolder scratch;
        scratch.WriteFile(L"a.txt", "a");
        scratch.WriteFile(L"b.txt", "b");
        scratch.MakeDir(L"sub");
        const FileResult result = Transfer(c.copy, scratch.Sub(c.from), scratch.Sub(c.to));
        EXPECT_EQ(result.error, c.error);
        // An absent target is compared as a marker text, which keeps it distinct from an empty
        // file. For the move onto B.TXT the lookup finds b.txt, still holding "b".
        EXPECT_EQ(scratch.Exists(c.to) ? scratch.ReadFile(c.to) : kAbsent, c.toContent ? c.toContent : kAbsent);
        EXPECT_EQ(scratch.Exists(c.from), c.fromKept);
    }
}

TEST(PlatformFileSystem, AttributesOfOnePath) {
    ScratchFolder scratch;
    scratch.WriteFile(L"ro.txt", "r", FILE_ATTRIBUTE_READONLY);
    std::uint32_t attributes = 0;
    FileSystem& fs = PlatformFileSystem();
    ASSERT_TRUE(fs.GetAttributes(scratch.Sub(L"ro.txt").c_str(), attributes));
    // Only these two bits are compared; the file system may set others, such as the archive bit.
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY), DWORD{FILE_ATTRIBUTE_READONLY});
    ASSERT_TRUE(fs.GetAttributes(scratch.Path().c_str(), attributes));
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // Missing in three ways: the file itself, its parent folder, and a path that runs through a
    // file.
    for (const std::wstring& missing : {scratch.Sub(L"none.txt"), scratch.Sub(L"none\\a.txt"), scratch.Sub(L"ro.txt\\a")}) {
        SCOPED_TRACE(testing::Message() << "path " << testing::PrintToString(missing));
        EXPECT_FALSE(fs.GetAttributes(missing.c_str(), attributes));
    }
}

// A file is read a part at a time at any offset, in parts larger than one
// read of the platform's, and stays free to be written, renamed and removed.
// Reads go on from where the one before ended, right after a read at an
// offset too, and start anew at 0.
TEST(PlatformFileSystem, ReadsPartsOfAFile) {
    ScratchFolder scratch;
    // The 17 extra bytes keep the end of the file off a round boundary.
    const std::string bytes = Pattern(3 * 1024 * 1024 + 17);
    scratch.WriteFile(L"big.bin", bytes);
    scratch.MakeDir(L"sub");
    FileSystem& fs = PlatformFileSystem();
    std::unique_ptr<FileReader> reader = fs.OpenForReading(scratch.Sub(L"big.bin").c_str());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->Size(), bytes.size());
    struct Case {
        std::uint64_t offset;
        std::size_t size;
        std::size_t expected;
    };
    // The second read continues the first. The third crosses the 1 MiB mark and ends 4 bytes past
    // it, exactly where the fourth begins. Near the end only the 5 remaining bytes come back, and
    // at or beyond the end none do, even at an offset above 32 bits. The last two start again from
    // 0 after reads past the end and after a read of the whole file.
    const Case cases[] = {
        {0, 16, 16},
        {16, 8, 8},
        {1024 * 1024 - 3, 7, 7},
        {1024 * 1024 + 4, 4, 4},
        {bytes.size() - 5, 16, 5},
        {bytes.size(), 16, 0},
        {1ull << 40, 16, 0},
        {0, bytes.size() + 9, bytes.size()},
        {0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::string got(c.size, '\0');
        const std::size_t n = reader->ReadPart(c.offset, reinterpret_cast<std::uint8_t*>(got.data()), c.size);
        EXPECT_EQ(n, c.expected);
        // Comparing from a position beyond the end of the string would throw, so reads that gave
        // nothing are left out. The comparison is reduced to a bool so that a failure does not
        // print megabytes.
        if (n > 0) {
            EXPECT_TRUE(got.compare(0, n, bytes, static_cast<std::size_t>(c.offset), n) == 0);
        }
    }
    // Open for reading, it can still be written and moved by others.
    {
        // Opening succeeds only if the reader shares write access. The inner scope closes this
        // handle before the rename.
        KernelHandle writer(CreateFileW(scratch.Sub(L"big.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_TRUE(writer.IsValid()) << GetLastError();
    }
    // Renaming needs delete access, so this works only if the reader, still open here, shares that
    // too.
    EXPECT_TRUE(MoveFileW(scratch.Sub(L"big.bin").c_str(), scratch.Sub(L"moved.bin").c_str())) << GetLastError();
    reader.reset();
    // A missing file and a folder both give null instead of a reader.
    EXPECT_EQ(fs.OpenForReading(scratch.Sub(L"missing.bin").c_str()), nullptr);
    EXPECT_EQ(fs.OpenForReading(scratch.Sub(L"sub").c_str()), nullptr);
}

TEST(SystemErrorText, NamesTheReasonOnItsOwnLine) {
    for (const std::uint32_t code : {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_DISK_FULL}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        const std::wstring text = SystemErrorText(code);
        ASSERT_FALSE(text.empty());
        // System messages usually end in a line break, which would break up the text they are put
        // into, so none may remain at the end.
        EXPECT_NE(text.back(), L'\n');
        EXPECT_NE(text.back(), L'\r');
        EXPECT_NE(text.back(), L' ');
    }
    // A code without a system message gives an empty text, not a placeholder.
    EXPECT_EQ(SystemErrorText(0x3fffffff), L"");
}

// Runs in an English and in a German session.
TEST(SystemErrorText, SpeaksTheSessionsLanguage) {
    // Only the primary language is compared, so Austrian and Swiss German count as German too.
    const bool german = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN;
    const std::wstring text = SystemErrorText(ERROR_ACCESS_DENIED);
    EXPECT_NE(text.find(german ? L"Zugriff" : L"denied"), std::wstring::npos) << testing::PrintToString(text);
}

// Gives each test one scratch folder on the ordinary drive and one on a small second volume. The
// second is held by pointer because it can only be made once a drive has been found; without one,
// SetUp skips the test and its body does not run.
class SmallDrive : public testing::Test {
protected:
    void SetUp() override {
        root_ = SmallDriveRoot();
        if (root_.empty()) {
            GTEST_SKIP() << "no small second drive: the test bench mounts one only where mount -t tmpfs is allowed "
                            "(as root)";
        }
        small_ = std::make_unique<ScratchFolder>(root_);
    }

    // A file of `size` bytes on the ordinary drive.
    std::wstring LocalFile(std::wstring_view name, std::size_t size, DWORD attributes = 0) {
        local_.WriteFile(name, Pattern(size), attributes);
        return local_.Sub(name);
    }
    // A file that cannot fit into what is left of the small drive.
    std::wstring TooBigFile(std::wstring_view name, DWORD attributes = 0) {
        // The size is what is free at this moment plus 1 MiB, so anything the test writes to the
        // small drive has to be there before this call.
        return LocalFile(name, static_cast<std::size_t>(FreeBytes(root_)) + (1u << 20), attributes);
    }

    std::wstring root_;
    ScratchFolder local_;
    std::unique_ptr<ScratchFolder> small_;
};

TEST_F(SmallDrive, IsAnotherVolumeThatFillsUp) {
    EXPECT_TRUE(PlatformFileSystem().VolumeAnswers(root_.c_str()));
    const std::wstring file = LocalFile(L"a.bin", 1000);
    // Without the flag that allows copying, Windows refuses to move a file between volumes. This
    // error proves that the two folders really lie on different ones, which the tests below rely
    // on.
    EXPECT_FALSE(MoveFileExW(file.c_str(), small_->Sub(L"a.bin").c_str(), 0));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SAME_DEVICE});
    EXPECT_TRUE(Exists(file));

    // The limit also bounds the oversized files, which are 1 MiB larger than the free space: under
    // 18 MiB each.
    EXPECT_LT(FreeBytes(root_), 17u << 20);
    const std::wstring big = TooBigFile(L"big.bin");
    EXPECT_FALSE(CopyFileW(big.c_str(), small_->Sub(L"big.bin").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
}

TEST_F(SmallDrive, CopyOrMoveThatFillsItLeavesNoPartialTarget) {
    struct Case {
        const char* what;
        bool copy;
        DWORD attributes;
    };
    // A copy carries the read-only attribute, which its own cleanup has to lift.
    const Case cases[] = {
        {"copy", true, 0},
        {"copy of a read-only file", true, FILE_ATTRIBUTE_READONLY},
        {"move", false, 0},
        {"move of a read-only file", false, FILE_ATTRIBUTE_READONLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Measured before the transfer, so space still taken by a partial target would show even
        // if its name were gone.
        const std::uint64_t freeBefore = FreeBytes(root_);
        const std::wstring big = TooBigFile(L"big.bin", c.attributes);
        const std::uint64_t size = SizeOf(big);
        const std::wstring target = small_->Sub(L"N01.bin");

        const FileResult result = Transfer(c.copy, big, target);

        // Windows has two codes for a full disk, and either is accepted.
        EXPECT_TRUE(result.error == ERROR_DISK_FULL || result.error == ERROR_HANDLE_DISK_FULL) << result.error;
        EXPECT_FALSE(Exists(target));
        EXPECT_EQ(FreeBytes(root_), freeBefore);
        EXPECT_EQ(SizeOf(big), size);
        // The source must keep its read-only attribute, or the lack of it, through the failed
        // transfer.
        EXPECT_EQ(GetFileAttributesW(big.c_str()) & FILE_ATTRIBUTE_READONLY, c.attributes);
        // The next case writes the same name again, which a read-only leftover would prevent.
        Delete(big);
    }
}

TEST_F(SmallDrive, AnExistingTargetIsNeverTouched) {
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        small_->WriteFile(L"N01.bin", "keep");
        const std::wstring big = TooBigFile(L"big.bin");
        // The target differs from the existing name only in case and must count as the same file.
        // The source is also too large for the drive, yet the error has to name the existing
        // target and not the full disk.
        const FileResult result = Transfer(copy, big, small_->Sub(L"n01.BIN"));
        EXPECT_EQ(result.error, copy ? DWORD{ERROR_FILE_EXISTS} : DWORD{ERROR_ALREADY_EXISTS});
        EXPECT_EQ(small_->ReadFile(L"N01.bin"), "keep");
        EXPECT_TRUE(Exists(big));
        Delete(big);
    }
}

TEST_F(SmallDrive, MoveWhoseSourceStaysLeavesNoTarget) {
    struct Case {
        const char* what;
        DWORD attributes;
        bool heldOpen;
        DWORD error;
    };
    // Both sources can be read but not deleted, so their content could reach the other volume
    // while the source stays. The move must then fail as a whole, with the error of the refused
    // deletion.
    const Case cases[] = {
        {"read-only source", FILE_ATTRIBUTE_READONLY, false, ERROR_ACCESS_DENIED},
        {"source open without delete sharing", 0, true, ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring source = LocalFile(L"photo.jpg", 100'000, c.attributes);
        KernelHandle holder;
        if (c.heldOpen) {
            // Shares reading only: others can still read the file, but deleting it fails for as
            // long as this handle is open.
            holder.Reset(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(holder.IsValid());
        }
        const std::wstring target = small_->Sub(L"N01.jpg");

        EXPECT_EQ(Transfer(false, source, target).error, c.error);

        EXPECT_FALSE(Exists(target));
        // Closed before Delete below, which the open handle would block.
        holder.Reset();
        EXPECT_EQ(local_.ReadFile(L"photo.jpg"), Pattern(100'000));
        Delete(source);
    }
}

TEST_F(SmallDrive, MoveAcrossVolumesCompletes) {
    const std::wstring source = LocalFile(L"photo.jpg", 3u << 20);
    SYSTEMTIME when{};
    when.wYear = 2020;
    when.wMonth = 2;
    when.wDay = 29;
    when.wHour = 8;
    local_.SetLastWriteTime(L"photo.jpg", when);
    // Read before the move, as the source is gone afterwards. The target is compared with the time
    // stored on the source, so a move across volumes has to carry the date over along with the
    // content.
    WIN32_FILE_ATTRIBUTE_DATA before{};
    GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &before);

    EXPECT_TRUE(Transfer(false, source, small_->Sub(L"N01.jpg")).Ok());

    EXPECT_FALSE(Exists(source));
    EXPECT_EQ(small_->ReadFile(L"N01.jpg"), Pattern(3u << 20));
    WIN32_FILE_ATTRIBUTE_DATA after{};
    GetFileAttributesExW(small_->Sub(L"N01.jpg").c_str(), GetFileExInfoStandard, &after);
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
}

}  // namespace
