// The run history dialog in the real Tallix.exe under Wine: runs listed
// newest first, an older run undone with a newer one left alone, a run
// refused while a later run holds its files, a log saved and read back, a
// damaged record shown and removed, a record damaged inside found out, a
// run cut short finished, and Undo last run asking before it passes over a
// damaged record.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/ScopedHandle_win.h"
#include "engine/JournalFile_win.h"
#include "engine/RenameOptions.h"
#include "res/resource.h"
#include "settings/SettingNames.h"
#include "tests/support/ForeignFormats_win.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

// Must equal the number of enumerators below, since it sets how many cells are read for each row.
constexpr int kColumns = 6;
// Indexes into a row, in the order of the list's columns.
enum { kWhen, kWhat, kFiles, kSource, kTarget, kState };

using Rows = std::vector<std::vector<std::wstring>>;

// Takes its argument by value and sorts the copy. Used where the order of a folder listing or a
// list view is not part of the check.
std::vector<std::wstring> Sorted(std::vector<std::wstring> names) {
    std::sort(names.begin(), names.end());
    return names;
}

class HistoryTest : public testing::Test {
protected:
    // One run of the stored selection in a program of its own, to its end.
    void RunOnce(const std::wstring& source, const std::wstring& target) {
        settings.SetSelection(source, target);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        PostClick(comparison, IDOK);
        ASSERT_TRUE(WaitForWindowGone(comparison, 60000));
        EXPECT_EQ(run.Exit(), 105u);
    }

    // Creates the folder and puts a one-byte file in it for each name.
    void MakeFiles(const std::wstring& folder, std::initializer_list<const wchar_t*> names) {
        scratch.MakeDir(folder);
        for (const wchar_t* name : names) scratch.WriteFile(folder + L"\\" + name, "x");
    }

    // Opens the history of a running program; its list's rows come in `rows`.
    HWND OpenHistory(RunningTallix& run) {
        PostCommand(run.main, IDM_HISTORY);
        return run.WaitForDialog(RunsInGerman() ? L"Verlauf" : L"Run history");
    }

    static Rows RowsOf(HWND history) { return ListViewRows(GetDlgItem(history, IDC_HISTORY_LIST), kColumns); }

    // Waits for the list to hold `count` rows after an action reloaded it.
    static Rows WaitForRows(HWND history, std::size_t count) {
        Rows rows;
        // Each poll stores what it read, so on a timeout the caller gets the last rows seen and
        // its size check fails with the real count. An undo is listed as a run of its own, so two
        // runs and one undo make 3 rows.
        WaitUntil([&] { return (rows = RowsOf(history)).size() == count; }, 60000);
        return rows;
    }

    static std::wstring AnswerBox(RunningTallix& run, const wchar_t* caption) {
        HWND box = run.WaitForBox(caption);
        if (!box) return L"(no box)";
        const std::wstring text = MessageBoxText(box);
        PostClick(box, IDOK);
        WaitForWindowGone(box);
        return text;
    }

    // Undo run on a row: the undo's own comparison dialog asks first (Yes,
    // unless the undo is refused before), runs and ends with its message. A
    // refusal comes as a warning, the news that it was done under the
    // program's title.
    static std::wstring UndoRow(RunningTallix& run, HWND history, int row, bool refused = false) {
        SelectListViewRow(GetDlgItem(history, IDC_HISTORY_LIST), row);
        PostClick(history, IDC_HISTORY_UNDO);
        if (!refused && AnswerQuestion(run) == L"(no question)") return L"(no question)";
        return AnswerBox(run, !refused ? kProgramTitle : RunsInGerman() ? L"Information" : L"information");
    }

    // The test framework builds a new fixture for each test, so neither the selection object nor
    // the folder is shared between tests. Members are destroyed in reverse order, the folder
    // first.
    StoredSettings settings;
    ScratchFolder scratch;
};

