// Undo of the last run and the recovery of a run cut short, in the real
// Tallix.exe under Wine: the File menu's Undo after a move and after a copy,
// and a run cut short followed by a start that answers Yes or No. A run or
// an undo cut short is one of this test process, held at a known file as
// a crash would leave it. Under
// Wine a menu cannot be read from another process, so its enabled state is
// not checked here; the command itself refuses when there is nothing to undo.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "base/ScopedHandle_win.h"
#include "engine/JournalFile_win.h"
#include "engine/RunExecution.h"
#include "engine/RunHistory.h"
#include "engine/Undo.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"
#include "settings/SettingNames.h"
#include "tests/support/HeldFileSystem.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {



// Runs the plan shown for the stored settings to its end.
void RunThrough(RunningTallix& run) {
    HWND comparison = run.ClickStart();
    ASSERT_NE(comparison, nullptr);
    PostClick(comparison, IDOK);
    ASSERT_TRUE(WaitForWindowGone(comparison, 60000));
}

// Undo lists and checks both folders first, which takes a while on a busy machine.
std::wstring AnswerBox(RunningTallix& run, const wchar_t* caption, int button) {
    HWND box = run.WaitForBox(caption);
    if (!box) return L"(no box)";
    const std::wstring text = MessageBoxText(box);
    PostClick(box, button);
    WaitForWindowGone(box);
    return text;
}

// A count as the English messages write it, grouped by thousands.
std::wstring Grouped(std::size_t count) {
    std::wstring digits = std::to_wstring(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, L",");
    return digits;
}

// Undo last run, its question answered Yes; returns the question.
std::wstring UndoLast(const RunningTallix& run) {
    PostCommand(run.main, IDM_UNDO);
    return AnswerQuestion(run, IDYES);
}

// Undo with nothing to undo is handled at once, without a dialog: the
// command sent returns well before any dialog could be closed.
bool UndoFindsNothing(const RunningTallix& run) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(run.main, WM_COMMAND, IDM_UNDO, 0, SMTO_NORMAL, 10000, &result) != 0;
}

// A run of this process with its journal in the program's history, held
// as it begins its `held`-th move: its record shows the moves before done
// and no end, as a crash there leaves it. At the end of the test the held
// move fails, and the run ends its record as stopped.
class HeldRun {
public:
    HeldRun(Plan plan, int held)
        : plan_(std::move(plan)), fs_(PlatformFileSystem(), HeldFileSystem::Call::move, held), thread_([this] {
              struct Quiet final : RunObserver {} quiet;
              FileJournal journal(DefaultJournalFolder());
              ExecutePlan(plan_, fs_, quiet, journal);
          }) {}
    ~HeldRun() {
        fs_.FailFromHere();
        thread_.join();
    }
    HeldRun(const HeldRun&) = delete;
    HeldRun& operator=(const HeldRun&) = delete;
    bool Held() { return fs_.WaitUntilHeld(); }

private:
    const Plan plan_;
    HeldFileSystem fs_;
    std::thread thread_;
};

// Every file of src to dst under a name the program's own runs never give.
Plan HeldNames(const ScratchFolder& folder) {
    Plan plan;
    plan.sourceDirectory = folder.Sub(L"src");
    plan.targetDirectory = folder.Sub(L"dst");
    plan.copyFiles = false;
    for (const std::wstring& name : folder.FileNames(L"src")) plan.pairs.push_back({name, L"Held " + name});
    return plan;
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> names) {
    std::sort(names.begin(), names.end());
    return names;
}

class UndoTest : public testing::Test {
protected:
    // src holds a.txt, b.txt and c.txt, dst nothing; the settings name both.
    void MakeThreeFiles(ScratchFolder& folder, bool copy) const {
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) folder.WriteFile(std::wstring(L"src\\") + name, "x");
        settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"), L".*", copy);
    }

    StoredSettings settings;
};

