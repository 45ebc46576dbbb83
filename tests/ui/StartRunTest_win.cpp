// What Start guarantees in the real Tallix.exe under Wine: it takes every
// field's pending text, lists the source again, runs exactly the plan it
// shows, refuses names and patterns that would touch other files, marks
// names the platform would change, and says why when it cannot run. The
// platform's reason in the failure message is checked with the collisions
// of the comparison dialog.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "engine/JournalFile_win.h"
#include "res/resource.h"
#include "settings/SettingNames.h"
#include "tests/support/ScopedRegistryKey_win.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

constexpr wchar_t kGenerateError[] = L"<Error generating !!>";

// Sets a field's text as typing does, without leaving the field.
void TypeWithoutLeaving(HWND dialog, int id, std::wstring_view text) {
    const std::wstring copy(text);
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

// Points the user's local application data, and with it the journal's
// folder, at another folder for one test, and back again.
class LocalAppDataMoved {
public:
    explicit LocalAppDataMoved(const std::wstring& folder) : kept_(ReadRawValue(kKey, kValue)) {
        WriteRawValue(kKey, kValue, REG_EXPAND_SZ, folder.c_str(), static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    }
    ~LocalAppDataMoved() {
        if (kept_.found) WriteRawValue(kKey, kValue, kept_.type, kept_.bytes.data(), static_cast<DWORD>(kept_.bytes.size()));
    }
    LocalAppDataMoved(const LocalAppDataMoved&) = delete;
    LocalAppDataMoved& operator=(const LocalAppDataMoved&) = delete;

private:
    static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    static constexpr const wchar_t* kValue = L"Local AppData";
    RawValue kept_;
};

class StartRunTest : public testing::Test {
protected:
    // Answers the message box Start shows and returns its text.
    std::wstring StartAndReadMessage(RunningTallix& run) {
        PostClick(run.main, IDOK);
        HWND box = run.WaitForDialog(L"information");
        if (!box) return L"(no message)";
        const std::wstring text = MessageBoxText(box);
        EXPECT_EQ(FindProcessWindow(run.process.ProcessId(), kComparisonTitle, L"#32770"), nullptr);
        PostClick(box, IDOK);
        EXPECT_TRUE(WaitForWindowGone(box));
        return text;
    }

    ScratchFolder scratch;
    StoredSettings settings;
};

// A filter or file type names files inside the source folder; one that
// holds a path finds nothing, and nothing of another folder is renamed.
TEST_F(StartRunTest, AFilterHoldingAPathFindsNothing) {
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"src\\sub");
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"src\\a.txt", "outer");
    scratch.WriteFile(L"src\\sub\\a.txt", "inner");
    scratch.WriteFile(L"src\\b.txt", "outer");
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"));
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(ControlText(run.main, IDC_FOUND_COUNT), L"2");
    for (const wchar_t* filter : {L"sub\\*", L"..\\*", L"sub/*", L"C:*", L".."}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(filter)));
        EnterText(run.main, IDC_FILTER, filter);
        EXPECT_EQ(ControlText(run.main, IDC_FOUND_COUNT), L"0");
        EXPECT_EQ(StartAndReadMessage(run), L"The numbering cannot be done\nwith this setting!");
    }
    EXPECT_EQ(scratch.FileNames(L"src"), (std::vector<std::wstring>{L"a.txt", L"b.txt"}));
    EXPECT_EQ(scratch.FileNames(L"src\\sub"), std::vector<std::wstring>{L"a.txt"});
    EXPECT_TRUE(scratch.FileNames(L"dst").empty());
    EXPECT_EQ(run.Exit(), 105u);
}

