// A run of the comparison dialog stopped midway, shown in this process with
// the program's dialog templates and texts, over a file system that holds
// the run as it begins one file until the test lets it go: Cancel is taken
// at once, the run stops after that file (in place, with the cycle it was
// in taken back), and the dialog says and marks how many files were done;
// closing the dialog's owner during the run asks first and stops it alike.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <atomic>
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

// What the dialog's owner saw: it stands for the main dialog, whose close
// during a run asks the run's dialog first and comes back once it stopped.
struct OwnerSeen {
    std::atomic<int> closedAtOnce{0};
    std::atomic<int> closesBack{0};
};

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* seen = reinterpret_cast<OwnerSeen*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (seen && message == WM_CLOSE) {
        if (!CloseDuringRun(window, IDCANCEL)) ++seen->closedAtOnce;
        return 0;
    }
    if (seen && message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        ++seen->closesBack;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeOwner(OwnerSeen& seen) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TallixTestOwner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, wc.lpszClassName, L"Tallix Files", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(owner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
    return owner;
}

// The dialog of a plan on a thread of its own, over an owner of that
// thread; a test that failed midway leaves nothing waiting.
class ShownDialog {
public:
    ShownDialog(const Plan& plan, HeldFileSystem& fs) : fs_(fs) {
        std::atomic<HWND> owner{nullptr};
        thread_ = std::thread([this, &plan, &owner] {
            HWND made = MakeOwner(seen_);
            owner = made;
            result_ = ShowComparisonDialog(made, plan, &report_, nullptr, &fs_);
            // What the dialog gave back to its owner as it ended.
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            DestroyWindow(made);
        });
        window_ = WaitForProcessWindow(GetCurrentProcessId(), kComparisonTitle, L"#32770");
        WaitUntil([&] { return owner.load() != nullptr; });
        owner_ = owner.load();
    }
    ~ShownDialog() {
        fs_.Release();
        if (!thread_.joinable()) return;
        if (IsWindow(window_)) PostClick(window_, IDCANCEL);
        thread_.join();
    }
    HWND Window() const { return window_; }
    HWND Owner() const { return owner_; }
    const OwnerSeen& Seen() const { return seen_; }
    // Once the dialog has ended: what it returned and the run's report.
    INT_PTR End(RunReport& report) {
        thread_.join();
        report = report_;
        return result_;
    }
    // The stop's message answered: the dialog ends as a run that stopped
    // after `done` files.
    void ExpectStoppedAfter(HWND message, std::size_t done) {
        PostClick(message, IDOK);
        RunReport report;
        EXPECT_EQ(End(report), 1);
        EXPECT_EQ(report.result, RunResult::stopped);
        EXPECT_EQ(report.done, done);
    }

private:
    HeldFileSystem& fs_;
    OwnerSeen seen_;
    std::thread thread_;
    HWND window_ = nullptr;
    HWND owner_ = nullptr;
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

        shown.ExpectStoppedAfter(box, kDone);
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
    shown.ExpectStoppedAfter(box, static_cast<std::size_t>(done));
}

// A close of the owner during the run asks first, while the run goes on.
// No lets it go on to its end; Yes stops it after the current file as
// Cancel does, says so, and gives the close back to the owner.
TEST_F(RunStopTest, ClosingTheOwnerDuringARunAsksFirstAndStopsLikeCancel) {
    const bool german = RunsInGerman();
    const std::wstring caption = german ? L"Information" : L"information";
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Yes" : "No");
        ScratchFolder folder;
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        for (int i = 0; i < kFiles; ++i) folder.WriteFile(L"src\\" + FileName(i), "x");
        RenameOptions naming;
        naming.sourceDirectory = folder.Sub(L"src");
        naming.targetDirectory = folder.Sub(L"dst");
        naming.fileType = L".txt";
        naming.counterPattern = L"0000";
        naming.copyFiles = false;
        const Plan plan = BuildPlan(naming, ListFolder(PlatformFileSystem(), naming.sourceDirectory, false));
        HeldFileSystem held(PlatformFileSystem(), HeldFileSystem::Call::move, kHeldAt);
        ShownDialog shown(plan, held);
        HWND dialog = shown.Window();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(shown.Owner(), nullptr);
        PostClick(dialog, IDOK);
        ASSERT_TRUE(held.WaitUntilHeld());
        PostMessageW(shown.Owner(), WM_CLOSE, 0, 0);
        HWND asked = WaitForProcessWindow(GetCurrentProcessId(), caption, L"#32770");
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(MessageBoxText(asked), german ? L"Eine Umbenennung l\u00E4uft. Nach der aktuellen Datei anhalten und schlie\u00DFen?"
                                                : L"A run is in progress. Stop it after the current file and close?");
        PostClick(asked, stop ? IDYES : IDNO);
        ASSERT_TRUE(WaitForWindowGone(asked));
        // The box is gone before its answer is taken: Yes has asked for the
        // stop once Cancel is off, and only then may the run go on.
        if (stop) {
            ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)); }));
        }
        held.Release();

        RunReport report;
        if (!stop) {
            EXPECT_EQ(shown.End(report), 1);
            EXPECT_EQ(report.result, RunResult::completed);
            EXPECT_EQ(folder.FileNames(L"dst").size(), static_cast<std::size_t>(kFiles));
            EXPECT_EQ(shown.Seen().closesBack.load(), 0);
            EXPECT_EQ(shown.Seen().closedAtOnce.load(), 0);
            continue;
        }
        HWND stopped = WaitForProcessWindow(GetCurrentProcessId(), caption, L"#32770");
        ASSERT_NE(stopped, nullptr);
        const std::wstring count = std::to_wstring(kHeldAt) + (german ? L" von " : L" of ") + std::to_wstring(kFiles);
        EXPECT_TRUE(MessageBoxText(stopped).starts_with(german ? L"Der Lauf wurde abgebrochen: " + count : L"The run was cancelled: " + count))
            << testing::PrintToString(MessageBoxText(stopped));
        // The files after the stop were not touched.
        std::vector<std::wstring> left;
        for (int i = kHeldAt; i < kFiles; ++i) left.push_back(FileName(i));
        EXPECT_EQ(folder.FileNames(L"src"), left);
        EXPECT_EQ(shown.Seen().closesBack.load(), 0) << "the close comes back only once the run has said so";
        shown.ExpectStoppedAfter(stopped, kHeldAt);
        EXPECT_EQ(shown.Seen().closesBack.load(), 1);
        EXPECT_EQ(shown.Seen().closedAtOnce.load(), 0);
    }
}