TEST_F(HistoryTest, AnOlderRunIsUndoneAndTheNewerOneLeftAlone) {
    MakeFiles(L"src1", {L"a.txt", L"b.txt"});
    MakeFiles(L"src2", {L"c.txt", L"d.txt"});
    scratch.MakeDir(L"dst1");
    scratch.MakeDir(L"dst2");
    RunOnce(scratch.Sub(L"src1"), scratch.Sub(L"dst1"));
    RunOnce(scratch.Sub(L"src2"), scratch.Sub(L"dst2"));
    const std::vector<std::wstring> secondNames = scratch.FileNames(L"dst2");
    ASSERT_EQ(secondNames.size(), 2u);

    RunningTallix run;
    ASSERT_TRUE(run.Start());
    const bool german = RunsInGerman();
    // The dates are the user's locale's even when the stored formats became
    // another locale's once the program had started.
    const ForeignFormats foreign(german);
    HWND history = OpenHistory(run);
    ASSERT_NE(history, nullptr);
    Rows rows = RowsOf(history);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][kSource], scratch.Sub(L"src2"));
    EXPECT_EQ(rows[0][kTarget], scratch.Sub(L"dst2"));
    EXPECT_EQ(rows[1][kSource], scratch.Sub(L"src1"));
    // Every text shows whole in its column, in the list's font.
    HWND list = GetDlgItem(history, IDC_HISTORY_LIST);
    for (int column = 0; column < kColumns; ++column) {
        const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
        for (const auto& row : rows) EXPECT_GT(width, ListTextWidth(list, row[column])) << testing::PrintToString(row[column]);
    }
    const std::wstring& when = rows[0][kWhen];
    EXPECT_EQ(when.find(L'.') != std::wstring::npos, german) << testing::PrintToString(when);
    EXPECT_EQ(when.find(L'/') != std::wstring::npos, !german) << testing::PrintToString(when);
    EXPECT_EQ(when.find(L"M") != std::wstring::npos, !german) << testing::PrintToString(when);
    for (const auto& row : rows) {
        EXPECT_EQ(row[kWhat], german ? L"verschoben" : L"moved");
        EXPECT_EQ(row[kFiles], german ? L"2 von 2" : L"2 of 2");
        EXPECT_EQ(row[kState], german ? L"abgeschlossen" : L"completed");
    }

    // The question names the run the line shows; No leaves it as it is.
    SelectListViewRow(GetDlgItem(history, IDC_HISTORY_LIST), 1);
    PostClick(history, IDC_HISTORY_UNDO);
    const std::wstring question = AnswerQuestion(run, IDNO);
    EXPECT_EQ(question, german ? L"Den Lauf vom " + rows[1][kWhen] + L" rückgängig machen: 2 Dateien von " + scratch.Sub(L"src1") + L" nach " +
                                     scratch.Sub(L"dst1") + L" verschoben?"
                               : L"Undo the run of " + rows[1][kWhen] + L": 2 files moved from " + scratch.Sub(L"src1") + L" to " +
                                     scratch.Sub(L"dst1") + L"?");
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(history) != FALSE; }));
    EXPECT_EQ(RowsOf(history).size(), 2u);
    EXPECT_EQ(Sorted(scratch.FileNames(L"dst1")).size(), 2u);
    EXPECT_EQ(UndoRow(run, history, 1), german ? L"2 Dateien wurden wiederhergestellt." : L"2 files were restored.");
    rows = WaitForRows(history, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][kWhat], german ? L"Rückgängig" : L"undo");
    EXPECT_EQ(rows[0][kState], german ? L"abgeschlossen" : L"completed");
    EXPECT_EQ(rows[1][kState], german ? L"abgeschlossen" : L"completed");
    EXPECT_EQ(rows[2][kState], german ? L"rückgängig gemacht" : L"undone");
    EXPECT_EQ(Sorted(scratch.FileNames(L"src1")), (std::vector<std::wstring>{L"a.txt", L"b.txt"}));
    EXPECT_TRUE(scratch.FileNames(L"dst1").empty());
    EXPECT_EQ(scratch.FileNames(L"dst2"), secondNames);
    EXPECT_TRUE(scratch.FileNames(L"src2").empty());

    // Its pairs, read-only: the comparison list without Start.
    SelectListViewRow(GetDlgItem(history, IDC_HISTORY_LIST), 1);
    PostCommand(history, IDOK);
    HWND pairs = run.WaitForDialog(kComparisonTitle);
    ASSERT_NE(pairs, nullptr);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(pairs, IDOK)));
    const Rows shown = ListViewRows(GetDlgItem(pairs, IDC_COMPARISON_LIST), 2);
    ASSERT_EQ(shown.size(), 2u);
    std::vector<std::wstring> old = {shown[0][0], shown[1][0]};
    EXPECT_EQ(Sorted(old), (std::vector<std::wstring>{L"c.txt", L"d.txt"}));
    EXPECT_EQ(Sorted({shown[0][1], shown[1][1]}), Sorted(secondNames));
    PostClick(pairs, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(pairs));
    EXPECT_EQ(scratch.FileNames(L"dst2"), secondNames);
    PostClick(history, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(history));
    EXPECT_EQ(run.Exit(), 105u);
}