TEST_F(UndoTest, UndoLastRunRestoresAMoveAndRemovesACopy) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        ScratchFolder folder;
        MakeThreeFiles(folder, copy);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        RunThrough(run);
        EXPECT_EQ(folder.FileNames(L"dst").size(), 3u);
        // Nothing is touched before the question, which names the run; No leaves the files.
        PostCommand(run.main, IDM_UNDO);
        const std::wstring question = AnswerQuestion(run, IDNO);
        EXPECT_TRUE(question.starts_with(L"Undo the run of ")) << testing::PrintToString(question);
        EXPECT_TRUE(question.ends_with(L": 3 files " + std::wstring(copy ? L"copied" : L"moved") + L" from " + folder.Sub(L"src") + L" to " +
                                       folder.Sub(L"dst") + L"?"))
            << testing::PrintToString(question);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(run.main) != FALSE; }));
        EXPECT_EQ(folder.FileNames(L"dst").size(), 3u);
        EXPECT_EQ(UndoLast(run), question);
        EXPECT_EQ(AnswerBox(run, kProgramTitle, IDOK), copy ? L"3 copies were removed." : L"3 files were restored.");
        EXPECT_EQ(folder.FileNames(L"src"), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"}));
        EXPECT_TRUE(folder.FileNames(L"dst").empty());
        EXPECT_EQ(WaitForControlText(run.main, IDC_FOUND_COUNT, L"3"), L"3");
        // The undo is a run of its own, never undone: a second Undo finds
        // nothing to do and returns at once, leaving the files where they are.
        EXPECT_TRUE(UndoFindsNothing(run));
        EXPECT_EQ(folder.FileNames(L"src"), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"}));
        EXPECT_TRUE(folder.FileNames(L"dst").empty());
        EXPECT_EQ(run.Exit(), 105u);
    }
}

// A copy changed since the run, or a file put in place of one the run
// moved, is no longer the run's own: undo leaves it, names it, and takes
// the other file back.
TEST_F(UndoTest, UndoLeavesAChangedFileAlone) {
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        ScratchFolder folder;
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        folder.WriteFile(L"src\\a.txt", "a");
        folder.WriteFile(L"src\\b.txt", "b");
        settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"), L".*", copy);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        RunThrough(run);
        folder.WriteFile(L"dst\\Datei0222.txt", "changed by the user");
        const std::wstring question = UndoLast(run);
        EXPECT_TRUE(question.ends_with(L"?\n\nIt leaves 1 of them alone:\n- 1 no longer as the run left them")) << testing::PrintToString(question);
        const std::wstring text = AnswerBox(run, kProgramTitle, IDOK);
        EXPECT_EQ(text.substr(0, text.find(L'\n')), copy ? L"1 copy was removed." : L"1 file was restored.");
        EXPECT_NE(text.find(L"These files were left alone"), std::wstring::npos) << testing::PrintToString(text);
        EXPECT_NE(text.find(folder.Sub(L"dst\\Datei0222.txt")), std::wstring::npos) << testing::PrintToString(text);
        EXPECT_EQ(folder.FileNames(L"dst"), std::vector<std::wstring>{L"Datei0222.txt"});
        EXPECT_EQ(folder.ReadFile(L"dst\\Datei0222.txt"), "changed by the user");
        EXPECT_EQ(Sorted(folder.FileNames(L"src")), copy ? (std::vector<std::wstring>{L"a.txt", L"b.txt"}) : std::vector<std::wstring>{L"a.txt"});
        EXPECT_EQ(folder.ReadFile(L"src\\a.txt"), "a");
        EXPECT_EQ(run.Exit(), 105u);
    }
}

