// What the shell hands the real Tallix.exe: the /source and /setup switches
// at a start and from a second start to the running one, and files dropped
// on the main dialog.

#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

class ShellTest : public testing::Test {
protected:
    void SetUp() override { settings.SetSelection(scratch.MakeDir(L"before"), scratch.Path()); }

    ScratchFolder scratch;
    StoredSettings settings;
};

}  // namespace

TEST_F(ShellTest, SourceSwitchSetsTheSourceOfThisStartAndIsStoredAtTheEnd) {
    scratch.MakeDir(L"Fotos 2026");
    scratch.MakeDir(L"Fotos 2026\\Juni");
    const struct {
        const char* what;
        std::wstring arguments;
        std::wstring source;
    } cases[] = {
        {"a folder with a space, as the folder verb gives it", L"/source " + Quoted(scratch.Sub(L"Fotos 2026")),
         scratch.Sub(L"Fotos 2026")},
        {"relative to the start's folder, in any case", L"/SOURCE \"Fotos 2026\\Juni\"", scratch.Sub(L"Fotos 2026\\Juni")},
        {"a folder that is gone gives its nearest existing one", L"/source " + Quoted(scratch.Sub(L"Fotos 2026\\gone")),
         scratch.Sub(L"Fotos 2026")},
        {"a path without a switch changes nothing", Quoted(scratch.Sub(L"Fotos 2026")), scratch.Sub(L"before")},
    };
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    SetCurrentDirectoryW(scratch.Path().c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.SetSelection(scratch.Sub(L"before"), scratch.Path());
        TallixProcess tallix;
        ASSERT_TRUE(tallix.Start(c.arguments));
        HWND main = tallix.WaitForMainDialog();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(ControlText(main, IDC_SOURCE_PATH), c.source);
        PostCommand(main, IDCANCEL);
        DWORD code = 0;
        ASSERT_TRUE(tallix.WaitForExit(code));
        EXPECT_EQ(settings.Text(L"Selection", L"SourcePath").value_or(L"<missing>"), c.source);
    }
    SetCurrentDirectoryW(before);
}

TEST_F(ShellTest, ASecondStartWithASwitchHandsItToTheIdleInstanceAndEndsSilently) {
    const std::wstring fotos = scratch.MakeDir(L"Fotos");
    RunningTallix first;
    ASSERT_TRUE(first.Start());
    ShowWindow(first.main, SW_MINIMIZE);

    TallixProcess second;
    ASSERT_TRUE(second.Start(L"/source " + Quoted(fotos)));
    DWORD code = 99;
    ASSERT_TRUE(second.WaitForExit(code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(FindProcessWindow(second.ProcessId(), L"Tallix Files", L"#32770"), nullptr);
    EXPECT_EQ(WaitForControlText(first.main, IDC_SOURCE_PATH, fotos), fotos);
    EXPECT_FALSE(IsIconic(first.main)) << "the running instance comes to the front";

    // With a dialog of its own open the running instance is not idle: the
    // second start warns as one without a switch does, and nothing changes.
    PostCommand(first.main, IDM_ABOUT);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(first.main); }));
    TallixProcess third;
    ASSERT_TRUE(third.Start(L"/source " + Quoted(scratch.Path())));
    HWND warning = third.WaitForWindow(L"Tallix Files");
    ASSERT_NE(warning, nullptr) << "no warning while the About box is open";
    EXPECT_EQ(MessageBoxText(warning), L"The program is already active.\nIt can not be restarted!");
    PostCommand(warning, IDOK);
    ASSERT_TRUE(third.WaitForExit(code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ControlText(first.main, IDC_SOURCE_PATH), fotos);
}
