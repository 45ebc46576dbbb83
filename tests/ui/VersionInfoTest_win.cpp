/*
 * Checks the version text and legal notice read for a given path. The paths cover the built
 * program, this test program with its own known block, and files that yield no block. Expected
 * values come from the version header, from literals that match this program's block, or from the
 * fallback constants.
 */
#include "ui/VersionInfo_win.h"

#include <gtest/gtest.h>

#include <string>

#include "res/Version.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/support/TallixProcess_win.h"

namespace {

std::wstring Beside(const wchar_t* name) {
    const PathText self = ModuleFilePath(nullptr);
    std::wstring path(self.View());
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(VersionInfoTest, ModuleFilePathNamesTheRunningProgram) {
    EXPECT_TRUE(ModuleFilePath(nullptr).View().ends_with(L"\\ui_version_info_tests.exe"));
}

TEST(VersionInfoTest, TheProgramShowsTheVersionOfItsOwnBlock) {
    const std::wstring exe = TallixProcess::ExePath();
    ASSERT_TRUE(FileExists(exe));
    EXPECT_EQ(ReadVersionText(exe.c_str()).View(), L"" TALLIX_VERSION_TEXT);
    // The block's first translation decides which language's notice comes back.
    const std::wstring notice(ReadLegalNotice(exe.c_str()).View());
    EXPECT_TRUE(notice == L"" TALLIX_COPYRIGHT_EN || notice == L"" TALLIX_COPYRIGHT_DE) << notice.c_str();
}

TEST(VersionInfoTest, TheFourthNumberIsNeverShown) {
    // This test program carries a block of version 1.2.3.4.
    const PathText self = ModuleFilePath(nullptr);
    EXPECT_EQ(ReadVersionText(self.Data()).View(), L"1.2.3");
    EXPECT_EQ(ReadLegalNotice(self.Data()).View(), L"Test notice of the 1.2.3.4 block");
}

TEST(VersionInfoTest, FilesWithoutABlockGiveTheFallbacks) {
    ScratchFolder scratch;
    scratch.WriteFile(L"plain.txt", "not a program");
    struct Case {
        const char* name;
        std::wstring path;
    } const cases[] = {
        {"a program without resources", Beside(L"ui_placement_tests.exe")},
        {"a plain file", scratch.Sub(L"plain.txt")},
        {"a missing file", scratch.Sub(L"missing.exe")},
        {"an empty path", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadVersionText(c.path.c_str()).View(), kFallbackVersionText);
        EXPECT_EQ(ReadLegalNotice(c.path.c_str()).View(), kFallbackLegalNotice);
    }
    // A missing file gives the same fallbacks, so without this check the first case would pass
    // even if that program had not been built.
    EXPECT_TRUE(FileExists(cases[0].path));
}

}  // namespace