// A swap in place takes three steps, through a temporary name: the list
// counts the two files.
TEST_F(HistoryTest, ARunInPlaceCountsItsFilesNotItsSteps) {
    scratch.MakeDir(L"sw");
    scratch.WriteFile(L"sw\\Datei0122.txt", "newer");
    scratch.WriteFile(L"sw\\Datei0222.txt", "older");
    scratch.SetLastWriteTime(L"sw\\Datei0122.txt", SYSTEMTIME{2021, 1, 0, 1, 12, 0, 0, 0});
    scratch.SetLastWriteTime(L"sw\\Datei0222.txt", SYSTEMTIME{2020, 1, 0, 1, 12, 0, 0, 0});
    settings.SetInt(kSectionSelection, kValueSortIndex, kSortByDate);
    RunOnce(scratch.Sub(L"sw"), scratch.Sub(L"sw"));
    ASSERT_EQ(scratch.ReadFile(L"sw\\Datei0122.txt"), "older");

    RunningTallix run;
    ASSERT_TRUE(run.Start());
    HWND history = OpenHistory(run);
    ASSERT_NE(history, nullptr);
    const Rows rows = RowsOf(history);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][kFiles], RunsInGerman() ? L"2 von 2" : L"2 of 2");
    PostCommand(history, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(history));
    EXPECT_EQ(run.Exit(), 105u);
}

TEST_F(HistoryTest, AnOlderRunWaitsUntilTheLaterRunOnItsFilesIsUndone) {
    MakeFiles(L"src", {L"a.txt", L"b.txt"});
    scratch.MakeDir(L"mid");
    scratch.MakeDir(L"dst");
    RunOnce(scratch.Sub(L"src"), scratch.Sub(L"mid"));
    RunOnce(scratch.Sub(L"mid"), scratch.Sub(L"dst"));
    const std::vector<std::wstring> last = scratch.FileNames(L"dst");
    ASSERT_EQ(last.size(), 2u);

    RunningTallix run;
    ASSERT_TRUE(run.Start());
    HWND history = OpenHistory(run);
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(RowsOf(history).size(), 2u);
    const std::wstring refusal = UndoRow(run, history, 1, true);
    EXPECT_NE(refusal.find(RunsInGerman() ? L"späterer Lauf" : L"a later run"), std::wstring::npos) << testing::PrintToString(refusal);
    EXPECT_NE(refusal.find(scratch.Sub(L"mid") + (RunsInGerman() ? L" nach " : L" to ") + scratch.Sub(L"dst")), std::wstring::npos)
        << testing::PrintToString(refusal);
    EXPECT_EQ(scratch.FileNames(L"dst"), last);
    EXPECT_TRUE(scratch.FileNames(L"mid").empty());

    UndoRow(run, history, 0);
    ASSERT_EQ(WaitForRows(history, 3).size(), 3u);
    EXPECT_EQ(scratch.FileNames(L"mid").size(), 2u);
    UndoRow(run, history, 2);
    ASSERT_EQ(WaitForRows(history, 4).size(), 4u);
    EXPECT_EQ(Sorted(scratch.FileNames(L"src")), (std::vector<std::wstring>{L"a.txt", L"b.txt"}));
    EXPECT_TRUE(scratch.FileNames(L"mid").empty());
    EXPECT_TRUE(scratch.FileNames(L"dst").empty());
    PostClick(history, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(history));
    EXPECT_EQ(run.Exit(), 105u);
}

