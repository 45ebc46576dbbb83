// Start-up and shutdown of the real Tallix.exe: the one-instance guard, the
// exit codes, and what the first run leaves in the registry.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "res/resource.h"
#include "tests/support/ScopedRegistryKey_win.h"
#include "tests/support/TallixProcess_win.h"

namespace {

// An absent value and one that is not REG_SZ both give the marker, so a single EXPECT_EQ against
// the wanted text checks presence, type and content at once.
std::wstring StoredText(const std::wstring& key, const wchar_t* name) {
    const RawValue raw = ReadRawValue(key, name);
    if (!raw.found || raw.type != REG_SZ) return L"<missing>";
    return reinterpret_cast<const wchar_t*>(raw.bytes.data());
}

// The marker 0xDEADBEEF stays unless type and size both match; the tests expect 0 or 1, so a
// missing or mistyped value can not pass for one.
DWORD StoredDword(const std::wstring& key, const wchar_t* name) {
    const RawValue raw = ReadRawValue(key, name);
    DWORD value = 0xDEADBEEF;
    if (raw.found && raw.type == REG_DWORD && raw.bytes.size() == sizeof value) std::memcpy(&value, raw.bytes.data(), sizeof value);
    return value;
}

class Startup : public testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no Tallix process starts
    // when the key is not ready.
    void SetUp() override { ASSERT_TRUE(settings.IsReady()); }
    // As a fixture member the key outlives the TallixProcess objects, which are locals of the test
    // bodies and are destroyed first.
    ScopedRegistryKey settings{L"Tallix"};
};

}  // namespace

TEST_F(Startup, EachWayOutEndsWithItsExitCode) {
    enum class Way { escape, closeBox, cancelButton, exitMenu };
    struct Case {
        const char* what;
        Way way;
        DWORD exitCode;
    };
    const Case cases[] = {
        {"Escape", Way::escape, 2},
        {"close box", Way::closeBox, 2},
        {"cancel button", Way::cancelButton, 2},
        {"menu Exit", Way::exitMenu, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new process for each case, ended before the next begins, since a second running
        // instance would only warn.
        TallixProcess tallix;
        ASSERT_TRUE(tallix.Start());
        HWND dialog = tallix.WaitForMainDialog();
        ASSERT_NE(dialog, nullptr) << "the main dialog did not appear";
        switch (c.way) {
            case Way::escape: PostKey(GetDlgItem(dialog, IDC_SOURCE_PATH), VK_ESCAPE); break;
            // PostMessageW returns without waiting for the dialog to handle the command, so the
            // test goes on to wait for the exit.
            case Way::closeBox: PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); break;
            case Way::cancelButton: PostClick(dialog, IDCANCEL); break;
            case Way::exitMenu: PostCommand(dialog, IDM_EXIT); break;
        }
        // Zero is none of the expected codes, 2 and 105, so a code that was not filled in fails
        // the comparison.
        DWORD exitCode = 0;
        ASSERT_TRUE(tallix.WaitForExit(exitCode));
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_NE(StoredText(settings.Path(L"Selection"), L"SourcePath"), L"<missing>")
            << "the settings are saved on the way out";
    }
}

TEST_F(Startup, ASecondInstanceWarnsOverTheFirstAndEndsWithZero) {
    TallixProcess first;
    ASSERT_TRUE(first.Start());
    HWND dialog = first.WaitForMainDialog();
    ASSERT_NE(dialog, nullptr);
    // Minimised first, so that the IsIconic check below shows that the second instance restored
    // it.
    ShowWindow(dialog, SW_MINIMIZE);

    TallixProcess second;
    ASSERT_TRUE(second.Start());
    HWND warning = second.WaitForWindow(L"Tallix Files");
    ASSERT_NE(warning, nullptr) << "no warning from the second instance";
    EXPECT_EQ(MessageBoxText(warning), L"The program is already active.\nIt can not be restarted!");
    EXPECT_EQ(GetWindow(warning, GW_OWNER), dialog) << "the warning is owned by the running main dialog";
    EXPECT_FALSE(IsIconic(dialog)) << "the running main dialog is restored";

    PostCommand(warning, IDOK);
    // The expected code is 0, so the variable has to start at something else.
    DWORD exitCode = 99;
    ASSERT_TRUE(second.WaitForExit(exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(first.IsRunning());
    // Checked while the first instance still runs: settings are saved on the way out, so a key
    // found here would come from the second one.
    EXPECT_FALSE(KeyExists(settings.Path())) << "the second instance saved its settings";

    PostCommand(dialog, IDCANCEL);
    ASSERT_TRUE(first.WaitForExit(exitCode));
    EXPECT_EQ(exitCode, 2u);

    TallixProcess third;  // the guard does not outlive the instance that held it
    // The arguments change nothing: the dialog appears as before and the menu's Exit still ends
    // with 105.
    ASSERT_TRUE(third.Start(L"C:\\ignored --also-ignored"));
    dialog = third.WaitForMainDialog();
    ASSERT_NE(dialog, nullptr);
    PostCommand(dialog, IDM_EXIT);
    ASSERT_TRUE(third.WaitForExit(exitCode));
    EXPECT_EQ(exitCode, 105u);
}

TEST_F(Startup, AFirstRunSavesEveryDefault) {
    TallixProcess tallix;
    ASSERT_TRUE(tallix.Start());
    HWND dialog = tallix.WaitForMainDialog();
    ASSERT_NE(dialog, nullptr);
    PostCommand(dialog, IDCANCEL);
    DWORD exitCode = 0;
    ASSERT_TRUE(tallix.WaitForExit(exitCode));

    const std::wstring selection = settings.Path(L"Selection");
    const std::wstring base = settings.Path();
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring driveRoot = std::wstring(windows).substr(0, 3);
    EXPECT_EQ(StoredText(selection, L"SourcePath"), driveRoot);
    EXPECT_EQ(StoredText(selection, L"TargetPath"), driveRoot);
    EXPECT_EQ(StoredText(selection, L"Extend"), L".*") << "the unlisted default *.txt gives way to .*";
    EXPECT_EQ(StoredText(selection, L"Filter"), L"*");
    EXPECT_EQ(StoredDword(selection, L"CopyFiles"), 1u);
    EXPECT_EQ(StoredDword(selection, L"SortIndex"), 1u);
    EXPECT_EQ(StoredText(base, L"NamePrefix"), L"Datei");
    EXPECT_EQ(StoredText(base, L"NameSuffix"), L"22");
    EXPECT_EQ(StoredText(base, L"NameCounter"), L"00");
    EXPECT_EQ(StoredDword(base, L"CounterStart"), 1u);
    EXPECT_EQ(StoredDword(base, L"CounterSteps"), 1u);
    EXPECT_EQ(StoredDword(settings.Path(L"position"), L"WindowState"), 0u);
}
