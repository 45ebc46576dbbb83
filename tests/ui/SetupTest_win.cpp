// Setups in the real Tallix.exe under Wine: File, Save setup as writes what
// the dialog shows; File, Open setup fills the dialog as typing would
// (folders resolved, counts and preview made anew), names the settings it
// does not know in one warning, and a file that is no setup changes nothing.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "res/resource.h"
#include "settings/SettingNames.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

// Each test starts with two .jpg files and one .txt file in src, stored as the selection with file
// type .*, so the count the dialog shows tells which filter is in force: 3 for *, 2 for *.jpg, 1
// for c*. The program is a local of each test, not a member, so it is gone before the folder and
// the stored settings are.
class SetupTest : public testing::Test {
protected:
    // Runs before the test body starts the program, so the selection is already stored when the
    // dialog first fills its fields.
    void SetUp() override {
        ClearHistory();
        scratch.MakeDir(L"src");
        scratch.MakeDir(L"dst");
        for (const wchar_t* name : {L"a.jpg", L"b.jpg", L"c.txt"}) scratch.WriteFile(L"src\\" + std::wstring(name), "x");
        settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"), L".*");
    }

    // File, Open setup with the path chosen; the warning it shows, if any.
    std::wstring OpenSetup(RunningTallix& run, const std::wstring& path) {
        PostCommand(run.main, IDM_OPEN_SETUP);
        // The text returned here stands for a failure: it is neither empty nor a warning a test
        // looks for, so the caller's own check fails and shows it.
        if (!ChooseInFileDialog(run.main, path)) return L"(no Open dialog)";
        return AnswerWarning(run);
    }

    // The message box the program shows within a moment, answered; empty when none came.
    static std::wstring AnswerWarning(RunningTallix& run) {
        // GetLastActivePopup gives back the window itself when it has no popup, hence the
        // comparison with run.main both in the wait and after it. When no warning comes, the wait
        // runs to its full limit before the empty text is returned.
        HWND box = nullptr;
        WaitUntil([&] {
            box = GetLastActivePopup(run.main);
            return box && box != run.main && IsWindowVisible(box);
        }, 3000);
        if (!box || box == run.main) return L"";
        // The text has to be read before the click, since the answer destroys the box. Waiting for
        // it to go keeps a later call from finding the same box again.
        const std::wstring text = MessageBoxText(box);
        PostClick(box, IDOK);
        WaitForWindowGone(box);
        return text;
    }

    ScratchFolder scratch;
    StoredSettings settings;
};

TEST_F(SetupTest, ASavedSetupHoldsWhatTheDialogShowsAndOpensAgainAsTyped) {
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    EnterText(run.main, IDC_BEGIN_TEXT, L"Urlaub ");
    EnterText(run.main, IDC_FILTER, L"*.jpg");
    ClickCheck(run.main, IDC_SORT_NUMERIC, false);
    ClickCheck(run.main, IDC_SORT_ALPHA, true);
    // A value still being typed is saved too, as Start would take it.
    SetDlgItemTextW(run.main, IDC_COUNTER_START, L"7");
    const std::wstring path = scratch.Sub(L"Import.tallix");
    PostCommand(run.main, IDM_SAVE_SETUP);
    ASSERT_TRUE(ChooseInFileDialog(run.main, path));
    std::string text;
    // The program writes the file in its own time, so it is read again until a setting near its
    // end is there. The last text read stays in `text`, so a save that never came shows up as a
    // difference below.
    WaitUntil([&] { return (text = scratch.ReadFile(L"Import.tallix")).find("ContinueNumbering=") != std::string::npos; });
    const std::string expected = "Tallix setup 1\r\nSourcePath=" + Utf8(scratch.Sub(L"src")) + "\r\nTargetPath=" +
                                 Utf8(scratch.Sub(L"dst")) + "\r\nCopyFiles=0\r\nExtend=.*\r\nFilter=*.jpg\r\nNamePrefix=Urlaub \r\n" +
                                 "NameSuffix=22\r\nNameCounter=00\r\nCounterStart=7\r\nCounterSteps=1\r\nSortIndex=2\r\n" +
                                 "ContinueNumbering=0\r\nCountPerName=0\r\n";
    EXPECT_EQ(text, expected);

    // Other values, then the setup: every field as it was saved, and what follows from them.
    EnterText(run.main, IDC_BEGIN_TEXT, L"Other");
    EnterText(run.main, IDC_FILTER, L"*");
    EnterText(run.main, IDC_TARGET_PATH, scratch.Sub(L"src"));
    ClickCheck(run.main, IDC_SORT_ALPHA, false);
    ClickCheck(run.main, IDC_SORT_NUMERIC, true);
    // Waiting for 3 first makes sure that the 2 expected after opening the setup is a new count
    // and not one left from before.
    EXPECT_EQ(WaitForControlText(run.main, IDC_FOUND_COUNT, L"3"), L"3");
    EXPECT_EQ(OpenSetup(run, path), L"");
    EXPECT_EQ(ControlText(run.main, IDC_BEGIN_TEXT), L"Urlaub ");
    EXPECT_EQ(ControlText(run.main, IDC_FILTER), L"*.jpg");
    EXPECT_EQ(ControlText(run.main, IDC_TARGET_PATH), scratch.Sub(L"dst"));
    EXPECT_EQ(ControlText(run.main, IDC_COUNTER_START), L"7");
    EXPECT_TRUE(IsButtonChecked(run.main, IDC_SORT_ALPHA));
    EXPECT_FALSE(IsButtonChecked(run.main, IDC_SORT_NUMERIC));
    EXPECT_EQ(WaitForControlText(run.main, IDC_FOUND_COUNT, L"2"), L"2");
    // The begin text with its trailing space is 7 characters, the counter 7 in the pattern 00
    // gives 07, and the tenth character is the first of the end text 22.
    EXPECT_EQ(ControlText(run.main, IDC_PREVIEW).substr(0, 10), L"Urlaub 072");
    EXPECT_EQ(run.Exit(), 105u);
}