// A run that failed at a file another program held is a stopped run of the
// history, undone from it after a restart.
TEST_F(HistoryTest, ARunStoppedMidwayIsUndoneAfterARestart) {
    MakeFiles(L"src", {L"a.txt", L"b.txt", L"c.txt"});
    scratch.MakeDir(L"dst");
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"));
    const bool german = RunsInGerman();
    {
        KernelHandle held(CreateFileW(scratch.Sub(L"src\\b.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.IsValid());
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        PostClick(comparison, IDOK);
        EXPECT_NE(AnswerBox(run, german ? L"Fehler" : L"error"), L"(no box)");
        ASSERT_TRUE(WaitForWindowGone(comparison, 60000));
        EXPECT_EQ(run.Exit(), 105u);
    }
    ASSERT_EQ(scratch.FileNames(L"dst").size(), 1u);

    RunningTallix run;
    ASSERT_TRUE(run.Start());
    HWND history = OpenHistory(run);
    ASSERT_NE(history, nullptr);
    Rows rows = RowsOf(history);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][kFiles], german ? L"1 von 3" : L"1 of 3");
    EXPECT_EQ(rows[0][kState], german ? L"abgebrochen" : L"stopped");
    EXPECT_EQ(UndoRow(run, history, 0), german ? L"1 Datei wurde wiederhergestellt." : L"1 file was restored.");
    rows = WaitForRows(history, 2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][kState], german ? L"rückgängig gemacht" : L"undone");
    EXPECT_EQ(Sorted(scratch.FileNames(L"src")), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"}));
    EXPECT_TRUE(scratch.FileNames(L"dst").empty());
    // An undone run is not undone again.
    SelectListViewRow(GetDlgItem(history, IDC_HISTORY_LIST), 1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(history, IDC_HISTORY_UNDO)));
    PostClick(history, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(history));
    EXPECT_EQ(run.Exit(), 105u);
}

TEST_F(HistoryTest, ADamagedRecordIsShownAndRemoved) {
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitUntilSettled());
    // Written once the program is up: at start-up a damaged newest record is set aside.
    const std::wstring folder = DefaultJournalFolder() + L"\\runs";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring bad = folder + L"\\00000001.journal";
    // A step whose name would leave the folder.
    scratch.WriteFile(L"bad", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t1\nstep\ta\t..\nrun\ncomplete\n");
    ASSERT_TRUE(CopyFileW(scratch.Sub(L"bad").c_str(), bad.c_str(), FALSE));
    HWND history = OpenHistory(run);
    ASSERT_NE(history, nullptr);
    const Rows rows = RowsOf(history);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][kWhat], RunsInGerman() ? L"beschädigter Eintrag" : L"damaged record");
    EXPECT_TRUE(rows[0][kSource].empty());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(history, IDC_HISTORY_UNDO)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(history, IDC_HISTORY_SAVE)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(history, IDC_HISTORY_REMOVE)));
    // Remove asks first; No keeps the record.
    PostClick(history, IDC_HISTORY_REMOVE);
    EXPECT_NE(AnswerQuestion(run, IDNO).find(RunsInGerman() ? L"beschädigten Eintrag" : L"the damaged record"), std::wstring::npos);
    EXPECT_EQ(RowsOf(history).size(), 1u);
    PostClick(history, IDC_HISTORY_REMOVE);
    AnswerQuestion(run, IDYES);
    EXPECT_TRUE(WaitForRows(history, 0).empty());
    EXPECT_EQ(GetFileAttributesW(bad.c_str()), INVALID_FILE_ATTRIBUTES);
    PostClick(history, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(history));
    EXPECT_EQ(run.Exit(), 105u);
}

TEST_F(HistoryTest, ASavedLogReadsBackAsATable) {
    MakeFiles(L"src", {L"a.txt"});
    scratch.MakeDir(L"dst");
    RunOnce(scratch.Sub(L"src"), scratch.Sub(L"dst"));
    const std::vector<std::wstring> renamed = scratch.FileNames(L"dst");
    ASSERT_EQ(renamed.size(), 1u);

    RunningTallix run;
    ASSERT_TRUE(run.Start());
    HWND history = OpenHistory(run);
    ASSERT_NE(history, nullptr);
    PostClick(history, IDC_HISTORY_SAVE);
    // The common Save As dialog: its file name typed in, then Save.
    HWND save = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        save = GetLastActivePopup(history);
        return save && save != history && IsWindowVisible(save);
    }));
    const std::wstring log = scratch.Sub(L"run.tsv");
    HWND name = GetDlgItem(save, 1148);  // the file name's combo box
    if (!name) name = GetDlgItem(save, 1152);  // or its edit, in the older form
    ASSERT_NE(name, nullptr);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(log.c_str()));
    PostClick(save, IDOK);
    ASSERT_TRUE(WaitForWindowGone(save));
    const bool german = RunsInGerman();
    std::string expected = german ? "\xEF\xBB\xBF" "Alter Pfad\tNeuer Pfad\tStatus\tZeit\r\n" : "\xEF\xBB\xBFOld path\tNew path\tState\tTime\r\n";
    const auto utf8 = [](const std::wstring& text) {
        std::string out(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr)), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
        out.pop_back();
        return out;
    };
    expected += utf8(scratch.Sub(L"src") + L"\\a.txt\t" + scratch.Sub(L"dst") + L"\\" + renamed[0]) + (german ? "\terledigt\t" : "\tdone\t");
    // The file is there before its lines are: it is read once it holds all of them.
    std::string text;
    WaitUntil([&] {
        text = scratch.ReadFile(L"run.tsv");
        return text.size() >= expected.size() + 21;
    });
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // The time: 2026-12-21 05:50:59 and the line's end.
    ASSERT_EQ(text.size(), expected.size() + 21);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    PostClick(history, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(history));
    EXPECT_EQ(run.Exit(), 105u);
}

}  // namespace

