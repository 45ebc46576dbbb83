#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "fs/FileSystem_win.h"
#include "tests/fs/FileTransferCases.h"
#include "tests/support/ScratchFolder_win.h"

namespace {

FileResult Transfer(bool copy, const std::wstring& from, const std::wstring& to) {
    FileSystem& fs = PlatformFileSystem();
    return copy ? fs.CopyNoReplace(from.c_str(), to.c_str()) : fs.MoveNoReplace(from.c_str(), to.c_str());
}

TEST(PlatformFileSystem, MovesAndCopiesAnswerAsTheFakeDoes) {
    for (const FileTransferCase& c : kFileTransferCases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        scratch.WriteFile(L"a.txt", "a");
        scratch.WriteFile(L"b.txt", "b");
        scratch.MakeDir(L"sub");
        const FileResult result = Transfer(c.copy, scratch.Sub(c.from), scratch.Sub(c.to));
        EXPECT_EQ(result.error, c.error);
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
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY), DWORD{FILE_ATTRIBUTE_READONLY});
    ASSERT_TRUE(fs.GetAttributes(scratch.Path().c_str(), attributes));
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    for (const std::wstring& missing : {scratch.Sub(L"none.txt"), scratch.Sub(L"none\\a.txt"), scratch.Sub(L"ro.txt\\a")}) {
        SCOPED_TRACE(testing::Message() << "path " << testing::PrintToString(missing));
        EXPECT_FALSE(fs.GetAttributes(missing.c_str(), attributes));
    }
}

}  // namespace
