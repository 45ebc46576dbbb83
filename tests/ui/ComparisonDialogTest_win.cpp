// The comparison dialog of the real Tallix.exe under Wine: the listed plan,
// full moves and copies, a collision, the ways back, the refusals and the
// texts of both languages.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>

#include "base/ScopedHandle_win.h"
#include "fs/ErrorText_win.h"
#include "res/resource.h"
#include "settings/SettingNames.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {


// Runs the program as a separate process and judges it by its windows and by the files it leaves
// behind. A test stores folders and numbering options first, starts the program, has it open the
// comparison dialog, reads the list from that window, then clicks and waits for windows to go
// before it looks at the folders. The program works on its own time, so those waits are what keep
// test and program in step. Where rows change files or settings, each row gets its own folder and
// process, while the settings object is shared and overwritten. File times come from fixed days of
// one month, so that sorting by date has a known result.
SYSTEMTIME Day(WORD day) {
    SYSTEMTIME t{};
    t.wYear = 2021;
    t.wMonth = 11;
    t.wDay = day;
    t.wHour = 12;
    return t;
}

// The screen's DPI for the programs started meanwhile: Wine reads it from
// the prefix's registry as a program starts. The value is put back after.
class ScreenDpi {
public:
    // The old value is read in the initializer list, before the body overwrites it; read any
    // later, it would be the new DPI that gets put back.
    explicit ScreenDpi(DWORD dpi) : kept_(ReadRawValue(kKey, kName)) {
        WriteRawValue(kKey, kName, REG_DWORD, &dpi, sizeof dpi);
    }
    // Also runs when a failed ASSERT leaves the test early, so the changed DPI does not outlive
    // the scope that asked for it.
    ~ScreenDpi() {
        // The old value goes back with its own type and bytes. If there was none, the value is
        // deleted instead, because writing an empty one would leave the registry different from
        // before.
        if (kept_.found)
            WriteRawValue(kKey, kName, kept_.type, kept_.bytes.data(), static_cast<DWORD>(kept_.bytes.size()));
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kName);
    }
    // A copy would put the old DPI back when it is destroyed, while the first object still counts
    // on the new one.
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;

private:
    static constexpr wchar_t kKey[] = L"Control Panel\\Desktop";
    static constexpr wchar_t kName[] = L"LogPixels";
    // Its found flag tells a value that was absent from one that was there, which decides between
    // deleting and writing back.
    RawValue kept_;
};

// Tests that need one folder and one process use the members; tests with rows that change files
// declare a local folder and a local run, and take only the settings from here.
class ComparisonDialogTest : public testing::Test {
protected:
    // Waits for the message box of that caption, returns its text and closes it.
    std::wstring AnswerMessage(const wchar_t* caption) {
        HWND box = tallix.WaitForDialog(caption);
        if (!box) return L"<no message box>";
        const std::wstring text = MessageBoxText(box);
        PostClick(box, IDOK);
        WaitForWindowGone(box);
        return text;
    }
    // The main window is disabled while a dialog it owns is open, so a test that opens the dialog
    // again must wait for this first. It looks at the fixture's own process, not at a local run.
    bool MainEnabledAgain() {
        return WaitUntil([&] { return IsWindowEnabled(tallix.main) != FALSE; });
    }

    // Members are destroyed in reverse order: the program goes first, then the settings, then the
    // folder it worked in. Keep the declarations in this order.
    ScratchFolder scratch;
    StoredSettings settings;
    RunningTallix tallix;
};