// A run cut short is finished from the history: the rest of its plan runs
// as a run of its own after its comparison, and the run is settled. Remove,
// off while it was not, then takes both records after asking.
TEST_F(HistoryTest, ARunCutShortIsFinishedAndThenRemoved) {
    MakeFiles(L"src", {L"b.txt"});
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"dst\\x1.txt", "x");
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitUntilSettled());
    // Written once the program is up: at start-up a run cut short is offered for undo.
    const std::wstring folder = DefaultJournalFolder() + L"\\runs";
    CreateDirectoryW(folder.c_str(), nullptr);
    scratch.WriteFile(L"cut", "Tallix journal\t4\nmode\tmove\nsource\t" + Utf8(scratch.Sub(L"src")) + "\ntarget\t" +
                                  Utf8(scratch.Sub(L"dst")) +
                                  "\nfolders\ttwo\nfiles\t2\nsteps\t2\nstep\ta.txt\tx1.txt\nstep\tb.txt\tx2.txt\nrun\ndone\t0\t1\t5\t0\t0\n");
    ASSERT_TRUE(CopyFileW(scratch.Sub(L"cut").c_str(), (folder + L"\\00000001.journal").c_str(), FALSE));
    HWND history = OpenHistory(run);
    ASSERT_NE(history, nullptr);
    const bool german = RunsInGerman();
    Rows rows = RowsOf(history);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][kState], german ? L"unterbrochen" : L"cut short");
    SelectListViewRow(GetDlgItem(history, IDC_HISTORY_LIST), 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(history, IDC_HISTORY_FINISH)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(history, IDC_HISTORY_REMOVE)));

    PostClick(history, IDC_HISTORY_FINISH);
    HWND comparison = run.WaitForDialog(kComparisonTitle);
    ASSERT_NE(comparison, nullptr);
    PostClick(comparison, IDOK);
    ASSERT_TRUE(WaitForWindowGone(comparison, 60000));
    rows = WaitForRows(history, 2);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) EXPECT_EQ(row[kState], german ? L"abgeschlossen" : L"completed");
    EXPECT_EQ(Sorted(scratch.FileNames(L"dst")), (std::vector<std::wstring>{L"x1.txt", L"x2.txt"}));
    EXPECT_TRUE(scratch.FileNames(L"src").empty());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(history, IDC_HISTORY_FINISH)));

    SelectListViewRow(GetDlgItem(history, IDC_HISTORY_LIST), 1);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(history, IDC_HISTORY_REMOVE)) != FALSE; }));
    PostClick(history, IDC_HISTORY_REMOVE);
    EXPECT_NE(AnswerQuestion(run, IDYES).find(german ? L"die zu ihm gehören" : L"records that go with it"), std::wstring::npos);
    EXPECT_TRUE(WaitForRows(history, 0).empty());
    PostClick(history, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(history));
    EXPECT_EQ(run.Exit(), 105u);
}

// A damaged record newer than the run Undo last run finds is never passed
// over without a word: No leaves everything, Yes undoes the run before it.
TEST_F(HistoryTest, UndoLastRunAsksBeforePassingOverADamagedRecord) {
    MakeFiles(L"src", {L"a.txt"});
    scratch.MakeDir(L"dst");
    RunOnce(scratch.Sub(L"src"), scratch.Sub(L"dst"));
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitUntilSettled());
    const std::wstring folder = DefaultJournalFolder() + L"\\runs";
    scratch.WriteFile(L"bad", "Tallix journal\t4\nmode\tmo");
    ASSERT_TRUE(CopyFileW(scratch.Sub(L"bad").c_str(), (folder + L"\\00000002.journal").c_str(), FALSE));
    PostCommand(run.main, IDM_UNDO);
    const std::wstring question = AnswerQuestion(run, IDNO);
    EXPECT_NE(question.find(L"00000002.journal"), std::wstring::npos) << testing::PrintToString(question);
    EXPECT_NE(question.find(scratch.Sub(L"src")), std::wstring::npos) << testing::PrintToString(question);
    EXPECT_TRUE(scratch.FileNames(L"src").empty());
    PostCommand(run.main, IDM_UNDO);
    AnswerQuestion(run, IDYES);
    // Then the undo's own question naming the run, and its news under the program's title.
    EXPECT_NE(AnswerQuestion(run), L"(no question)");
    EXPECT_EQ(AnswerBox(run, kProgramTitle), RunsInGerman() ? L"1 Datei wurde wiederhergestellt." : L"1 file was restored.");
    EXPECT_EQ(scratch.FileNames(L"src"), std::vector<std::wstring>{L"a.txt"});
    EXPECT_EQ(run.Exit(), 105u);
}

