#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/AppState.h"
#include "engine/NameGeneration.h"
#include "engine/RunExecution.h"
#include "fs/FileSystem_win.h"
#include "tests/support/ScratchFolder_win.h"

namespace {

using Names = std::vector<std::wstring>;
using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

struct RealRun {
    const char* what;
    bool copy = false;
    bool inPlace = false;  // target written as the source in other case
    bool missingTarget = false;
    Names sourceFiles = {L"a.txt", L"b.txt", L"c.txt"};
    Names targetFiles;  // present before, holding "keep"
    Pairs plan = {{L"a.txt", L"n01.txt"}, {L"b.txt", L"n02.txt"}, {L"c.txt", L"n03.txt"}};
    RunResult result = RunResult::completed;
    bool sourceDirectory = false;
    std::wstring failedOld;  // file names of the failed pair
    std::wstring failedNew;
    Names sourceAfter;
    Names targetAfter;
};

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = FoldAscii(c);
    return text;
}

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

}  // namespace

TEST(ApplyNewNamesOnDisk, MovesAndCopiesWithoutEverReplacingAFile) {
    const Names all = {L"a.txt", L"b.txt", L"c.txt"};
    const Names renamed = {L"n01.txt", L"n02.txt", L"n03.txt"};
    const std::vector<RealRun> cases = {
        {.what = "move into an empty target", .targetAfter = renamed},
        {.what = "copy into an empty target", .copy = true, .sourceAfter = all, .targetAfter = renamed},
        {.what = "in place", .inPlace = true, .sourceAfter = renamed},
        {.what = "existing name stops the move",
         .targetFiles = {L"n02.txt"},
         .result = RunResult::fileFailed,
         .failedOld = L"b.txt",
         .failedNew = L"n02.txt",
         .sourceAfter = {L"b.txt", L"c.txt"},
         .targetAfter = {L"n01.txt", L"n02.txt"}},
        {.what = "existing name stops the copy",
         .copy = true,
         .targetFiles = {L"n02.txt"},
         .result = RunResult::fileFailed,
         .failedOld = L"b.txt",
         .failedNew = L"n02.txt",
         .sourceAfter = all,
         .targetAfter = {L"n01.txt", L"n02.txt"}},
        {.what = "source file vanished",
         .sourceFiles = {L"a.txt", L"c.txt"},
         .result = RunResult::fileFailed,
         .failedOld = L"b.txt",
         .failedNew = L"n02.txt",
         .sourceAfter = {L"c.txt"},
         .targetAfter = {L"n01.txt"}},
        {.what = "target that cannot be written", .missingTarget = true, .result = RunResult::directoryNotWritable,
         .sourceAfter = all},
        {.what = "blank entry", .plan = {{L"a.txt", L"n01.txt"}, {L"", L"n02.txt"}}, .result = RunResult::fileFailed,
         .failedOld = L"", .failedNew = L"n02.txt", .sourceAfter = all},
    };
    for (const RealRun& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::wstring source = scratch.MakeDir(L"Src");
        const std::wstring target = c.missingTarget ? scratch.Sub(L"Missing") : scratch.MakeDir(L"Dst");
        for (const std::wstring& name : c.sourceFiles) scratch.WriteFile(L"Src\\" + name, "old");
        for (const std::wstring& name : c.targetFiles) scratch.WriteFile(L"Dst\\" + name, "keep");

        AppState state;
        state.sourceDirectory.Assign(source);
        state.targetDirectory.Assign(c.inPlace ? Upper(source) + L"\\" : target);
        state.copyFiles = c.copy;
        for (const auto& [name, newName] : c.plan) {
            FileEntry e;
            e.name.Assign(name);
            e.newName.Assign(newName);
            state.workingList.Append(e);
        }

        const RunOutcome outcome = ApplyNewNames(state, PlatformFileSystem());
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(state.workingList.Count(), 0u);
        if (c.result == RunResult::fileFailed) {
            EXPECT_EQ(outcome.oldPath.View(), Lower(source) + L"\\" + c.failedOld);
            EXPECT_EQ(outcome.newPath.View(), Lower(target) + L"\\" + c.failedNew);
        }
        EXPECT_EQ(scratch.FileNames(L"Src"), c.sourceAfter);
        if (!c.missingTarget) EXPECT_EQ(scratch.FileNames(L"Dst"), c.targetAfter);
        for (const std::wstring& name : c.sourceAfter)
            if (!c.inPlace) EXPECT_EQ(scratch.ReadFile(L"Src\\" + name), "old");
        for (const std::wstring& name : c.targetAfter) {
            const bool kept = std::find(c.targetFiles.begin(), c.targetFiles.end(), name) != c.targetFiles.end();
            EXPECT_EQ(scratch.ReadFile(L"Dst\\" + name), kept ? "keep" : "old");
        }
        EXPECT_FALSE(scratch.Exists(L"Src\\Vost.dat2"));
        EXPECT_FALSE(scratch.Exists(L"Dst\\Vost.dat2"));
    }
}

TEST(ApplyNewNamesOnDisk, RebuiltPlanRenamesInPlaceInListOrder) {
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeDir(L"Photos");
    for (const wchar_t* name : {L"img10.JPG", L"img2.jpg", L"img1.jpg"}) scratch.WriteFile(std::wstring(L"Photos\\") + name, "x");
    AppState state;
    state.sourceDirectory.Assign(folder);
    state.targetDirectory.Assign(Lower(folder));
    state.fileTypePattern.Assign(L".*");
    state.filterText.Assign(L"img*");
    state.sortOrder = kSortNumeric;
    state.copyFiles = false;
    RebuildWorkingList(state, PlatformFileSystem());
    ASSERT_EQ(state.workingList.Count(), 3u);
    EXPECT_EQ(ApplyNewNames(state, PlatformFileSystem()).result, RunResult::completed);
    EXPECT_EQ(scratch.FileNames(L"Photos"), (Names{L"Datei0122.jpg", L"Datei0222.jpg", L"Datei0322.JPG"}));
}