// The first two digits of a new name count and the rest stays: Datei0122, Datei0222, Datei0322.
// The rows therefore differ in which old file gets which of the same three names, and in what
// remains in the source.
TEST_F(ComparisonDialogTest, RunsMoveOrCopyEveryFileInTheChosenOrder) {
    struct Row {
        const char* name;
        bool copy;
        bool sameFolder;
        // 1 sorts by number (1, 2, 10), 2 by characters (1, 10, 2) and 3 by time of last write,
        // oldest first.
        std::int32_t sortOrder;
        std::vector<std::wstring> lines;
        std::vector<std::wstring> sourceAfter;
        std::vector<std::wstring> targetAfter;
        // A move empties the source, so 0 files are found afterwards; a copy leaves all three.
        // Renaming in place also shows 3, since source and target are the same folder.
        const wchar_t* foundAfter;
        const wchar_t* targetCountAfter;
    };
    // Vectors are compared element by element, so the names stand here in the order FileNames
    // gives them, with 10 before 2.
    const std::vector<std::wstring> all = {L"1.jpg", L"10.jpg", L"2.jpg"};
    const std::vector<std::wstring> renamed = {L"Datei0122.jpg", L"Datei0222.jpg", L"Datei0322.jpg"};
    const Row rows[] = {
        {"move, numeric", false, false, 1, {L"1.jpg  -> Datei0122.jpg", L"2.jpg  -> Datei0222.jpg", L"10.jpg  -> Datei0322.jpg"},
         {}, renamed, L"0", L"3"},
        {"copy, alphanumeric", true, false, 2, {L"1.jpg  -> Datei0122.jpg", L"10.jpg  -> Datei0222.jpg", L"2.jpg  -> Datei0322.jpg"},
         all, renamed, L"3", L"3"},
        {"move, by date", false, false, 3, {L"2.jpg  -> Datei0122.jpg", L"10.jpg  -> Datei0222.jpg", L"1.jpg  -> Datei0322.jpg"},
         {}, renamed, L"0", L"3"},
        {"rename in place", false, true, 1, {L"1.jpg  -> Datei0122.jpg", L"2.jpg  -> Datei0222.jpg", L"10.jpg  -> Datei0322.jpg"},
         renamed, renamed, L"3", L"3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder folder;
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        // The files are made in the order 10, 2, 1, which is none of the expected orders, so a
        // plan that merely kept the order of creation would fail. The contents tell the files
        // apart once their names have changed.
        folder.WriteFile(L"src\\10.jpg", "ten");
        folder.WriteFile(L"src\\2.jpg", "two");
        folder.WriteFile(L"src\\1.jpg", "one");
        // By date the order is 2, 10, 1, which differs from both orders by name.
        folder.SetLastWriteTime(L"src\\2.jpg", Day(1));
        folder.SetLastWriteTime(L"src\\10.jpg", Day(2));
        folder.SetLastWriteTime(L"src\\1.jpg", Day(3));
        const std::wstring source = folder.Sub(L"src");
        // The same folder in other letter case still renames in place.
        const std::wstring target = row.sameFolder ? FoldAsciiText(source) : folder.Sub(L"dst");
        settings.SetSelection(source, target, L".*", row.copy);
        settings.SetInt(kSectionSelection, kValueSortIndex, row.sortOrder);
        RunningTallix run;
        ASSERT_TRUE(run.Start());

        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        HWND list = GetDlgItem(comparison, IDC_COMPARISON_LIST);
        const std::vector<std::wstring> lines = ComparisonLines(list);
        EXPECT_EQ(lines, row.lines);
        // The search starts before the first line, so the answer 0 means that the first line is
        // selected as the dialog opens.
        EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);

        PostClick(comparison, IDOK);
        ASSERT_TRUE(WaitForWindowGone(comparison));
        // The main window is another process's and may renew its counts after the dialog is gone,
        // so this count is waited for. The found count below is read once, without a wait, and so
        // has to come after it.
        EXPECT_EQ(WaitForControlText(run.main, IDC_TARGET_COUNT, row.targetCountAfter), row.targetCountAfter);
        EXPECT_EQ(ControlText(run.main, IDC_FOUND_COUNT), row.foundAfter);
        EXPECT_EQ(folder.FileNames(L"src"), row.sourceAfter);
        EXPECT_EQ(folder.FileNames(row.sameFolder ? L"src" : L"dst"), row.targetAfter);
        // Each file keeps its content under the name its place in the order gave it.
        const std::wstring first = row.lines.front().substr(0, row.lines.front().find(L' '));
        // The old name is the text before the first space of the first line. For "2.jpg  ->
        // Datei0122.jpg" that is 2.jpg, so Datei0122.jpg must hold "two".
        const char* content = first == L"1.jpg" ? "one" : first == L"2.jpg" ? "two" : "ten";
        EXPECT_EQ(folder.ReadFile(row.sameFolder ? L"src\\Datei0122.jpg" : L"dst\\Datei0122.jpg"), content);
        EXPECT_EQ(run.Exit(), 105u);
    }
}

