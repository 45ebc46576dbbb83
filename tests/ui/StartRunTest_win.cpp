// What Start guarantees in the real Tallix.exe under Wine: it takes every
// field's pending text, lists the source again, runs exactly the plan it
// shows, refuses names and patterns that would touch other files, and says
// why when it cannot run. The platform's reason in the failure message is
// checked with the collisions of the comparison dialog.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "res/resource.h"
#include "settings/SettingNames.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

constexpr wchar_t kComparisonTitle[] = L"Vergleich";
constexpr wchar_t kGenerateError[] = L"<Error generating !!>";

// Sets a field's text as typing does, without leaving the field.
void TypeWithoutLeaving(HWND dialog, int id, std::wstring_view text) {
    const std::wstring copy(text);
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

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
    PostClick(run.main, IDOK);
    HWND comparison = run.WaitForDialog(kComparisonTitle);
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
            PostClick(run.main, IDOK);
            HWND comparison = run.WaitForDialog(kComparisonTitle);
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

// Names the platform would store other than shown are refused when they
// are generated: the preview shows the error, and Start says why.
TEST_F(StartRunTest, NamesThePlatformWouldChangeAreRefused) {
    struct Row {
        const char* what;
        const wchar_t* file;
        const wchar_t* begin;
        const wchar_t* end;
    };
    const std::wstring lone(1, static_cast<wchar_t>(0xD83D));  // the first half of a pair only
    const std::wstring longBegin(99, L'b');
    const std::wstring longEnd(99, L'e');
    const std::wstring longExtension = L"f." + std::wstring(60, L'x');
    const Row rows[] = {
        {"a trailing dot", L"README", L"N", L"."},
        {"a trailing space", L"README", L"N", L" "},
        {"a character names cannot hold", L"a.txt", L"a<b", L""},
        {"a control character", L"a.txt", L"a\tb", L""},
        {"half a surrogate pair", L"a.txt", lone.c_str(), L""},
        {"over 255 units", longExtension.c_str(), longBegin.c_str(), longEnd.c_str()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchFolder folder;
        folder.MakeDir(L"src");
        folder.MakeDir(L"dst");
        folder.WriteFile(std::wstring(L"src\\") + row.file);
        settings.SetSelection(folder.Sub(L"src"), folder.Sub(L"dst"));
        settings.SetText(L"", kValueNamePrefix, row.begin);
        settings.SetText(L"", kValueNameSuffix, row.end);
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(ControlText(run.main, IDC_PREVIEW), kGenerateError);
        EXPECT_EQ(StartAndReadMessage(run),
                  L"The new names cannot be given: a name would be longer than 255 characters, end in a dot or a space, or "
                  L"hold a character that file names cannot hold.");
        EXPECT_EQ(folder.FileNames(L"src"), std::vector<std::wstring>{row.file});
        EXPECT_TRUE(folder.FileNames(L"dst").empty());
        EXPECT_EQ(run.Exit(), 105u);
    }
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
        PostClick(run.main, IDOK);
        HWND comparison = run.WaitForDialog(kComparisonTitle);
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

}  // namespace
