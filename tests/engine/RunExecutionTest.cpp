#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/AppState.h"
#include "engine/RunExecution.h"
#include "tests/support/FakeFileSystem.h"

namespace {

using Names = std::vector<std::wstring>;
using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

const std::wstring kLongFolder = L"C:\\" + std::wstring(240, L'd');

struct RunCase {
    const char* what;
    std::wstring source = L"C:\\Src";
    std::wstring target = L"C:\\Dst";
    bool copy = false;
    Names sourceFiles = {L"a.txt", L"b.txt", L"c.txt"};
    Names targetFiles;  // present before the run, holding "keep"
    Pairs plan = {{L"a.txt", L"n01.txt"}, {L"b.txt", L"n02.txt"}, {L"c.txt", L"n03.txt"}};
    bool sourceWritable = true;
    bool targetWritable = true;
    int failingMove = 0;  // the n-th move or copy fails
    RunResult result = RunResult::completed;
    bool sourceDirectory = false;
    std::wstring oldPath;
    std::wstring newPath;
    Names sourceAfter;  // files of C:\Src after the run
    Names targetAfter;  // files of C:\Dst after the run
    int probes = -1;    // probe files created, when it matters
};

Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

void RunTable(const std::vector<RunCase>& cases) {
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        fs.AddFolder(L"C:\\Src");
        fs.AddFolder(L"C:\\Dst");
        fs.AddFolder(kLongFolder);
        for (const std::wstring& name : c.sourceFiles) fs.AddFile(L"C:\\Src\\" + name, {.content = "old"});
        for (const std::wstring& name : c.targetFiles) fs.AddFile(L"C:\\Dst\\" + name, {.content = "keep"});
        fs.SetWritable(L"C:\\Src", c.sourceWritable);
        fs.SetWritable(L"C:\\Dst", c.targetWritable);
        if (c.failingMove > 0) fs.FailNth(c.copy ? FakeOperation::copy : FakeOperation::move, c.failingMove);

        AppState state;
        state.sourceDirectory.Assign(c.source);
        state.targetDirectory.Assign(c.target);
        state.copyFiles = c.copy;
        for (const auto& [name, newName] : c.plan) {
            FileEntry e;
            e.name.Assign(name);
            e.newName.Assign(newName);
            state.workingList.Append(e);
        }

        const RunOutcome outcome = ApplyNewNames(state, fs);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.copying, c.copy);
        if (c.result == RunResult::directoryNotWritable) {
            EXPECT_EQ(outcome.sourceDirectory, c.sourceDirectory);
        }
        EXPECT_EQ(outcome.oldPath.View(), c.oldPath);
        EXPECT_EQ(outcome.newPath.View(), c.newPath);
        EXPECT_EQ(state.workingList.Count(), 0u);
        EXPECT_EQ(Sorted(fs.FileNames(L"C:\\Src")), Sorted(c.sourceAfter));
        EXPECT_EQ(Sorted(fs.FileNames(L"C:\\Dst")), Sorted(c.targetAfter));
        for (const std::wstring& name : c.targetFiles) {
            const FakeFile* kept = fs.FileAt(L"C:\\Dst\\" + name);
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->content, "keep");
        }
        if (c.probes >= 0) {
            EXPECT_EQ(fs.Calls(FakeOperation::create), c.probes);
        }
    }
}

const Names kAll = {L"a.txt", L"b.txt", L"c.txt"};
const Names kNew = {L"n01.txt", L"n02.txt", L"n03.txt"};

}  // namespace