// Enter (the default button) while a field still holds typed text runs
// with that text, and the run moves exactly the files the list showed.
TEST_F(StartRunTest, StartTakesThePendingTextOfEveryField) {
    scratch.MakeDir(L"old");
    scratch.MakeDir(L"new");
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"old\\a.txt", "old a");
    scratch.WriteFile(L"new\\a.txt", "new a");
    scratch.WriteFile(L"new\\b.txt", "new b");
    settings.SetSelection(scratch.Sub(L"old"), scratch.Sub(L"dst"));
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    TypeWithoutLeaving(run.main, IDC_SOURCE_PATH, scratch.Sub(L"new"));
    TypeWithoutLeaving(run.main, IDC_BEGIN_TEXT, L"Neu");
    TypeWithoutLeaving(run.main, IDC_END_TEXT, L"_x");
    TypeWithoutLeaving(run.main, IDC_COUNTER_START, L"7");
    TypeWithoutLeaving(run.main, IDC_COUNTER_STEP, L"3");
    TypeWithoutLeaving(run.main, IDC_FILTER, L"*");
    HWND comparison = run.ClickStart();
    ASSERT_NE(comparison, nullptr);
    EXPECT_EQ(ComparisonLines(GetDlgItem(comparison, IDC_COMPARISON_LIST)),
              (std::vector<std::wstring>{L"a.txt  -> Neu07_x.txt", L"b.txt  -> Neu10_x.txt"}));
    // The fields were taken as if they had been left.
    EXPECT_EQ(ControlText(run.main, IDC_FOUND_COUNT), L"2");
    PostClick(comparison, IDOK);
    ASSERT_TRUE(WaitForWindowGone(comparison));
    EXPECT_EQ(scratch.FileNames(L"old"), std::vector<std::wstring>{L"a.txt"});
    EXPECT_EQ(scratch.ReadFile(L"dst\\Neu07_x.txt"), "new a");
    EXPECT_EQ(scratch.ReadFile(L"dst\\Neu10_x.txt"), "new b");
    EXPECT_EQ(run.Exit(), 105u);
}

// Once the last .txt has left a folder that also holds x.jpg, by the run
// or by another program, the type stays ".txt" with none found, and a Start
// from outside finds nothing to rename: x.jpg was never chosen.
TEST_F(StartRunTest, TheChosenFileTypeStaysWhenItsLastFileHasGone) {
    struct Row {
        const char* what;
        bool byTheRun;  // else moved out behind the dialog's back
    };
    for (const Row row : {Row{"moved by the run", true}, Row{"moved by another program", false}}) {
        SCOPED_TRACE(row.what);
        ScratchFolder folder;
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"x.jpg"}) folder.WriteFile(std::wstring(L"src\\") + name);
        settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"), L".txt");
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        ASSERT_EQ(ControlText(run.main, IDC_FILE_TYPE), L".txt");
        ASSERT_EQ(ControlText(run.main, IDC_FOUND_COUNT), L"2");
        if (row.byTheRun) {
            HWND comparison = run.ClickStart();
            ASSERT_NE(comparison, nullptr);
            PostClick(comparison, IDOK);
            ASSERT_TRUE(WaitForWindowGone(comparison));
        } else {
            for (const std::wstring name : {L"a.txt", L"b.txt"})
                ASSERT_TRUE(MoveFileW(folder.Sub(L"src\\" + name).c_str(), folder.Sub(L"dst\\" + name).c_str()));
        }
        EXPECT_EQ(WaitForControlText(run.main, IDC_FOUND_COUNT, L"0"), L"0");
        EXPECT_EQ(ControlText(run.main, IDC_FILE_TYPE), L".txt");
        EXPECT_EQ(ComboItems(run.main, IDC_FILE_TYPE), (std::vector<std::wstring>{L".*", L".txt", L".jpg"}));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(run.main, IDOK)));
        EXPECT_EQ(StartAndReadMessage(run), L"The numbering cannot be done\nwith this setting!");
        EXPECT_EQ(folder.FileNames(L"src"), std::vector<std::wstring>{L"x.jpg"});
        EXPECT_EQ(folder.FileNames(L"dst").size(), 2u);
        EXPECT_EQ(run.Exit(), 105u);
    }
}

TEST_F(StartRunTest, ASourceFolderRemovedMeanwhileIsNamed) {
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"src\\a.txt");
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"));
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(ControlText(run.main, IDC_FOUND_COUNT), L"1");
    RemoveTree(scratch.Sub(L"src"));
    ASSERT_FALSE(scratch.Exists(L"src")) << "a watched folder must stay removable";
    EXPECT_EQ(StartAndReadMessage(run), L"The files in Source directory\ncan not be changed!");
    EXPECT_TRUE(scratch.FileNames(L"dst").empty());
    EXPECT_EQ(run.Exit(), 105u);
}

