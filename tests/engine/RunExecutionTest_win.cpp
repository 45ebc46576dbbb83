/*
 * Runs the shared table of run cases on real directories and adds two tests that need a real disk:
 * a plan built from a folder listing, and a swap where source and target are one directory under
 * two names. DiskBench gives RunOne the folder and file operations it stages and checks with,
 * while the run itself goes through the platform file system. Each case or row works in its own
 * scratch folder, so nothing left by one can affect the next.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/ScopedHandle_win.h"
#include "engine/Plan.h"
#include "engine/RunExecution.h"
#include "engine/SourceListing.h"
#include "fs/FileSystem_win.h"
#include "tests/engine/MakePlan.h"
#include "tests/engine/RunTable.h"
#include "tests/support/ScratchFolder_win.h"

using namespace runtable;

namespace {

// Two folders in a scratch folder. Files are written and read through the
// long-path form, so that a row can stage a source path the run must refuse.
class DiskBench final : public RunBench {
public:
    FileSystem& Fs() override { return PlatformFileSystem(); }
    // Gives the path text only; MakeFolder creates the folder, so a row with a missing target
    // still has a path to plan with.
    std::wstring Path(Folder folder) const override { return scratch.Sub(folder == Folder::source ? L"Src" : L"Dst"); }
    void MakeFolder(Folder folder) override { scratch.MakeDir(folder == Folder::source ? L"Src" : L"Dst"); }
    void MakeFolderIn(Folder folder, const std::wstring& name) override {
        scratch.MakeDir((folder == Folder::source ? L"Src\\" : L"Dst\\") + name);
    }
    void WriteFile(Folder folder, const std::wstring& name, const std::string& content) override {
        // CREATE_NEW fails on a name that is already there, so a row that stages two names the
        // disk takes as one fails here instead of overwriting. The handle closes at the end of
        // this function, before the run has to move the file.
        KernelHandle file(CreateFileW(LongForm(folder, name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
        ASSERT_TRUE(file.IsValid()) << "cannot write a scratch file";
        DWORD written = 0;
        ::WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    }
    Names FileNames(Folder folder) override { return scratch.FileNames(folder == Folder::source ? L"Src" : L"Dst"); }
    std::string ReadFile(Folder folder, const std::wstring& name) override {
        KernelHandle file(CreateFileW(LongForm(folder, name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        // No staged file holds this text, so an absent file shows up as a readable mismatch.
        if (!file) return "<missing>";
        std::string content;
        char buffer[256];
        DWORD got = 0;
        while (::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
        return content;
    }

    ScratchFolder scratch;

private:
    // The prefix lifts the limit of 260 characters, terminating null included, so a source path of
    // 260 can be staged. It also turns off path normalization, so the path must be absolute with
    // backslashes only.
    std::wstring LongForm(Folder folder, const std::wstring& name) const { return L"\\\\?\\" + Path(folder) + L"\\" + name; }
};

}  // namespace

TEST(ExecutePlanOnDisk, SharedTableOverRealFolders) {
    for (const RunCase& c : SharedCases()) {
        SCOPED_TRACE(c.what);
        DiskBench bench;
        RunOne(c, bench);
    }
}

TEST(ExecutePlanOnDisk, PlanFromAListingRenamesInPlaceInPlanOrder) {
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeDir(L"Photos");
    // The upper-case extension marks img10 after the rename: numeric order puts it third, where
    // sorting as text would put it before img2.
    for (const wchar_t* name : {L"img10.JPG", L"img2.jpg", L"img1.jpg", L"other.png"})
        scratch.WriteFile(std::wstring(L"Photos\\") + name, "x");
    RenameOptions options;
    options.sourceDirectory = folder;
    options.targetDirectory = Folded(folder);
    options.fileType = L".*";
    options.filter = L"img*";
    options.sortOrder = kSortNumeric;
    options.copyFiles = false;
    const Plan plan = BuildPlan(options, ListFolder(PlatformFileSystem(), folder));
    ASSERT_EQ(plan.pairs.size(), 3u);
    const RunReport report = ExecutePlan(plan, PlatformFileSystem());
    EXPECT_EQ(report.result, RunResult::completed);
    EXPECT_EQ(report.done, 3u);
    EXPECT_EQ(scratch.FileNames(L"Photos"), (Names{L"Datei0122.jpg", L"Datei0222.jpg", L"Datei0322.JPG", L"other.png"}));
}

// Source and target as one folder under two spellings that the texts alone
// do not tell apart: a swap runs in place.
TEST(ExecutePlanOnDisk, SwapsInPlaceThroughTheShortNameOrALink) {
    struct Row {
        const char* what;
        bool link;
        bool aliasIsSource;
    };
    const Row rows[] = {
        {"the short name as the target", false, false},
        {"the short name as the source", false, true},
        {"a link as the target", true, false},
        {"a link as the source", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchFolder scratch;
        const std::wstring folder = scratch.MakeDir(L"Long Folder");
        scratch.WriteFile(L"Long Folder\\a.txt", "a");
        scratch.WriteFile(L"Long Folder\\b.txt", "b");
        const std::wstring alias = row.link ? MakeFolderLink(scratch.Sub(L"Link"), folder) : ShortNameOf(folder);
        // A volume can have short names turned off, and symbolic links may need a privilege. Only
        // this row is passed over; GTEST_SKIP would end the whole test.
        if (alias.empty()) {
            std::printf("[  SKIPPED ] %s: the drive gives no %s\n", row.what, row.link ? "symbolic link" : "short name");
            continue;
        }
        // Taken for two folders, both new names would already exist in the target and the plan
        // would be refused.
        const Plan plan = MakePlan(row.aliasIsSource ? alias : folder, row.aliasIsSource ? folder : alias, false,
                                   {{L"a.txt", L"b.txt"}, {L"b.txt", L"a.txt"}});
        const RunReport report = ExecutePlan(plan, PlatformFileSystem());
        EXPECT_EQ(report.result, RunResult::completed);
        EXPECT_EQ(scratch.FileNames(L"Long Folder"), (Names{L"a.txt", L"b.txt"}));
        // The names are the same before and after a swap, so only the contents prove it took
        // place.
        EXPECT_EQ(scratch.ReadFile(L"Long Folder\\a.txt"), "b");
        EXPECT_EQ(scratch.ReadFile(L"Long Folder\\b.txt"), "a");
    }
}