TEST(ApplyNewNames, MovesOrCopiesInListOrderAndStopsAtTheFirstFailure) {
    RunTable({
        {.what = "move into an empty target", .targetAfter = kNew, .probes = 2},
        {.what = "copy into an empty target", .copy = true, .sourceAfter = kAll, .targetAfter = kNew, .probes = 1},
        {.what = "in place, directory written in another case",
         .target = L"c:\\sRC\\",
         .sourceAfter = kNew,
         .probes = 1},
        {.what = "copy in place", .target = L"C:\\SRC", .copy = true, .sourceAfter = Sorted({L"a.txt", L"b.txt", L"c.txt", L"n01.txt", L"n02.txt", L"n03.txt"})},
        {.what = "existing target name stops the run",
         .targetFiles = {L"n02.txt"},
         .result = RunResult::fileFailed,
         .oldPath = L"c:\\src\\b.txt",
         .newPath = L"c:\\dst\\n02.txt",
         .sourceAfter = {L"b.txt", L"c.txt"},
         .targetAfter = {L"n01.txt", L"n02.txt"}},
        {.what = "third move fails",
         .failingMove = 3,
         .result = RunResult::fileFailed,
         .oldPath = L"c:\\src\\c.txt",
         .newPath = L"c:\\dst\\n03.txt",
         .sourceAfter = {L"c.txt"},
         .targetAfter = {L"n01.txt", L"n02.txt"}},
        {.what = "third copy fails",
         .copy = true,
         .failingMove = 3,
         .result = RunResult::fileFailed,
         .oldPath = L"c:\\src\\c.txt",
         .newPath = L"c:\\dst\\n03.txt",
         .sourceAfter = kAll,
         .targetAfter = {L"n01.txt", L"n02.txt"}},
        {.what = "source file vanished after planning",
         .sourceFiles = {L"a.txt", L"c.txt"},
         .result = RunResult::fileFailed,
         .oldPath = L"c:\\src\\b.txt",
         .newPath = L"c:\\dst\\n02.txt",
         .sourceAfter = {L"c.txt"},
         .targetAfter = {L"n01.txt"}},
        {.what = "in place, new name still held by a later entry",
         .target = L"C:\\Src",
         .plan = {{L"a.txt", L"z.txt"}, {L"b.txt", L"c.txt"}, {L"c.txt", L"y.txt"}},
         .result = RunResult::fileFailed,
         .oldPath = L"c:\\src\\b.txt",
         .newPath = L"c:\\src\\c.txt",
         .sourceAfter = {L"b.txt", L"c.txt", L"z.txt"}},
        {.what = "equal new names from step 0",
         .plan = {{L"a.txt", L"n1.txt"}, {L"b.txt", L"n1.txt"}},
         .result = RunResult::fileFailed,
         .oldPath = L"c:\\src\\b.txt",
         .newPath = L"c:\\dst\\n1.txt",
         .sourceAfter = {L"b.txt", L"c.txt"},
         .targetAfter = {L"n1.txt"}},
        {.what = "empty list still checks the directories", .plan = {}, .sourceAfter = kAll, .probes = 2},
    });
}

TEST(ApplyNewNames, DirectoryChecksTouchNoFile) {
    RunTable({
        {.what = "read-only target",
         .targetWritable = false,
         .result = RunResult::directoryNotWritable,
         .sourceAfter = kAll},
        {.what = "read-only source when moving",
         .sourceWritable = false,
         .result = RunResult::directoryNotWritable,
         .sourceDirectory = true,
         .sourceAfter = kAll,
         .probes = 1},
        {.what = "read-only source can be copied from",
         .copy = true,
         .sourceWritable = false,
         .sourceAfter = kAll,
         .targetAfter = kNew},
        {.what = "read-only folder in place names the source",
         .target = L"c:\\src",
         .copy = true,
         .sourceWritable = false,
         .result = RunResult::directoryNotWritable,
         .sourceDirectory = true,
         .sourceAfter = kAll},
        {.what = "empty source text",
         .source = L"",
         .result = RunResult::directoryNotWritable,
         .sourceDirectory = true,
         .sourceAfter = kAll,
         .probes = 0},
        {.what = "empty target text",
         .target = L"",
         .result = RunResult::directoryNotWritable,
         .sourceAfter = kAll,
         .probes = 0},
        {.what = "source text without room for its backslash",
         .source = L"C:\\" + std::wstring(256, L's'),
         .result = RunResult::directoryNotWritable,
         .sourceDirectory = true,
         .sourceAfter = kAll,
         .probes = 0},
        {.what = "target text without room for its backslash",
         .target = L"C:\\" + std::wstring(256, L't'),
         .result = RunResult::directoryNotWritable,
         .sourceAfter = kAll,
         .probes = 0},
        {.what = "drive-relative target",
         .target = L"C:Dst",
         .result = RunResult::directoryNotWritable,
         .sourceAfter = kAll,
         .probes = 0},
    });
}