// A folder whose path is long but still a path is used as it is: its own
// files are counted, or none where it cannot be listed, never its parent's.
TEST_F(StartRunTest, ALongFolderPathIsNeverReplacedByItsParent) {
    scratch.WriteFile(L"parent.txt");
    std::wstring relative;
    while (scratch.Path().size() + 1 + relative.size() < 240) {
        relative += (relative.empty() ? L"" : L"\\") + std::wstring(40, L'd');
        scratch.MakeDir(relative);
    }
    const std::size_t base = scratch.Path().size() + 1 + relative.size();
    struct Row {
        std::size_t length;
        const wchar_t* count;  // "<dir>\*.*" must fit 259 characters to be listed
    };
    const Row rows[] = {{255, L"1"}, {256, L"0"}, {259, L"0"}};
    settings.SetSelection(scratch.Path(), scratch.Path());
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        ASSERT_LT(base + 1, row.length);
        const std::wstring folder = relative + L"\\" + std::wstring(row.length - base - 1, L'e');
        ASSERT_EQ(scratch.Sub(folder).size(), row.length);
        scratch.MakeDir(folder);
        if (row.length <= 255) scratch.WriteFile(folder + L"\\x.txt");
        EnterText(run.main, IDC_SOURCE_PATH, scratch.Sub(folder));
        EXPECT_EQ(ControlText(run.main, IDC_SOURCE_PATH), scratch.Sub(folder));
        EXPECT_EQ(ControlText(run.main, IDC_FOUND_COUNT), row.count);
    }
    EXPECT_EQ(run.Exit(), 105u);
}

// Names the platform would store other than shown: the preview shows the
// error, Start shows the comparison with exactly those lines marked, and
// its Start refuses the plan, saying how many there are and naming the
// first. The German run checks the texts of one and of two.
TEST_F(StartRunTest, NamesThePlatformWouldChangeAreMarkedAndTheFirstIsNamed) {
    struct Row {
        const char* what;
        std::vector<std::wstring> files;
        std::wstring begin;
        std::wstring end;
        std::vector<std::wstring> marked;  // the old names of the lines marked, sorted
        bool german;                       // checked in the German run too
    };
    const std::wstring lone(1, static_cast<wchar_t>(0xD83D));  // the first half of a pair only
    const std::wstring longExtension = L"f." + std::wstring(60, L'x');
    const Row rows[] = {
        {"a trailing dot", {L"a.txt", L"README"}, L"N", L".", {L"README"}, true},
        {"a trailing space", {L"NOTES", L"README", L"a.txt"}, L"N", L" ", {L"NOTES", L"README"}, true},
        {"over 255 units", {L"b.txt", longExtension}, std::wstring(99, L'b'), std::wstring(99, L'e'), {longExtension}, false},
        {"a character names cannot hold", {L"a.txt", L"b.txt"}, L"a>b", L"", {L"a.txt", L"b.txt"}, false},
        {"a control character", {L"a.txt"}, L"a\tb", L"", {L"a.txt"}, false},
        {"half a surrogate pair", {L"a.txt"}, lone, L"", {L"a.txt"}, false},
    };
    const bool german = RunsInGerman();
    const std::wstring mark = german ? L"! kein Name, den eine Datei haben kann" : L"! not a name a file can have";
    for (const Row& row : rows) {
        if (german && !row.german) continue;
        SCOPED_TRACE(row.what);
        ScratchFolder folder;
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        for (const std::wstring& file : row.files) folder.WriteFile(L"src\\" + file);
        settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"));
        settings.SetText(L"", kValueNamePrefix, row.begin);
        settings.SetText(L"", kValueNameSuffix, row.end);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(ControlText(run.main, IDC_PREVIEW), german ? L"<Fehler beim Generieren !!>" : kGenerateError);
        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        // The check is done once the list no longer says it is checking.
        ASSERT_TRUE(WaitUntil([&] { return ControlText(comparison, IDC_COMPARISON_FILE).empty(); }));
        std::vector<std::wstring> marked;
        const std::vector<std::wstring>* first = nullptr;
        const auto lines = ListViewRows(GetDlgItem(comparison, IDC_COMPARISON_LIST), 3);
        ASSERT_EQ(lines.size(), row.files.size());
        for (const auto& line : lines) {
            if (line[2].empty()) continue;
            EXPECT_EQ(line[2], mark);
            marked.push_back(line[0]);
            if (!first) first = &line;
        }
        std::sort(marked.begin(), marked.end());
        EXPECT_EQ(marked, row.marked);
        ASSERT_NE(first, nullptr);

        PostClick(comparison, IDOK);
        HWND box = run.WaitForDialog(german ? L"Fehler" : L"error");
        ASSERT_NE(box, nullptr);
        const std::wstring count = std::to_wstring(row.marked.size());
        const bool one = row.marked.size() == 1;
        const std::wstring pair = L"\"" + folder.Sub(L"src") + L"\\" + (*first)[0] + L"\" " +
                                  (german ? L"nach" : L"to") + L" \"" + folder.Sub(L"dst") + L"\\" +
                                  (*first)[1] + L"\": " + mark.substr(2);
        const std::wstring expected =
            german ? count + (one ? L" der geplanten Namen kann nicht vergeben werden; nichts wurde umbenannt.\nEs ist: "
                                  : L" der geplanten Namen können nicht vergeben werden; nichts wurde umbenannt.\nDer erste: ") + pair
                   : count + L" of the planned names cannot be given; nothing was renamed.\n" + (one ? L"It is: " : L"The first: ") + pair;
        EXPECT_EQ(MessageBoxText(box), expected);
        PostClick(box, IDOK);
        ASSERT_TRUE(WaitForWindowGone(comparison));
        std::vector<std::wstring> files = row.files;
        std::sort(files.begin(), files.end());
        EXPECT_EQ(folder.FileNames(L"src"), files);
        EXPECT_TRUE(folder.FileNames(L"dst").empty());
        EXPECT_EQ(run.Exit(), 105u);
    }
}