// Runs once as a move and once as a copy, as the check of the names has to come before either kind
// of run touches its first file.
TEST_F(ComparisonDialogTest, ACollisionRefusesTheWholeRunWithBothPathsNamed) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        ScratchFolder folder;
        // The capitals in the folder names would show up a path that reached the message in folded
        // letter case.
        folder.MakeDir(L"Src");
        folder.MakeDir(L"Dst");
        folder.WriteFile(L"Src\\a.txt", "a");
        folder.WriteFile(L"Src\\b.txt", "b");
        folder.WriteFile(L"Src\\c.txt", "c");
        // Sorted by characters, b.txt comes second and is to become Datei0222.txt. Only the middle
        // file clashes, so a run that stopped at the clash, or skipped it, would give itself away
        // through a.txt or c.txt.
        folder.WriteFile(L"Dst\\Datei0222.txt", "already there");
        settings.SetSelection(folder.Sub(L"Src"), folder.Sub(L"Dst"), L".txt", copy);
        settings.SetInt(kSectionSelection, kValueSortIndex, 2);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        // The clash is marked in the list before anything runs.
        const auto rows = ListViewRows(GetDlgItem(comparison, IDC_COMPARISON_LIST), 3);
        // An ASSERT, because the lines below index into the rows and must not be reached with
        // fewer.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0][2], L"");
        EXPECT_EQ(rows[1][2], L"! a file of this name is already there");
        EXPECT_EQ(rows[2][2], L"");
        PostClick(comparison, IDOK);

        HWND box = run.WaitForDialog(L"error");
        ASSERT_NE(box, nullptr);
        // One message names how many clash and the first, both paths as the
        // user gave the folders.
        const std::wstring expected = L"1 of the planned names cannot be given; nothing was renamed.\nIt is: \"" +
                                      folder.Sub(L"Src") + L"\\b.txt\" to \"" + folder.Sub(L"Dst") +
                                      L"\\Datei0222.txt\": a file of this name is already there";
        EXPECT_EQ(MessageBoxText(box), expected);
        // The message belongs to the comparison dialog, which is still open behind it. The dialog
        // closes by itself once the message is answered; no second click is made.
        EXPECT_EQ(GetWindow(box, GW_OWNER), comparison);
        PostClick(box, IDOK);
        ASSERT_TRUE(WaitForWindowGone(comparison));

        // Nothing was touched, not even the files before the clash.
        EXPECT_EQ(folder.FileNames(L"Src"), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"}));
        EXPECT_EQ(folder.FileNames(L"Dst"), (std::vector<std::wstring>{L"Datei0222.txt"}));
        EXPECT_EQ(folder.ReadFile(L"Dst\\Datei0222.txt"), "already there");
        // The one file counted is the one that was there before the run.
        EXPECT_EQ(WaitForControlText(run.main, IDC_TARGET_COUNT, L"1"), L"1");
        EXPECT_EQ(run.Exit(), 105u);
    }
}

