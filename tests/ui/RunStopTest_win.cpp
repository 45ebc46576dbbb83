// Cancel during a run of the comparison dialog, shown in this process with
// the program's dialog templates and texts, over a file system that holds
// the run as it begins one file until the test lets it go: Cancel is taken
// at once, the run stops after that file (in place, with the cycle it was
// in taken back), and the dialog says and marks how many files were done.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Plan.h"
#include "engine/RunExecution.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"
#include "tests/support/HeldFileSystem.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"
#include "ui/ComparisonDialog_win.h"

namespace {

constexpr int kFiles = 30;
constexpr int kHeldAt = 11;  // the run is held as it begins its 11th file

std::wstring FileName(int i) {
    wchar_t name[16];
    swprintf(name, 16, L"f%04d.txt", i);
    return name;
}

int BarPosition(HWND dialog) { return static_cast<int>(SendDlgItemMessageW(dialog, IDC_COMPARISON_PROGRESS, PBM_GETPOS, 0, 0)); }

// The dialog of a plan on a thread of its own; a test that failed midway
// leaves nothing waiting.
class ShownDialog {
public:
    ShownDialog(const Plan& plan, HeldFileSystem& fs) : fs_(fs) {
        thread_ = std::thread([this, &plan] { result_ = ShowComparisonDialog(nullptr, plan, &report_, nullptr, &fs_); });
        window_ = WaitForProcessWindow(GetCurrentProcessId(), kComparisonTitle, L"#32770");
    }
    ~ShownDialog() {
        fs_.Release();
        if (!thread_.joinable()) return;
        if (IsWindow(window_)) PostClick(window_, IDCANCEL);
        thread_.join();
    }
    HWND Window() const { return window_; }
    // Once the dialog has ended: what it returned and the run's report.
    INT_PTR End(RunReport& report) {
        thread_.join();
        report = report_;
        return result_;
    }

private:
    HeldFileSystem& fs_;
    std::thread thread_;
    HWND window_ = nullptr;
    INT_PTR result_ = 0;
    RunReport report_;
};

}  // namespace

class RunStopTest : public testing::Test {
protected:
    RunStopTest() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
    }
    StoredSettings settings;
};

TEST_F(RunStopTest, CancelStopsAfterTheCurrentFileAndSaysHowManyWereDone) {
    const bool german = RunsInGerman();
    struct Row {
        bool copy;
        int partsPerFile;
        const wchar_t* english;
        const wchar_t* german;
    };
    const Row rows[] = {{false, 1, L"moved.", L"verschoben."}, {true, 100, L"copied.", L"kopiert."}};
    // The file under way when Cancel came is the last one done.
    constexpr int kDone = kHeldAt;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.copy ? "copy" : "move");
        ScratchFolder folder;
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        for (int i = 0; i < kFiles; ++i) folder.WriteFile(L"src\\" + FileName(i), "x");
        RenameOptions naming;
        naming.sourceDirectory = folder.Sub(L"src");
        naming.targetDirectory = folder.Sub(L"dst");
        naming.fileType = L".txt";
        naming.counterPattern = L"0000";
        naming.copyFiles = row.copy;
        const Plan plan = BuildPlan(naming, ListFolder(PlatformFileSystem(), naming.sourceDirectory, false));
        ASSERT_EQ(plan.pairs.size(), static_cast<std::size_t>(kFiles));
        HeldFileSystem held(PlatformFileSystem(), row.copy ? HeldFileSystem::Call::copy : HeldFileSystem::Call::move, kHeldAt);
        ShownDialog shown(plan, held);
        HWND dialog = shown.Window();
        ASSERT_NE(dialog, nullptr);
        PostClick(dialog, IDOK);
        ASSERT_TRUE(held.WaitUntilHeld());

        EXPECT_EQ(ControlText(dialog, IDCANCEL), german ? L"&Abbrechen" : L"&Cancel");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        PostClick(dialog, IDCANCEL);
        // Taken while the file is still under way.
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)); }));
        held.Release();
        HWND box = WaitForProcessWindow(GetCurrentProcessId(), german ? L"Information" : L"information", L"#32770");
        ASSERT_NE(box, nullptr);

        const std::wstring count = std::to_wstring(kDone) + (german ? L" von " : L" of ") + std::to_wstring(kFiles);
        // The journal holds exactly the done files, and the message says how to take them back.
        const std::wstring undo = german ? L"\n\u201ELetzte Umbenennung r\u00FCckg\u00E4ngig machen\u201C im Men\u00FC Datei stellt "
                                           L"die bisher umbenannten Dateien wieder her."
                                         : L"\n\"Undo last run\" in the File menu restores the files renamed so far.";
        EXPECT_EQ(MessageBoxText(box), (german ? L"Der Lauf wurde abgebrochen: " + count + L" Dateien wurden " + row.german
                                               : L"The run was cancelled: " + count + L" files were " + row.english) +
                                           undo);
        EXPECT_EQ(ControlText(dialog, IDC_COMPARISON_COUNT), count);
        EXPECT_EQ(BarPosition(dialog), kDone * row.partsPerFile);
        // The files before the stop went, in the plan's order; the rest stayed.
        std::vector<std::wstring> left;
        for (int i = row.copy ? 0 : kDone; i < kFiles; ++i) left.push_back(FileName(i));
        EXPECT_EQ(folder.FileNames(L"src"), left);
        EXPECT_EQ(folder.FileNames(L"dst").size(), static_cast<std::size_t>(kDone));

        PostClick(box, IDOK);
        RunReport report;
        EXPECT_EQ(shown.End(report), 1);
        EXPECT_EQ(report.result, RunResult::stopped);
        EXPECT_EQ(report.done, static_cast<std::size_t>(kDone));
    }
}