// A folder that took a planned file's name while the comparison was open
// is no file to rename: the run refuses the whole plan and moves nothing,
// neither the folder nor the files beside it.
TEST_F(StartRunTest, AFolderThatTookAPlannedFilesNameRefusesTheRun) {
    scratch.MakeDir(L"dst");
    settings.SetSelection(scratch.Sub(L"dst"), scratch.Sub(L"dst"));
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "into another folder");
        const std::wstring source = inPlace ? L"same" : L"src";
        scratch.MakeDir(source);
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) scratch.WriteFile(source + L"\\" + name, "x");
        const std::wstring into = scratch.Sub(inPlace ? source : L"dst");
        EnterText(run.main, IDC_SOURCE_PATH, scratch.Sub(source));
        EnterText(run.main, IDC_TARGET_PATH, into);
        ASSERT_EQ(ControlText(run.main, IDC_FOUND_COUNT), L"3");
        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        ASSERT_TRUE(DeleteFileW(scratch.Sub(source + L"\\b.txt").c_str()));
        scratch.MakeDir(source + L"\\b.txt");
        scratch.WriteFile(source + L"\\b.txt\\photo.jpg", "photo");
        PostClick(comparison, IDOK);
        HWND box = run.WaitForDialog(L"error");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), L"1 of the planned names cannot be given; nothing was renamed.\nIt is: \"" +
                                           scratch.Sub(source) + L"\\b.txt\" to \"" + into +
                                           L"\\Datei0222.txt\": a folder has taken the file's name");
        PostClick(box, IDOK);
        ASSERT_TRUE(WaitForWindowGone(comparison));
        EXPECT_EQ(scratch.FileNames(source), (std::vector<std::wstring>{L"a.txt", L"c.txt"}));
        EXPECT_EQ(scratch.ReadFile(source + L"\\b.txt\\photo.jpg"), "photo");
        EXPECT_TRUE(scratch.FileNames(L"dst").empty());
    }
    EXPECT_EQ(run.Exit(), 105u);
}

// On a drive that fills up, or across drives for a read-only file, the
// failing file leaves nothing under its new name, and the run stops there
// with the message and the platform's reason.
TEST_F(StartRunTest, AFailedTransferLeavesNoFileUnderTheNewName) {
    const std::wstring root = SmallDriveRoot();
    if (root.empty()) GTEST_SKIP() << "no small second drive: the test bench mounts one only where mount -t tmpfs is allowed";
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(root.c_str(), &free, nullptr, nullptr));
    struct Row {
        const char* what;
        bool copy;
        bool readOnly;       // the second file is read-only and the same size as the first
        const wchar_t* message;
    };
    const Row rows[] = {
        {"copy onto a full drive", true, false, L"Error copying file"},
        {"move onto a full drive", false, false, L"Error moving the file"},
        {"move of a read-only file across drives", false, true, L"Error moving the file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchFolder source;
        ScratchFolder target(root);
        source.WriteFile(L"a.bin", std::string(1024, 'a'));
        const std::size_t second = row.readOnly ? 1024 : static_cast<std::size_t>(free.QuadPart) + (1u << 20);
        source.WriteFile(L"b.bin", std::string(second, 'b'), row.readOnly ? FILE_ATTRIBUTE_READONLY : 0);
        settings.SetSelection(source.Path(), target.Path(), L".*", row.copy);
        settings.SetText(L"", kValueNamePrefix, L"N");
        settings.SetText(L"", kValueNameSuffix, L"");
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        PostClick(comparison, IDOK);
        HWND box = run.WaitForDialog(L"error");
        ASSERT_NE(box, nullptr);
        const std::wstring text = MessageBoxText(box);
        const std::wstring first = std::wstring(row.message) + L" \"" + source.Path() + L"\\b.bin\" to \"" + target.Path() +
                                   L"\\N02.bin\" !\n";
        EXPECT_EQ(text.substr(0, first.size()), first);
        EXPECT_GT(text.size(), first.size()) << "the platform's reason is missing";
        PostClick(box, IDOK);
        ASSERT_TRUE(WaitForWindowGone(comparison));
        EXPECT_EQ(target.FileNames(), std::vector<std::wstring>{L"N01.bin"});
        EXPECT_TRUE(source.Exists(L"b.bin"));
        EXPECT_EQ(run.Exit(), 105u);
    }
}