TEST_F(SetupTest, OpeningResolvesFoldersKeepsDefaultsForBadValuesAndNamesUnknownSettings) {
    const std::string setup = "Tallix setup 1\r\nSourcePath=" + Utf8(scratch.Sub(L"src\\missing\\deeper")) +
                              "\r\nFilter=c*\r\nCounterStart=minus one\r\nColour=red\r\nSize=3\r\nColour=blue\r\n";
    scratch.WriteFile(L"odd.tallix", setup);
    // Stored before the start so that the dialog opens with 40: a 1 afterwards can only have come
    // with the setup.
    settings.SetInt(L"", kValueCounterStart, 40);
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    const std::wstring warning = OpenSetup(run, scratch.Sub(L"odd.tallix"));
    EXPECT_NE(warning.find(L"Colour, Size"), std::wstring::npos) << warning;
    EXPECT_EQ(warning.find(L"Colour, Size, Colour"), std::wstring::npos) << "each name once";
    EXPECT_EQ(ControlText(run.main, IDC_SOURCE_PATH), scratch.Sub(L"src"));
    EXPECT_EQ(ControlText(run.main, IDC_FILTER), L"c*");
    EXPECT_EQ(ControlText(run.main, IDC_COUNTER_START), L"1") << "the default, not the value the dialog had";
    EXPECT_EQ(WaitForControlText(run.main, IDC_FOUND_COUNT, L"1"), L"1");
    EXPECT_EQ(run.Exit(), 105u);
}

TEST_F(SetupTest, AFileThatIsNoSetupChangesNothingAndSaysSo) {
    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* english;
        const wchar_t* german;
    };
    // The second case has a good first line and a good Filter line ahead of the broken one, so a
    // setup applied line by line would leave *.txt in the filter field instead of the *.jpg typed
    // below.
    const Case cases[] = {
        {"another file", "Tallix journal\t3\nmode\tmove\n", L"is not a Tallix setup.", L"ist keine Tallix-Vorlage."},
        {"a damaged line", "Tallix setup 1\r\nFilter=*.txt\r\nNamePrefix\r\n", L"line 3 cannot be read", L"Zeile 3 ist nicht lesbar"},
    };
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    EnterText(run.main, IDC_FILTER, L"*.jpg");
    for (const Case& c : cases) {
        scratch.WriteFile(L"bad.tallix", c.bytes);
        const std::wstring warning = OpenSetup(run, scratch.Sub(L"bad.tallix"));
        EXPECT_NE(warning.find(RunsInGerman() ? c.german : c.english), std::wstring::npos) << c.what << ": " << warning;
        EXPECT_NE(warning.find(scratch.Sub(L"bad.tallix")), std::wstring::npos) << c.what;
        EXPECT_EQ(ControlText(run.main, IDC_FILTER), L"*.jpg") << c.what;
    }
    EXPECT_EQ(run.Exit(), 105u);
}

}  // namespace
