// Undo of the last run and the recovery of a run cut short, in the real
// Tallix.exe under Wine: the File menu's Undo after a move and after a copy,
// and a run killed midway followed by a start that answers Yes or No. Under
// Wine a menu cannot be read from another process, so its enabled state is
// not checked here; the command itself refuses when there is nothing to undo.

#include <gtest/gtest.h>

#include <windows.h>

#include "res/resource.h"
#include "settings/SettingNames.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

constexpr wchar_t kComparisonTitle[] = L"Vergleich";


// Runs the plan shown for the stored settings to its end.
void RunThrough(RunningTallix& run) {
    PostClick(run.main, IDOK);
    HWND comparison = run.WaitForDialog(kComparisonTitle);
    ASSERT_NE(comparison, nullptr);
    PostClick(comparison, IDOK);
    ASSERT_TRUE(WaitForWindowGone(comparison, 60000));
}

// Undo lists and checks both folders first, which takes a while on a busy machine.
std::wstring AnswerBox(RunningTallix& run, const wchar_t* caption, int button) {
    HWND box = run.process.WaitForWindow(caption, L"#32770", 60000);
    if (!box) return L"(no box)";
    const std::wstring text = MessageBoxText(box);
    PostClick(box, button);
    WaitForWindowGone(box);
    return text;
}

class UndoTest : public testing::Test {
protected:
    StoredSettings settings;
};

TEST_F(UndoTest, UndoLastRunRestoresAMoveAndRemovesACopy) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        ScratchFolder folder;
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) folder.WriteFile(std::wstring(L"src\\") + name, "x");
        settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"), L".*", copy);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        RunThrough(run);
        EXPECT_EQ(folder.FileNames(L"dst").size(), 3u);
        PostCommand(run.main, IDM_UNDO);
        EXPECT_EQ(AnswerBox(run, L"information", IDOK), L"3 files were restored.");
        EXPECT_EQ(folder.FileNames(L"src"), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"}));
        EXPECT_TRUE(folder.FileNames(L"dst").empty());
        EXPECT_EQ(WaitForControlText(run.main, IDC_FOUND_COUNT, L"3"), L"3");
        EXPECT_EQ(run.Exit(), 105u);
    }
}

// A copy changed since the run is no longer the run's own: undo leaves it
// and names it.
TEST_F(UndoTest, UndoLeavesAChangedCopyAlone) {
    ScratchFolder folder;
    folder.MakeDir(L"src");
    folder.MakeDir(L"dst");
    folder.WriteFile(L"src\\a.txt", "a");
    folder.WriteFile(L"src\\b.txt", "b");
    settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"), L".*", true);
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    RunThrough(run);
    folder.WriteFile(L"dst\\Datei0222.txt", "changed by the user");
    PostCommand(run.main, IDM_UNDO);
    const std::wstring text = AnswerBox(run, L"information", IDOK);
    EXPECT_EQ(text.substr(0, text.find(L'\n')), L"1 files were restored.");
    EXPECT_NE(text.find(L"Datei0222.txt"), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_EQ(folder.FileNames(L"dst"), std::vector<std::wstring>{L"Datei0222.txt"});
    EXPECT_EQ(folder.ReadFile(L"dst\\Datei0222.txt"), "changed by the user");
    EXPECT_EQ(run.Exit(), 105u);
}

// A run killed midway leaves its journal open: the next start asks, before
// the main dialog, whether to undo it.
TEST_F(UndoTest, ARunCutShortIsOfferedForUndoAtTheNextStart) {
    constexpr int kFiles = 3000;
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        ScratchFolder folder;
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        for (int i = 0; i < kFiles; ++i) folder.WriteFile(L"src\\f" + std::to_wstring(i) + L".txt");
        settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"));
        settings.SetText(L"", kValueNameCounter, L"0000");
        // The run's own files: the writability probe comes and goes before.
        const auto renamed = [&] {
            std::size_t count = 0;
            for (const std::wstring& name : folder.FileNames(L"dst")) count += name.starts_with(L"Datei") ? 1 : 0;
            return count;
        };
        {
            RunningTallix run;
            ASSERT_TRUE(run.Start());
            PostClick(run.main, IDOK);
            HWND comparison = run.WaitForDialog(kComparisonTitle);
            ASSERT_NE(comparison, nullptr);
            PostClick(comparison, IDOK);
            ASSERT_TRUE(WaitUntil([&] { return renamed() > 0; }));
        }  // killed, as by a crash
        const std::size_t moved = renamed();
        ASSERT_GT(moved, 0u);
        ASSERT_LT(moved, static_cast<std::size_t>(kFiles)) << "the run ended before it was killed";

        RunningTallix again;
        ASSERT_TRUE(again.process.Start());
        HWND question = again.process.WaitForWindow(L"Tallix Files", L"#32770", 30000);
        ASSERT_NE(question, nullptr);
        EXPECT_NE(MessageBoxText(question).find(L"was cut short"), std::wstring::npos);
        PostClick(question, answer);
        // The question has the main dialog's caption: it must be gone before
        // the main dialog is looked for.
        ASSERT_TRUE(WaitForWindowGone(question));
        if (answer == IDYES) {
            HWND done = WaitForProcessWindow(again.process.ProcessId(), L"information", L"#32770");
            ASSERT_NE(done, nullptr);
            PostClick(done, IDOK);
            EXPECT_TRUE(folder.FileNames(L"dst").empty());
            EXPECT_EQ(folder.FileNames(L"src").size(), static_cast<std::size_t>(kFiles));
        } else {
            EXPECT_EQ(folder.FileNames(L"dst").size(), moved);
        }
        again.main = again.process.WaitForMainDialog();
        ASSERT_NE(again.main, nullptr);
        if (answer == IDNO) {
            // The run stays there to undo from the menu.
            PostCommand(again.main, IDM_UNDO);
            EXPECT_EQ(AnswerBox(again, L"information", IDOK), std::to_wstring(moved) + L" files were restored.");
            EXPECT_TRUE(folder.FileNames(L"dst").empty());
            EXPECT_EQ(folder.FileNames(L"src").size(), static_cast<std::size_t>(kFiles));
        }
        EXPECT_EQ(again.Exit(), 105u);
    }
}

}  // namespace