// With the journal's folder on a drive that fills up midway, the run stops
// at the record that did not fit and says how many files it renamed; the
// next start offers the run for undo, which brings every file back.
TEST_F(StartRunTest, AJournalWhoseDriveFillsUpStopsTheRunAndSaysHowFarItGot) {
    const std::wstring root = SmallDriveRoot();
    if (root.empty()) GTEST_SKIP() << "no small second drive: the test bench mounts one only where mount -t tmpfs is allowed";
    constexpr int kFiles = 1000;
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"dst");
    Journal planned;
    planned.sourceDirectory = scratch.Sub(L"src");
    planned.targetDirectory = scratch.Sub(L"dst");
    wchar_t name[16];
    for (int i = 1; i <= kFiles; ++i) {
        swprintf(name, 16, L"f%04d.txt", i);
        scratch.WriteFile(std::wstring(L"src\\") + name, "x");
        planned.steps.push_back({name, L"n" + std::wstring(name + 1), planned.steps.size()});
    }
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"), L".txt");
    settings.SetText(L"", kValueNamePrefix, L"n");
    settings.SetText(L"", kValueNameSuffix, L"");
    settings.SetText(L"", kValueNameCounter, L"0000");
    settings.SetInt(L"", kValueCounterStart, 1);
    settings.SetInt(L"", kValueCounterSteps, 1);

    ScratchFolder small(root);
    const LocalAppDataMoved moved(small.MakeDir(L"AppData"));
    const std::wstring journals = DefaultJournalFolder();
    ASSERT_EQ(journals, small.Sub(L"AppData\\Brevanta\\Tallix"));
    // Room for the plan and a page of records, a few hundred of them.
    std::string header;
    ASSERT_TRUE(FormatJournalStart(planned, header));
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(root.c_str(), &free, nullptr, nullptr));
    constexpr std::uint64_t kPage = 4096;
    const std::uint64_t room = (header.size() + kPage - 1) / kPage * kPage + kPage;
    ASSERT_GT(free.QuadPart, room);
    small.WriteFile(L"filler", std::string(static_cast<std::size_t>(free.QuadPart - room), 'f'));
    {
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        PostClick(comparison, IDOK);
        HWND box = run.WaitForDialog(L"error");
        ASSERT_NE(box, nullptr);
        const std::size_t done = scratch.FileNames(L"dst").size();
        ASSERT_GT(done, 0u);
        ASSERT_LT(done, static_cast<std::size_t>(kFiles));
        EXPECT_EQ(scratch.FileNames(L"src").size() + done, static_cast<std::size_t>(kFiles));
        EXPECT_EQ(MessageBoxText(box), L"The run was stopped: its journal could not be written in\n" + journals + L"\n" +
                                           std::to_wstring(done) + L" of 1,000 files were renamed; \"Undo last run\" in the File "
                                                                   L"menu restores them.");
        PostClick(box, IDOK);
        ASSERT_TRUE(WaitForWindowGone(comparison));
        EXPECT_EQ(run.Exit(), 105u);
    }

    // Room again; the run was neither completed nor ended, so the next start asks.
    ASSERT_TRUE(DeleteFileW(small.Sub(L"filler").c_str()));
    RunningTallix again;
    ASSERT_NE(StartAndAnswer(again, IDYES).find(L"was cut short"), std::wstring::npos);
    HWND restored = WaitForProcessWindow(again.process.ProcessId(), kProgramTitle, L"#32770", 30000, Owned::yes);
    ASSERT_NE(restored, nullptr);
    PostClick(restored, IDOK);
    EXPECT_EQ(scratch.FileNames(L"src").size(), static_cast<std::size_t>(kFiles));
    EXPECT_TRUE(scratch.FileNames(L"dst").empty());
    again.main = again.process.WaitForMainDialog();
    ASSERT_NE(again.main, nullptr);
    EXPECT_EQ(again.Exit(), 105u);
}

}  // namespace