TEST(ApplyNewNames, RefusesEntriesItCannotRunBeforeTouchingAnything) {
    const std::wstring longName(30, L'n');
    RunTable({
        {.what = "blank entry would move the source folder",
         .plan = {{L"a.txt", L"n01.txt"}, {L"", L"n02.txt"}},
         .result = RunResult::fileFailed,
         .oldPath = L"c:\\src\\",
         .newPath = L"c:\\dst\\n02.txt",
         .sourceAfter = kAll,
         .probes = 0},
        {.what = "entry without a new name",
         .plan = {{L"a.txt", L""}},
         .result = RunResult::fileFailed,
         .oldPath = L"c:\\src\\a.txt",
         .newPath = L"c:\\dst\\",
         .sourceAfter = kAll,
         .probes = 0},
        {.what = "new name leaving the target folder",
         .plan = {{L"a.txt", L"n01.txt"}, {L"b.txt", L"..\\b.txt"}},
         .result = RunResult::fileFailed,
         .oldPath = L"c:\\src\\b.txt",
         .newPath = L"c:\\dst\\..\\b.txt",
         .sourceAfter = kAll,
         .probes = 0},
        {.what = "new path longer than 259 characters, shown whole",
         .target = kLongFolder,
         .plan = {{L"a.txt", longName}},
         .result = RunResult::fileFailed,
         .oldPath = L"c:\\src\\a.txt",
         .newPath = L"c:\\" + std::wstring(240, L'd') + L"\\" + longName,
         .sourceAfter = kAll,
         .probes = 0},
    });
}

TEST(ApplyNewNames, RootsGetOneBackslash) {
    FakeFileSystem fs;
    fs.AddFile(L"C:\\a.txt");
    fs.AddFolder(L"D:\\");
    AppState state;
    state.sourceDirectory.Assign(L"C:\\");
    state.targetDirectory.Assign(L"D:");
    state.copyFiles = false;
    FileEntry e;
    e.name.Assign(L"a.txt");
    e.newName.Assign(L"b.txt");
    state.workingList.Append(e);
    fs.FailPath(FakeOperation::move, L"C:\\a.txt");  // shows the paths the run used
    const RunOutcome outcome = ApplyNewNames(state, fs);
    EXPECT_EQ(outcome.result, RunResult::fileFailed);
    EXPECT_EQ(outcome.oldPath.View(), L"c:\\a.txt");
    EXPECT_EQ(outcome.newPath.View(), L"d:\\b.txt");
}

TEST(FormatRunMessage, ComposesTheWarningAndTheErrorFromTheTable) {
    const RunTexts texts{L"The files in %s\ncan not be changed!", L"Source directory", L"Target directory",
                         L"Error moving the file", L"Error copying file", L"to"};
    struct Case {
        const char* what;
        RunOutcome outcome;
        std::wstring expected;
    };
    RunOutcome source{.result = RunResult::directoryNotWritable, .sourceDirectory = true};
    RunOutcome target{.result = RunResult::directoryNotWritable};
    RunOutcome moving{.result = RunResult::fileFailed};
    moving.oldPath.Assign(L"c:\\photos\\img_1.JPG");
    moving.newPath.Assign(L"d:\\x\\n01.JPG");
    RunOutcome copying = moving;
    copying.copying = true;
    RunOutcome longest{.result = RunResult::fileFailed};
    const std::wstring longPath(kRunPathCapacity - 1, L'p');
    longest.oldPath.Assign(longPath);
    longest.newPath.Assign(longPath);
    const std::vector<Case> cases = {
        {"completed", RunOutcome{}, L""},
        {"source directory", source, L"The files in Source directory\ncan not be changed!"},
        {"target directory", target, L"The files in Target directory\ncan not be changed!"},
        {"moving", moving, L"Error moving the file \"c:\\photos\\img_1.JPG\" to \"d:\\x\\n01.JPG\" !"},
        {"copying", copying, L"Error copying file \"c:\\photos\\img_1.JPG\" to \"d:\\x\\n01.JPG\" !"},
        {"two longest paths stay whole", longest, L"Error moving the file \"" + longPath + L"\" to \"" + longPath + L"\" !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedText<kRunMessageCapacity> out(L"stale");
        FormatRunMessage(c.outcome, texts, out);
        EXPECT_EQ(out.View(), c.expected);
    }
}