// A run cut short leaves its journal open: the next start asks, before
// the main dialog, whether to undo it.
TEST_F(UndoTest, ARunCutShortIsOfferedForUndoAtTheNextStart) {
    constexpr int kFiles = 30;
    constexpr int kMoved = 10;
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        ScratchFolder folder;
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        for (int i = 0; i < kFiles; ++i) folder.WriteFile(L"src\\f" + std::to_wstring(i) + L".txt");
        settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"));
        HeldRun cutShort(HeldNames(folder), kMoved + 1);
        ASSERT_TRUE(cutShort.Held());
        ASSERT_EQ(folder.FileNames(L"dst").size(), static_cast<std::size_t>(kMoved));

        RunningTallix again;
        const std::wstring question = StartAndAnswer(again, answer);
        EXPECT_NE(question.find(L"was cut short after 10 of 30 files"), std::wstring::npos) << testing::PrintToString(question);
        if (answer == IDYES) {
            HWND done = WaitForProcessWindow(again.process.ProcessId(), kProgramTitle, L"#32770", 30000, Owned::yes);
            ASSERT_NE(done, nullptr);
            EXPECT_EQ(MessageBoxText(done), L"10 files were restored.");
            PostClick(done, IDOK);
            EXPECT_TRUE(folder.FileNames(L"dst").empty());
            EXPECT_EQ(folder.FileNames(L"src").size(), static_cast<std::size_t>(kFiles));
        } else {
            EXPECT_EQ(folder.FileNames(L"dst").size(), static_cast<std::size_t>(kMoved));
        }
        again.main = again.process.WaitForMainDialog();
        ASSERT_NE(again.main, nullptr);
        if (answer == IDNO) {
            // The run stays there to undo from the menu.
            UndoLast(again);
            EXPECT_EQ(AnswerBox(again, kProgramTitle, IDOK), L"10 files were restored.");
            EXPECT_TRUE(folder.FileNames(L"dst").empty());
            EXPECT_EQ(folder.FileNames(L"src").size(), static_cast<std::size_t>(kFiles));
        }
        EXPECT_EQ(again.Exit(), 105u);
    }
}

