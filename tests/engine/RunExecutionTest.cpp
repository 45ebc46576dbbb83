/*
 * Checks a run's outcome and the message shown for it, over an in-memory file system. Tables of
 * run cases go through RunTable, which gives each row its own bench and hands both to the shared
 * RunOne. The bench turns the row's settings into folder rights and a staged failure, and
 * afterwards compares the number of create calls. The message tests either format reports filled
 * in by hand or run a one-pair plan and format what ExecutePlan returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/RunExecution.h"
#include "tests/engine/RunTable.h"
#include "tests/support/FakeFileSystem.h"

using namespace runtable;

namespace {

// Maps the shared table's two abstract folders to fixed paths and answers from the fake. The file
// system is a plain member, so write permissions, staged failures and call counts last as long as
// one bench.
class FakeBench final : public RunBench {
public:
    FileSystem& Fs() override { return fs; }
    std::wstring Path(Folder folder) const override { return folder == Folder::source ? L"C:\\Src" : L"C:\\Dst"; }
    void MakeFolder(Folder folder) override { fs.AddFolder(Path(folder)); }
    void MakeFolderIn(Folder folder, const std::wstring& name) override { fs.AddFolder(Path(folder) + L"\\" + name); }
    void WriteFile(Folder folder, const std::wstring& name, const std::string& content) override {
        fs.AddFile(Path(folder) + L"\\" + name, {.content = content});
    }
    Names FileNames(Folder folder) override {
        Names names = fs.FileNames(Path(folder));
        // Sorted so that a comparison does not depend on the order in which the fake lists names.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string ReadFile(Folder folder, const std::wstring& name) override {
        const FakeFile* file = fs.FileAt(Path(folder) + L"\\" + name);
        // An absent file reads as a marker instead of dereferencing null, which also keeps it
        // apart from an empty file, whose content is "".
        return file ? file->content : "<missing>";
    }
    void Prepare(const RunCase& c) override {
        fs.SetWritable(Path(Folder::source), c.sourceWritable);
        // This always means C:\Dst. A row that runs in place under another spelling of the source
        // is therefore made read-only through sourceWritable, not through this flag.
        fs.SetWritable(Path(Folder::target), c.targetWritable);
        // The count starts at one and zero stages nothing, while failedPair starts at zero: with
        // failingTransfer 3, two files are done and the failed pair is 2. Only the operation the
        // row uses is made to fail.
        if (c.failingTransfer > 0) fs.FailNth(c.copy ? FakeOperation::copy : FakeOperation::move, c.failingTransfer);
    }
    void CheckAfter(const RunCase& c) override {
        // A negative count skips the check, so zero remains a real expectation: no create call at
        // all.
        if (c.probes >= 0) {
            EXPECT_EQ(fs.Calls(FakeOperation::create), c.probes);
        }
    }

    FakeFileSystem fs;
};

void RunTable(const std::vector<RunCase>& cases) {
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bench for each row; a shared one would carry files, rights and create calls over
        // into the next row's result.
        FakeBench bench;
        RunOne(c, bench);
    }
}

}  // namespace

TEST(ExecutePlan, SharedTableOverTheFake) { RunTable(SharedCases()); }

// The read-only rows show which folder gets the blame: a move needs to write to both, a copy only
// to the target, so a read-only source stops the move but lets the copy finish all three files. In
// place the two are one folder, and the report names it as the source.
TEST(ExecutePlan, FailuresOnlyTheFakeCanStage) {
    RunTable({
        // Wine's CopyFileExW never calls its progress routine, so a copy
        // aborted midway is staged here only. The partial target is gone.
        {.what = "observer aborts the second copy", .copy = true, .abortCopy = 1, .result = RunResult::stopped, .done = 1},
        {.what = "third move fails",
         .failingTransfer = 3,
         .result = RunResult::fileFailed,
         .done = 2,
         .failedPair = 2,
         .error = kErrorAccessDenied},
        {.what = "third copy fails",
         .copy = true,
         .failingTransfer = 3,
         .result = RunResult::fileFailed,
         .done = 2,
         .failedPair = 2,
         .error = kErrorAccessDenied},
        {.what = "read-only target", .targetWritable = false, .result = RunResult::directoryNotWritable},
        {.what = "read-only source when moving",
         .sourceWritable = false,
         .probes = 1,
         .result = RunResult::directoryNotWritable,
         .sourceDirectory = true},
        {.what = "read-only source can be copied from", .copy = true, .sourceWritable = false, .probes = 1, .done = 3},
        {.what = "read-only folder in place names the source",
         .copy = true,
         .target = DirectoryText::sourceUpper,
         .sourceWritable = false,
         .result = RunResult::directoryNotWritable,
         .sourceDirectory = true},
    });
}

// Each probe is counted as a create call. Two spellings of one folder cost one probe, and an empty
// plan still costs two. A new path length of 260 is refused as too long with no probe made, and so
// is a drive-relative target, though that one is reported as a directory that cannot be written.
TEST(ExecutePlan, ProbesEachDirectoryItWritesOnceAndOnlyAfterTheChecks) {
    RunTable({
        {.what = "move probes source and target", .probes = 2, .done = 3},
        {.what = "copy probes the target only", .copy = true, .probes = 1, .done = 3},
        {.what = "in place probes once", .target = DirectoryText::sourceUpper, .probes = 1, .done = 3},
        {.what = "empty plan still checks the directories", .plan = {}, .probes = 2},
        {.what = "refused plan",
         .newPathLength = 260,
         .probes = 0,
         .result = RunResult::refused,
         .failedPair = 0,
         .conflicts = 1,
         .conflict = ConflictKind::pathTooLong},
        {.what = "drive-relative target", .target = DirectoryText::driveRelative, .probes = 0,
         .result = RunResult::directoryNotWritable},
    });
}

// The messages name each directory as the plan spells it, with one
// backslash after it: folding is for telling the same folder, not for
// showing it. In place both paths take the source's spelling.
TEST(FormatRunMessage, ShowsTheDirectoriesAsThePlanSpellsThem) {
    // Only the seventh conflict name is filled, so "taken" appears only if the refusal picks that
    // entry. The singular and plural texts are alike, so this test does not tell them apart.
    const RunTexts texts{.errorMoving = L"Error moving the file",
                         .to = L"to",
                         .conflicts = L"%s cannot be given: %s",
                         .conflictsOne = L"%s cannot be given: %s",
                         .conflictNames = {L"", L"", L"", L"", L"", L"", L"taken"}};
    struct Case {
        const char* what;
        std::wstring source;
        std::wstring target;
        bool taken;  // the target holds the new name: the plan is refused
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {"into another folder", L"C:\\Photos", L"D:\\Sorted\\", false,
         L"Error moving the file \"C:\\Photos\\IMG_1.JPG\" to \"D:\\Sorted\\n01.JPG\" !"},
        {"in place, the target in other letters", L"C:\\Photos", L"c:\\PHOTOS\\", false,
         L"Error moving the file \"C:\\Photos\\IMG_1.JPG\" to \"C:\\Photos\\n01.JPG\" !"},
        {"roots", L"C:\\", L"D:", false, L"Error moving the file \"C:\\IMG_1.JPG\" to \"D:\\n01.JPG\" !"},
        {"refused", L"C:\\Photos", L"D:\\Sorted", true,
         L"1 cannot be given: \"C:\\Photos\\IMG_1.JPG\" to \"D:\\Sorted\\n01.JPG\": taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        fs.AddFile(c.source + (c.source.ends_with(L'\\') ? L"" : L"\\") + L"IMG_1.JPG");
        fs.AddFolder(L"D:\\");
        fs.AddFolder(L"D:\\Sorted");
        // This row is refused before the staged move failure below can matter, so its message
        // comes from the conflict text.
        if (c.taken) fs.AddFile(L"D:\\Sorted\\n01.JPG");
        // Any move fails: the message shows the paths the run used.
        fs.FailNth(FakeOperation::move, 1);
        Plan plan;
        plan.sourceDirectory = c.source;
        plan.targetDirectory = c.target;
        plan.copyFiles = false;
        plan.pairs = {{L"IMG_1.JPG", L"n01.JPG"}};
        // No reason is passed, so the expected move errors end at the exclamation mark with no
        // second line.
        EXPECT_EQ(FormatRunMessage(ExecutePlan(plan, fs), texts), c.expected);
    }
}

TEST(FormatRunMessage, ComposesTheWarningAndTheErrorFromTheTable) {
    const RunTexts texts{L"The files in %s\ncan not be changed!", L"Source directory", L"Target directory",
                         L"Error moving the file", L"Error copying file", L"to"};
    // Two flags choose the wording: sourceDirectory picks which folder name fills the warning's
    // placeholder, and copying picks between the two error texts.
    RunReport source{.result = RunResult::directoryNotWritable, .sourceDirectory = true};
    RunReport target{.result = RunResult::directoryNotWritable};
    RunReport moving{.result = RunResult::fileFailed, .oldPath = L"c:\\photos\\img_1.JPG", .newPath = L"d:\\x\\n01.JPG"};
    RunReport copying = moving;
    copying.copying = true;
    // At 300 characters each path is longer than the classic Windows limit of 260, so a message
    // cut to a fixed path buffer would show here.
    const std::wstring longPath(300, L'p');
    RunReport longest{.result = RunResult::fileFailed, .oldPath = longPath, .newPath = longPath};
    struct Case {
        const char* what;
        RunReport report;
        std::wstring reason;
        std::wstring expected;
    };
    // Completed and stopped runs give an empty text, even with files done. A reason is added after
    // a line break for a failed file, but dropped for the directory warning.
    const std::vector<Case> cases = {
        {"completed", RunReport{}, L"", L""},
        {"stopped by the user", RunReport{.result = RunResult::stopped, .done = 2}, L"", L""},
        {"source directory", source, L"", L"The files in Source directory\ncan not be changed!"},
        {"target directory", target, L"", L"The files in Target directory\ncan not be changed!"},
        {"directory warning has no reason line", target, L"Access denied.",
         L"The files in Target directory\ncan not be changed!"},
        {"moving", moving, L"", L"Error moving the file \"c:\\photos\\img_1.JPG\" to \"d:\\x\\n01.JPG\" !"},
        {"copying", copying, L"", L"Error copying file \"c:\\photos\\img_1.JPG\" to \"d:\\x\\n01.JPG\" !"},
        {"reason on a line of its own", moving, L"The file exists.",
         L"Error moving the file \"c:\\photos\\img_1.JPG\" to \"d:\\x\\n01.JPG\" !\nThe file exists."},
        {"long paths stay whole", longest, L"", L"Error moving the file \"" + longPath + L"\" to \"" + longPath + L"\" !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatRunMessage(c.report, texts, c.reason), c.expected);
    }
}

// With no %s to replace, the folder name is left out rather than appended.
TEST(FormatRunMessage, WarningWithoutPlaceholderStaysAsItIs) {
    const RunTexts texts{L"Cannot write here.", L"Source directory", L"Target directory", L"", L"", L""};
    EXPECT_EQ(FormatRunMessage(RunReport{.result = RunResult::directoryNotWritable}, texts), L"Cannot write here.");
}