// Sorted by date, f0001.txt ... f0030.txt in place swap their names in
// pairs: each swap is three steps, one through a temporary name. Held in
// the middle of a swap, the run stopped there takes that swap back, counts
// and marks exactly the pairs whose file is under its new name, and leaves
// no file under a temporary name.
TEST_F(RunStopTest, AStoppedSwapInPlaceMarksAndCountsThePairsItFinished) {
    ScratchFolder folder;
    folder.MakeDir(L"src");
    for (int i = 1; i <= kFiles; ++i) {
        const std::wstring name = FileName(i);
        folder.WriteFile(L"src\\" + name, std::string(name.begin(), name.end()));
        // f0030.txt is the oldest, so it comes first and is named f0001.txt.
        folder.SetLastWriteTime(L"src\\" + name, SYSTEMTIME{2020, 1, 0, 1, 0, static_cast<WORD>(kFiles + 1 - i), 0, 0});
    }
    RenameOptions naming;
    naming.sourceDirectory = folder.Sub(L"src");
    naming.targetDirectory = folder.Sub(L"src");
    naming.fileType = L".txt";
    naming.beginText = L"f";
    naming.endText = L"";
    naming.counterPattern = L"0000";
    naming.counterStart = 1;
    naming.counterStep = 1;
    naming.sortOrder = kSortByDate;
    naming.copyFiles = false;
    const Plan plan = BuildPlan(naming, ListFolder(PlatformFileSystem(), naming.sourceDirectory));
    ASSERT_EQ(plan.pairs.size(), static_cast<std::size_t>(kFiles));
    ASSERT_EQ(plan.pairs[0].oldName, FileName(kFiles));
    ASSERT_EQ(plan.pairs[0].newName, FileName(1));
    // The 8th move is the middle step of the third swap.
    HeldFileSystem held(PlatformFileSystem(), HeldFileSystem::Call::move, 8);
    ShownDialog shown(plan, held);
    HWND dialog = shown.Window();
    ASSERT_NE(dialog, nullptr);
    PostClick(dialog, IDOK);
    ASSERT_TRUE(held.WaitUntilHeld());
    PostClick(dialog, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)); }));
    held.Release();
    HWND box = WaitForProcessWindow(GetCurrentProcessId(), RunsInGerman() ? L"Information" : L"information", L"#32770");
    ASSERT_NE(box, nullptr);

    // Every file is under its old or its new name; the pairs done are those under their new one.
    const std::vector<std::wstring> names = folder.FileNames(L"src");
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kFiles));
    EXPECT_TRUE(names.front().starts_with(L"f") && names.back().starts_with(L"f")) << "a file under a temporary name";
    const std::vector<std::vector<std::wstring>> lines = ListViewRows(GetDlgItem(dialog, IDC_COMPARISON_LIST), 3);
    ASSERT_EQ(lines.size(), plan.pairs.size());
    const std::wstring doneText = RunsInGerman() ? L"erledigt" : L"done";
    int done = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::wstring& oldName = plan.pairs[i].oldName;
        const bool atNew = folder.ReadFile(L"src\\" + plan.pairs[i].newName) == std::string(oldName.begin(), oldName.end());
        EXPECT_TRUE(atNew || folder.ReadFile(L"src\\" + oldName) == std::string(oldName.begin(), oldName.end())) << i;
        done += atNew ? 1 : 0;
        EXPECT_EQ(lines[i][2], atNew ? doneText : L"") << "line " << i;
    }
    // Two whole swaps; the third, held in its middle, was taken back.
    EXPECT_EQ(done, 4);
    const std::wstring count = std::to_wstring(done) + (RunsInGerman() ? L" von " : L" of ") + std::to_wstring(kFiles);
    EXPECT_TRUE(MessageBoxText(box).starts_with(RunsInGerman() ? L"Der Lauf wurde abgebrochen: " + count : L"The run was cancelled: " + count))
        << testing::PrintToString(MessageBoxText(box));
    EXPECT_EQ(ControlText(dialog, IDC_COMPARISON_COUNT), count);
    EXPECT_EQ(BarPosition(dialog), done);
    PostClick(box, IDOK);
    RunReport report;
    EXPECT_EQ(shown.End(report), 1);
    EXPECT_EQ(report.result, RunResult::stopped);
    EXPECT_EQ(report.done, static_cast<std::size_t>(done));
}