// Copies whose originals were deleted since are the user's only files:
// undo keeps them and names them.
TEST_F(UndoTest, UndoKeepsCopiesWhoseOriginalsAreGone) {
    ScratchFolder folder;
    MakeThreeFiles(folder, true);
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    RunThrough(run);
    ASSERT_TRUE(DeleteFileW(folder.Sub(L"src\\a.txt").c_str()));
    ASSERT_TRUE(DeleteFileW(folder.Sub(L"src\\b.txt").c_str()));
    UndoLast(run);
    const std::wstring text = AnswerBox(run, kProgramTitle, IDOK);
    EXPECT_EQ(text.substr(0, text.find(L'\n')), L"1 copy was removed.");
    EXPECT_NE(text.find(L"Datei0122.txt"), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_NE(text.find(L"Datei0222.txt"), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_EQ(Sorted(folder.FileNames(L"dst")), (std::vector<std::wstring>{L"Datei0122.txt", L"Datei0222.txt"}));
    EXPECT_EQ(run.Exit(), 105u);
}

// An undo that stops at a file another program holds goes on where it
// stopped at the next Undo, and never moves back what it restored.
TEST_F(UndoTest, AStoppedUndoGoesOnWhereItStopped) {
    ScratchFolder folder;
    MakeThreeFiles(folder, false);
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    RunThrough(run);
    {
        KernelHandle held(CreateFileW(folder.Sub(L"dst\\Datei0222.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.IsValid());
        UndoLast(run);
        const std::wstring text = AnswerBox(run, L"error", IDOK);
        EXPECT_NE(text.find(L"goes on with the undo"), std::wstring::npos) << testing::PrintToString(text);
        EXPECT_EQ(folder.FileNames(L"src"), std::vector<std::wstring>{L"c.txt"});
    }
    UndoLast(run);
    EXPECT_EQ(AnswerBox(run, kProgramTitle, IDOK), L"2 files were restored.");
    EXPECT_EQ(Sorted(folder.FileNames(L"src")), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"}));
    EXPECT_TRUE(folder.FileNames(L"dst").empty());
    EXPECT_TRUE(UndoFindsNothing(run));
    EXPECT_EQ(Sorted(folder.FileNames(L"src")), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"}));
    EXPECT_EQ(run.Exit(), 105u);
}

// What an undo cannot do is said in the user's terms: a folder it cannot
// reach by its path, and of many files left alone the first ten and how
// many more.
TEST_F(UndoTest, UndoNamesTheFolderItCannotReachAndCountsWhatItLeftAlone) {
    {
        ScratchFolder folder;
        MakeThreeFiles(folder, false);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        RunThrough(run);
        ASSERT_TRUE(RemoveDirectoryW(folder.Sub(L"src").c_str()));
        UndoLast(run);
        // Gone, not read-only: the message says so.
        EXPECT_EQ(AnswerBox(run, L"information", IDOK), L"The folder " + folder.Sub(L"src") + L"\nis no longer there.");
        EXPECT_EQ(folder.FileNames(L"dst").size(), 3u);
        EXPECT_EQ(run.Exit(), 105u);
    }
    ScratchFolder folder;
    folder.MakeDir(L"src");
    folder.MakeDir(L"dst");
    for (int i = 0; i < 13; ++i) folder.WriteFile(L"src\\f" + std::to_wstring(10 + i) + L".txt", "x");
    settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"), L".*", true);
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    RunThrough(run);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(DeleteFileW(folder.Sub(L"src\\f" + std::to_wstring(10 + i) + L".txt").c_str()));
    UndoLast(run);
    const std::wstring text = AnswerBox(run, kProgramTitle, IDOK);
    std::vector<std::wstring> lines;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find(L'\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 14u) << testing::PrintToString(text);
    EXPECT_EQ(lines[0], L"1 copy was removed.");
    EXPECT_EQ(lines[2], L"These files were left alone, since they are gone or changed:");
    EXPECT_EQ(lines[13], L"... and 2 more.");
    EXPECT_EQ(folder.FileNames(L"dst").size(), 12u);
    EXPECT_EQ(run.Exit(), 105u);
}

namespace {

constexpr int kManyFiles = 30;
// Of them, those a run or an undo cut short has moved.
constexpr int kMovedBeforeCut = 10;

// Folders with kManyFiles files in src, as the stored settings name them.
struct ManyFiles {
    ScratchFolder folder;
    explicit ManyFiles(const StoredSettings& settings) {
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        for (int i = 0; i < kManyFiles; ++i) folder.WriteFile(L"src\\f" + std::to_wstring(i) + L".txt");
        settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"));
        settings.SetText(L"", kValueNameCounter, L"0000");
    }
    std::size_t InTarget() const { return folder.FileNames(L"dst").size(); }
    std::size_t InSource() const { return folder.FileNames(L"src").size(); }
};

}  // namespace

// An undo cut short is finished by the next start's question, never
// turned back.
TEST_F(UndoTest, AnUndoCutShortIsFinishedAtTheNextStart) {
    ManyFiles files(settings);
    {
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        RunThrough(run);
        ASSERT_EQ(files.InTarget(), static_cast<std::size_t>(kManyFiles));
        EXPECT_EQ(run.Exit(), 105u);
    }
    FileHistory history(DefaultJournalFolder());
    const std::optional<UndoTarget> target = LoadLastRunToUndo(history);
    ASSERT_TRUE(target);
    HeldRun cutShort(BuildUndoPlan(target->run, target->Undos(), PlatformFileSystem()).plan, kMovedBeforeCut + 1);
    ASSERT_TRUE(cutShort.Held());
    ASSERT_EQ(files.InSource(), static_cast<std::size_t>(kMovedBeforeCut));

    RunningTallix again;
    const std::wstring question = StartAndAnswer(again, IDYES);
    EXPECT_NE(question.find(L"The undo of the run of "), std::wstring::npos) << testing::PrintToString(question);
    HWND done = WaitForProcessWindow(again.process.ProcessId(), kProgramTitle, L"#32770", 30000, Owned::yes);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(MessageBoxText(done), Grouped(kManyFiles - kMovedBeforeCut) + L" files were restored.");
    PostClick(done, IDOK);
    ASSERT_TRUE(WaitForWindowGone(done));
    EXPECT_EQ(files.InSource(), static_cast<std::size_t>(kManyFiles));
    EXPECT_EQ(files.InTarget(), 0u);
    again.main = again.process.WaitForMainDialog();
    ASSERT_NE(again.main, nullptr);
    EXPECT_TRUE(UndoFindsNothing(again));
    EXPECT_EQ(files.InSource(), static_cast<std::size_t>(kManyFiles));
    EXPECT_EQ(again.Exit(), 105u);
}

// A new run never passes over a run cut short in silence: Cancel runs
// nothing, No runs and keeps the cut-short run to undo after the new one,
// Yes undoes it first.
TEST_F(UndoTest, ANewRunAsksAboutARunCutShort) {
    for (const bool undoFirst : {false, true}) {
        SCOPED_TRACE(undoFirst ? "yes" : "cancel, then no");
        ManyFiles files(settings);
        HeldRun cutShort(HeldNames(files.folder), kMovedBeforeCut + 1);
        ASSERT_TRUE(cutShort.Held());
        const std::size_t moved = files.InTarget();
        ASSERT_EQ(moved, static_cast<std::size_t>(kMovedBeforeCut));

        RunningTallix again;
        EXPECT_NE(StartAndAnswer(again, IDNO).find(L"was cut short"), std::wstring::npos);
        again.main = again.process.WaitForMainDialog();
        ASSERT_NE(again.main, nullptr);
        const auto startAndAnswer = [&](int answer) {
            PostClick(again.main, IDOK);
            HWND question = nullptr;
            WaitUntil([&] { return (question = FindMessageBox(again.process.ProcessId(), WindowText(again.main), again.main)) != nullptr; });
            if (!question) return std::wstring(L"(no question)");
            const std::wstring text = MessageBoxText(question);
            PostClick(question, answer);
            WaitForWindowGone(question);
            return text;
        };
        // The question names the run and counts its files moved.
        const std::wstring asked =
            L" was cut short after " + Grouped(moved) + L" of " + Grouped(kManyFiles) + L" files and not undone. Undo it now?";
        if (!undoFirst) {
            // The files moved first keep their new names: the next run needs others.
            EnterText(again.main, IDC_BEGIN_TEXT, L"Next");
            EXPECT_TRUE(startAndAnswer(IDCANCEL).ends_with(asked));
            EXPECT_EQ(files.InTarget(), moved);
            EXPECT_TRUE(startAndAnswer(IDNO).ends_with(asked));
        } else {
            EXPECT_TRUE(startAndAnswer(IDYES).ends_with(asked));
            // The undo runs in a comparison dialog of its own, which goes
            // with its message; the new run's comes after it.
            HWND undoing = again.WaitForDialog(kComparisonTitle);
            ASSERT_NE(undoing, nullptr);
            EXPECT_EQ(AnswerBox(again, kProgramTitle, IDOK), Grouped(moved) + L" files were restored.");
            ASSERT_TRUE(WaitForWindowGone(undoing));
            EXPECT_EQ(files.InSource(), static_cast<std::size_t>(kManyFiles));
        }
        HWND comparison = again.WaitForDialog(kComparisonTitle);
        ASSERT_NE(comparison, nullptr);
        PostClick(comparison, IDOK);
        ASSERT_TRUE(WaitForWindowGone(comparison, 120000));
        EXPECT_EQ(files.InSource(), 0u);
        EXPECT_EQ(files.InTarget(), static_cast<std::size_t>(kManyFiles));
        if (!undoFirst) {
            // The new run is undone first, then the one cut short.
            UndoLast(again);
            EXPECT_EQ(AnswerBox(again, kProgramTitle, IDOK), Grouped(kManyFiles - moved) + L" files were restored.");
            UndoLast(again);
            EXPECT_EQ(AnswerBox(again, kProgramTitle, IDOK), Grouped(moved) + L" files were restored.");
            EXPECT_EQ(files.InSource(), static_cast<std::size_t>(kManyFiles));
        }
        EXPECT_EQ(again.Exit(), 105u);
    }
}

}  // namespace