// The target is the source folder under another spelling: the two files
// swap their names in place, where a run into another folder would find
// each new name taken.
TEST_F(ComparisonDialogTest, SwapsInPlaceWhenTheTargetSpellsTheSourceAnotherWay) {
    struct Row {
        const char* name;
        // A function, not a string, because the path depends on the folder made anew for each row,
        // and a short name can be asked for only once that folder exists.
        std::wstring (*target)(const ScratchFolder&);  // empty: the drive cannot spell it so
    };
    const Row rows[] = {
        {"through another folder and with a dot",
         [](const ScratchFolder& f) { return f.Sub(L"Other") + L"\\..\\Source Folder\\.\\"; }},
        {"its short name", [](const ScratchFolder& f) { return ShortNameOf(f.Sub(L"Source Folder")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder folder;
        // The name is longer than eight characters and holds a space, so a short name is sure to
        // be spelled differently.
        folder.MakeDir(L"Source Folder");
        // The first row's target goes into this folder and out again with "..", so it has to exist
        // although nothing is put in it.
        folder.MakeDir(L"Other");
        // Oldest first: each file gets the other's name.
        folder.WriteFile(L"Source Folder\\Datei0222.txt", "older");
        folder.WriteFile(L"Source Folder\\Datei0122.txt", "newer");
        // The older file, Datei0222.txt, is numbered first and becomes Datei0122.txt, and the
        // other takes Datei0222.txt. Whichever is renamed first, its new name is still held by the
        // other, so plain renames one after the other cannot do it.
        folder.SetLastWriteTime(L"Source Folder\\Datei0222.txt", Day(1));
        folder.SetLastWriteTime(L"Source Folder\\Datei0122.txt", Day(2));
        const std::wstring target = row.target(folder);
        // Only this row is left out. GTEST_SKIP would return from the whole test and drop any rows
        // still to come.
        if (target.empty()) {
            std::printf("[  SKIPPED ] %s: the drive gives no short name\n", row.name);
            continue;
        }
        settings.SetSelection(folder.Sub(L"Source Folder"), target);
        settings.SetInt(kSectionSelection, kValueSortIndex, 3);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        const auto lines = ListViewRows(GetDlgItem(comparison, IDC_COMPARISON_LIST), 3);
        ASSERT_EQ(lines.size(), 2u);
        // Both new names exist in the folder, yet neither is marked, because the files that hold
        // them are themselves renamed by the plan.
        EXPECT_EQ(lines[0][2], L"");
        EXPECT_EQ(lines[1][2], L"");
        PostClick(comparison, IDOK);
        ASSERT_TRUE(WaitForWindowGone(comparison));
        EXPECT_EQ(folder.FileNames(L"Source Folder"), (std::vector<std::wstring>{L"Datei0122.txt", L"Datei0222.txt"}));
        // The list of names is the same before and after a swap, so only the contents prove that
        // it took place.
        EXPECT_EQ(folder.ReadFile(L"Source Folder\\Datei0122.txt"), "older");
        EXPECT_EQ(folder.ReadFile(L"Source Folder\\Datei0222.txt"), "newer");
        EXPECT_EQ(run.Exit(), 105u);
    }
}

// Names are compared as the platform compares them, beyond Latin-1 too: a
// clash is marked in the list and refuses the whole run.
TEST_F(ComparisonDialogTest, NamesClashAsThePlatformComparesThemBeyondLatin1) {
    struct Row {
        const char* name;
        std::vector<std::wstring> sourceFiles;
        std::vector<std::wstring> targetFiles;
        // What the counter adds from file to file. With 0 each file gets the same number, and the
        // names then differ in their extension only.
        std::int32_t step;
        // One mark for each listed line. The expected message takes its count of conflicts from
        // the size of this vector, so each line of a row must clash; a row with a free line would
        // need another way to count.
        std::vector<std::wstring> marks;
        std::wstring oldName;  // the first conflict the message names
        std::wstring newName;
        std::wstring reason;
    };
    const std::wstring duplicate = L"another file gets the same name";
    const std::wstring exists = L"a file of this name is already there";
    // The first row's plan gives Datei0122 with a capital and with a small sigma as extension; the
    // second row's gives a small Cyrillic letter where the target holds the capital. A comparison
    // that folds only ASCII letters would take each pair for two different names and let the run
    // start.
    const Row rows[] = {
        {"step 0 gives names apart only by the case of a Greek letter", {L"x.\u03A3", L"y.\u03C3"}, {}, 0,
         {L"! " + duplicate, L"! " + duplicate}, L"x.\u03A3", L"Datei0122.\u03A3", duplicate},
        {"a Cyrillic capital already in the target", {L"a.\u0436"}, {L"Datei0122.\u0416"}, 1, {L"! " + exists}, L"a.\u0436",
         L"Datei0122.\u0436", exists},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder folder;
        folder.MakeDir(L"Src");
        folder.MakeDir(L"Dst");
        for (const std::wstring& name : row.sourceFiles) folder.WriteFile(L"Src\\" + name, "mine");
        for (const std::wstring& name : row.targetFiles) folder.WriteFile(L"Dst\\" + name, "already there");
        settings.SetSelection(folder.Sub(L"Src"), folder.Sub(L"Dst"));
        // Written for every row, since the settings outlive the row and the step 0 of the first
        // would otherwise hold for the next.
        settings.SetInt(kSectionBase, kValueCounterSteps, row.step);
        // Sorting by characters puts x before y, so x is the first conflict, the one the message
        // names.
        settings.SetInt(kSectionSelection, kValueSortIndex, 2);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        std::vector<std::wstring> marks;
        for (const auto& line : ListViewRows(GetDlgItem(comparison, IDC_COMPARISON_LIST), 3)) marks.push_back(line[2]);
        EXPECT_EQ(marks, row.marks);
        PostClick(comparison, IDOK);

        HWND box = run.WaitForDialog(L"error");
        ASSERT_NE(box, nullptr);
        // With two conflicts the text reads "2 of the planned names ... The first:", with a single
        // one "1 of the planned names ... It is:".
        EXPECT_EQ(MessageBoxText(box), std::to_wstring(row.marks.size()) + L" of the planned names cannot be given; nothing was renamed.\n" +
                                           (row.marks.size() == 1 ? L"It is: \"" : L"The first: \"") +
                                           folder.Sub(L"Src") + L"\\" + row.oldName + L"\" to \"" +
                                           folder.Sub(L"Dst") + L"\\" + row.newName + L"\": " + row.reason);
        PostClick(box, IDOK);
        ASSERT_TRUE(WaitForWindowGone(comparison));
        EXPECT_EQ(folder.FileNames(L"Src"), row.sourceFiles);
        EXPECT_EQ(folder.FileNames(L"Dst"), row.targetFiles);
        EXPECT_EQ(run.Exit(), 105u);
    }
}

TEST_F(ComparisonDialogTest, GoingBackTouchesNothing) {
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"src\\a.txt");
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"));
    // One process serves all three rows, so the test also shows that the dialog can be opened
    // again after each way of leaving it.
    ASSERT_TRUE(tallix.Start());
    struct Row {
        const char* name;
        void (*leave)(HWND);
    };
    // The third row posts the system command that a click on the close box produces, which reaches
    // the dialog by another path than the button's command.
    const Row rows[] = {
        {"back button", [](HWND d) { PostClick(d, IDCANCEL); }},
        {"Escape", [](HWND d) { PostKey(d, VK_ESCAPE); }},
        {"close box", [](HWND d) { PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND comparison = tallix.ClickStart();
        ASSERT_NE(comparison, nullptr);
        // The same plan must be listed each time; had an earlier way back renamed the file, the
        // next pass would show it here.
        EXPECT_EQ(ComparisonLines(GetDlgItem(comparison, IDC_COMPARISON_LIST)), std::vector<std::wstring>{L"a.txt  -> Datei0122.txt"});
        row.leave(comparison);
        ASSERT_TRUE(WaitForWindowGone(comparison));
        // The next pass clicks Start in the main window, which has to accept input again by then.
        ASSERT_TRUE(MainEnabledAgain());
        EXPECT_EQ(scratch.FileNames(L"src"), std::vector<std::wstring>{L"a.txt"});
        EXPECT_TRUE(scratch.FileNames(L"dst").empty());
    }
    EXPECT_EQ(tallix.Exit(), 105u);
}

TEST_F(ComparisonDialogTest, RefusesAPlanWithoutFiles) {
    struct Row {
        const char* name;
        bool filesVanish;  // counted first, then removed before the start
    };
    const Row rows[] = {{"nothing found", false}, {"files gone since the count", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder folder;
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        if (row.filesVanish) folder.WriteFile(L"src\\a.txt");
        settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"));
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        // Shows that the program had counted the file before it is deleted. Without that the
        // second row would only repeat the first.
        ASSERT_EQ(ControlText(run.main, IDC_FOUND_COUNT), row.filesVanish ? L"1" : L"0");
        if (row.filesVanish) DeleteFileW(folder.Sub(L"src\\a.txt").c_str());

        // A posted start command reaches the dialog even with the button disabled.
        PostClick(run.main, IDOK);
        HWND box = run.WaitForDialog(L"information");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), L"The numbering cannot be done\nwith this setting!");
        PostClick(box, IDOK);
        // Two things are waited for together: the main window takes input again, and this process
        // has no comparison window. #32770 is the window class of standard dialogs.
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(run.main) != FALSE && !FindProcessWindow(run.process.ProcessId(), kComparisonTitle, L"#32770"); }));
        // The source folder itself must never be moved.
        EXPECT_TRUE(folder.Exists(L"src"));
        EXPECT_TRUE(folder.FileNames(L"dst").empty());
        // The start listed the folder again, so the count is what is there now.
        EXPECT_EQ(ControlText(run.main, IDC_FOUND_COUNT), L"0");
        EXPECT_EQ(run.Exit(), 105u);
    }
}