// A record whose first and last bytes read well but whose middle does not
// shows as its summary says until it is acted on: then it is named, and
// shown as damaged from then on.
TEST_F(HistoryTest, ARecordDamagedInsideIsShownDamagedOnceFound) {
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitUntilSettled());
    const std::wstring folder = DefaultJournalFolder() + L"\\runs";
    CreateDirectoryW(folder.c_str(), nullptr);
    scratch.WriteFile(L"bad", "Tallix journal\t4\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nfolders\ttwo\nfiles\t2\nsteps\t2\n"
                              "stap\ta\tb\nstep\tc\td\nrun\ndone\t0\t1\t5\t0\t0\ndone\t1\t1\t5\t0\t0\ncomplete\n");
    ASSERT_TRUE(CopyFileW(scratch.Sub(L"bad").c_str(), (folder + L"\\00000001.journal").c_str(), FALSE));
    HWND history = OpenHistory(run);
    ASSERT_NE(history, nullptr);
    const bool german = RunsInGerman();
    ASSERT_EQ(RowsOf(history).size(), 1u);
    EXPECT_EQ(RowsOf(history)[0][kState], german ? L"abgeschlossen" : L"completed");
    SelectListViewRow(GetDlgItem(history, IDC_HISTORY_LIST), 0);
    PostClick(history, IDC_HISTORY_UNDO);
    EXPECT_NE(AnswerBox(run, german ? L"Information" : L"information").find(L"00000001.journal"), std::wstring::npos);
    const std::wstring damaged = german ? L"beschädigter Eintrag" : L"damaged record";
    EXPECT_TRUE(WaitUntil([&] {
        const Rows rows = RowsOf(history);
        return rows.size() == 1 && rows[0][kWhat] == damaged;
    }));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(history, IDC_HISTORY_UNDO)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(history, IDC_HISTORY_REMOVE)));
    PostClick(history, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(history));
    EXPECT_EQ(run.Exit(), 105u);
}

// A record an action needs whole is read on a thread of its own: the
// dialog takes its close while a record of 2,000 pairs is read, no pairs
// show after it, and the program answers and ends as usual.
TEST_F(HistoryTest, ClosingWhileARecordIsReadWholeShowsNoPairs) {
    constexpr int kSteps = 2000;
    std::string text = "Tallix journal\t4\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nfolders\ttwo\nfiles\t" + std::to_string(kSteps) +
                       "\nsteps\t" + std::to_string(kSteps) + "\n";
    for (int i = 0; i < kSteps; ++i) text += "step\tphoto " + std::to_string(i) + ".jpg\trenamed " + std::to_string(i) + ".jpg\n";
    text += "run\n";
    for (int i = 0; i < kSteps; ++i) text += "done\t" + std::to_string(i) + "\t1\t5\t0\t0\n";
    text += "complete\n";
    const std::wstring folder = DefaultJournalFolder() + L"\\runs";
    CreateDirectoryW(DefaultJournalFolder().c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    scratch.WriteFile(L"large", text);
    ASSERT_TRUE(CopyFileW(scratch.Sub(L"large").c_str(), (folder + L"\\00000001.journal").c_str(), FALSE));

    RunningTallix run;
    ASSERT_TRUE(run.Start());
    HWND history = OpenHistory(run);
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(RowsOf(history).size(), 1u);
    SelectListViewRow(GetDlgItem(history, IDC_HISTORY_LIST), 0);
    // Both come before the record is in: the read began, then the close.
    PostCommand(history, IDOK);
    PostClick(history, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(history));
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(run.main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20000, &answer), 0);
    EXPECT_EQ(FindProcessWindow(run.process.ProcessId(), kComparisonTitle, L"#32770", Owned::any, run.main), nullptr);
    EXPECT_EQ(run.Exit(), 105u);
}