// A plan the counter cannot number shows the error in the preview, and
// Start says why instead of opening an empty comparison.
TEST_F(ComparisonDialogTest, ACounterTooNarrowSaysHowManyFilesItAllows) {
    struct Row {
        const char* name;
        int files;
        const wchar_t* counter;
        std::int32_t start;
        const wchar_t* message;
    };
    // The files allowed run from the start to the largest number the digits can show: 99 - 1 + 1 =
    // 99 for 00 from 1, 9 - 8 + 1 = 2 for 0 from 8, 9 - 9 + 1 = 1 and 9 - 10 + 1 = 0. The last two
    // rows also check "file" against "files" on either side of the message.
    const Row rows[] = {
        {"150 files for two digits", 150, L"00", 1, L"The name counter 00 allows 99 files; 150 files found."},
        {"three files from 8 with one digit", 3, L"0", 8, L"The name counter 0 allows 2 files; 3 files found."},
        {"two files from 9 with one digit", 2, L"0", 9, L"The name counter 0 allows 1 file; 2 files found."},
        {"one file from 10 with one digit", 1, L"0", 10, L"The name counter 0 allows 0 files; 1 file found."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder folder;
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        for (int i = 0; i < row.files; ++i) folder.WriteFile(L"src\\f" + std::to_wstring(i) + L".txt");
        settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"));
        settings.SetText(L"", kValueNameCounter, row.counter);
        settings.SetInt(L"", kValueCounterStart, row.start);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(ControlText(run.main, IDC_PREVIEW), L"<Error generating !!>");
        // ClickStart hands back a comparison dialog, and none may appear here, so the click is
        // posted directly.
        PostClick(run.main, IDOK);
        HWND box = run.WaitForDialog(L"information");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), row.message);
        // Looked for while the message is still open, so a comparison opened behind it would be
        // found.
        EXPECT_EQ(FindProcessWindow(run.process.ProcessId(), kComparisonTitle, L"#32770"), nullptr);
        PostClick(box, IDOK);
        ASSERT_TRUE(WaitForWindowGone(box));
        EXPECT_EQ(folder.FileNames(L"src").size(), static_cast<std::size_t>(row.files));
        EXPECT_TRUE(folder.FileNames(L"dst").empty());
        EXPECT_EQ(run.Exit(), 105u);
    }
}

// At 96 and at 192 DPI, in either language, every header and every text a
// line shows, the mark of a taken name among them, fits its column in the
// list's own font.
TEST_F(ComparisonDialogTest, ColumnsHoldTheirTextsWholeInTheUserLanguageAtEachDpi) {
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"src\\a.txt");
    scratch.WriteFile(L"src\\Geburtstag von Oma Hildegard 2024.txt");
    // Takes the name planned for the second file, so that the second line carries a mark and the
    // state column has a long text to hold.
    scratch.WriteFile(L"dst\\Datei0222.txt");
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"), L".txt");
    const std::wstring headers[3] = {RunsInGerman() ? L"Alter Name" : L"Old name", RunsInGerman() ? L"Neuer Name" : L"New name",
                                     RunsInGerman() ? L"Status" : L"State"};
    // Filled in the first pass and compared in the second, so 96 has to stay ahead of 192 in the
    // loop; otherwise the comparison would be made with 0.
    int stateAt96 = 0;
    for (const DWORD dpi : {96u, 192u}) {
        SCOPED_TRACE(dpi);
        // Declared before the run, so the DPI is set when the program starts and is put back only
        // after the run object is gone.
        const ScreenDpi screen(dpi);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        HWND list = GetDlgItem(comparison, IDC_COMPARISON_LIST);
        const auto rows = ListViewRows(list, 3);
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_TRUE(rows[1][2].starts_with(L"! ")) << "the taken name is marked";
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(column);
            // This message carries numbers only and no pointer, so it can be sent to another
            // process's list as it is.
            const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
            EXPECT_GE(width, ListTextWidth(list, headers[column]));
            for (const auto& row : rows) EXPECT_GE(width, ListTextWidth(list, row[column]));
        }
        const int state = ListTextWidth(list, rows[1][2]);
        // The text must be more than one and a half times as wide at 192 DPI: 200 pixels at 96
        // call for more than 300. An exact doubling is not asked for, as glyph widths are rounded,
        // while a font left at its old size would stay near 200 and fail.
        if (dpi == 96u) stateAt96 = state;
        else EXPECT_GT(2 * state, 3 * stateAt96) << "the list's font is not made for 192 DPI";
        PostClick(comparison, IDCANCEL);
        ASSERT_TRUE(WaitForWindowGone(comparison));
        EXPECT_EQ(run.Exit(), 105u);
    }
}

TEST_F(ComparisonDialogTest, TextsFollowTheUserLanguage) {
    scratch.MakeDir(L"src");
    scratch.WriteFile(L"src\\a.txt");
    // Kept without files for the second half of the test, where the numbering has to be refused.
    scratch.MakeDir(L"empty");
    struct Row {
        const wchar_t* start;
        // The ampersand marks the access key and is part of the control's text, so it belongs in
        // the expected string.
        const wchar_t* back;
        const wchar_t* caption;
        const wchar_t* numbering;
    };
    const Row rows[] = {
        {L"&Begin", L"&Back", L"information", L"The numbering cannot be done\nwith this setting!"},
        {L"&Start", L"&Zurück", L"Information",
         L"Die Nummerierung kann mit dieser\nEinstellung nicht vorgenommen werden!"},
    };
    // The language is fixed for the whole test run, so one row is picked instead of looping over
    // both.
    const Row& row = rows[RunsInGerman() ? 1 : 0];
    settings.SetSelection(scratch.Sub(L"src"), scratch.Path());
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    HWND comparison = run.ClickStart();
    ASSERT_NE(comparison, nullptr);
    EXPECT_EQ(ControlText(comparison, IDOK), row.start);
    EXPECT_EQ(ControlText(comparison, IDCANCEL), row.back);
    // The start button holds the focus, so Enter would start at once.
    EXPECT_EQ(FocusedWindow(comparison), GetDlgItem(comparison, IDOK));
    PostClick(comparison, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(comparison));

    // The running program is pointed at the empty folder, which brings up the refusal in the same
    // language without a second start.
    EnterText(run.main, IDC_SOURCE_PATH, scratch.Sub(L"empty"));
    PostClick(run.main, IDOK);
    HWND box = run.WaitForDialog(row.caption);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), row.numbering);
    PostClick(box, IDOK);
    ASSERT_TRUE(WaitForWindowGone(box));
    EXPECT_EQ(run.Exit(), 105u);
}

}  // namespace
