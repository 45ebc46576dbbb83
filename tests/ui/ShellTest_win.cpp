// What the shell hands the real Tallix.exe: the /source and /setup switches
// at a start and from a second start to the running one, and files dropped
// on the main dialog.

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "res/resource.h"
#include "base/ScopedHandle_win.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// Starts Tallix.exe in `folder`, as a shell in that folder would.
bool StartIn(TallixProcess& tallix, const std::wstring& folder, const std::wstring& arguments) {
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    SetCurrentDirectoryW(folder.c_str());
    const bool started = tallix.Start(arguments);
    SetCurrentDirectoryW(before);
    return started;
}

class ShellTest : public testing::Test {
protected:
    void SetUp() override { settings.SetSelection(scratch.MakeDir(L"before"), scratch.Path()); }

    // A setup of a source folder and a begin text; its path.
    std::wstring WriteSetup(const wchar_t* name, const std::wstring& source, const char* beginText) const {
        scratch.WriteFile(name, "Tallix setup 1\r\nSourcePath=" + Utf8(source) + "\r\nNamePrefix=" + beginText + "\r\n");
        return scratch.Sub(name);
    }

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.SetSelection(scratch.Sub(L"before"), scratch.Path());
        TallixProcess tallix;
        ASSERT_TRUE(StartIn(tallix, scratch.Path(), c.arguments));
        HWND main = tallix.WaitForMainDialog();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(ControlText(main, IDC_SOURCE_PATH), c.source);
        PostCommand(main, IDCANCEL);
        DWORD code = 0;
        ASSERT_TRUE(tallix.WaitForExit(code));
        EXPECT_EQ(settings.Text(L"Selection", L"SourcePath").value_or(L"<missing>"), c.source);
    }
}

TEST_F(ShellTest, SetupSwitchOpensTheSetupAndASourceBesideItWins) {
    const std::wstring fotos = scratch.MakeDir(L"Fotos");
    const std::wstring other = scratch.MakeDir(L"Other");
    const std::wstring setup = WriteSetup(L"Urlaub setup.tallix", fotos, "Urlaub");
    const struct {
        std::wstring arguments;
        std::wstring source;
    } cases[] = {
        {L"/setup " + Quoted(setup), fotos},
        {L"/source " + Quoted(other) + L" /setup " + Quoted(setup), other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        TallixProcess tallix;
        ASSERT_TRUE(tallix.Start(c.arguments));
        HWND main = tallix.WaitForMainDialog();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(WaitForControlText(main, IDC_BEGIN_TEXT, L"Urlaub"), L"Urlaub");
        EXPECT_EQ(WaitForControlText(main, IDC_SOURCE_PATH, c.source), c.source);
        PostCommand(main, IDCANCEL);
        DWORD code = 0;
        ASSERT_TRUE(tallix.WaitForExit(code));
        EXPECT_EQ(settings.Text(L"", L"NamePrefix").value_or(L"<missing>"), L"Urlaub") << "stored at the end";
    }
}

TEST_F(ShellTest, ASecondStartWithASwitchHandsItToTheIdleInstanceAndEndsSilently) {
    const std::wstring fotos = scratch.MakeDir(L"Fotos");
    RunningTallix first;
    ASSERT_TRUE(first.Start());
    ShowWindow(first.main, SW_MINIMIZE);

    // Given relative to the second start's folder, which the running
    // instance does not share.
    TallixProcess second;
    ASSERT_TRUE(StartIn(second, scratch.Path(), L"/source Fotos"));
    DWORD code = 99;
    ASSERT_TRUE(second.WaitForExit(code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(FindProcessWindow(second.ProcessId(), L"Tallix Files", L"#32770"), nullptr);
    EXPECT_EQ(WaitForControlText(first.main, IDC_SOURCE_PATH, fotos), fotos);
    EXPECT_FALSE(IsIconic(first.main)) << "the running instance comes to the front";

    TallixProcess withSetup;
    ASSERT_TRUE(withSetup.Start(L"/setup " + Quoted(WriteSetup(L"Urlaub.tallix", scratch.Sub(L"before"), "Urlaub"))));
    ASSERT_TRUE(withSetup.WaitForExit(code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(WaitForControlText(first.main, IDC_BEGIN_TEXT, L"Urlaub"), L"Urlaub");
    EXPECT_EQ(WaitForControlText(first.main, IDC_SOURCE_PATH, scratch.Sub(L"before")), scratch.Sub(L"before"));

    // With a dialog of its own open the running instance is not idle: the
    // second start warns as one without a switch does, and nothing changes.
    PostCommand(first.main, IDM_ABOUT);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(first.main); }));
    TallixProcess third;
    ASSERT_TRUE(third.Start(L"/source " + Quoted(scratch.Path())));
    HWND warning = third.WaitForWindow(L"Tallix Files");
    ASSERT_NE(warning, nullptr) << "no warning while the About box is open";
    EXPECT_EQ(MessageBoxText(warning), RunsInGerman() ? L"Das Programm ist bereits aktiv.\nEs kann nicht erneut gestartet werden!"
                                                      : L"The program is already active.\nIt can not be restarted!");
    PostCommand(warning, IDOK);
    ASSERT_TRUE(third.WaitForExit(code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ControlText(first.main, IDC_SOURCE_PATH), scratch.Sub(L"before"));
}

namespace {

// A drop as the shell makes one: a DROPFILES block with the point in the
// window's client area and the paths, posted as WM_DROPFILES. The block is
// written into the receiving process, where DragQueryFileW reads it as the
// fixed memory it is.
void DropOn(DWORD processId, HWND dialog, POINT client, const std::vector<std::wstring>& paths) {
    std::vector<wchar_t> names;
    for (const std::wstring& path : paths) names.insert(names.end(), path.c_str(), path.c_str() + path.size() + 1);
    names.push_back(L'\0');
    DROPFILES header{};
    header.pFiles = sizeof header;
    header.pt = client;
    header.fWide = TRUE;
    std::vector<char> block(sizeof header + names.size() * sizeof(wchar_t));
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, names.data(), names.size() * sizeof(wchar_t));
    KernelHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId));
    ASSERT_TRUE(process);
    void* remote = VirtualAllocEx(process.Get(), nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(remote, nullptr);
    ASSERT_TRUE(WriteProcessMemory(process.Get(), remote, block.data(), block.size(), nullptr));
    PostMessageW(dialog, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
}

// The middle of a control, in the dialog's client area.
POINT CentreOf(HWND dialog, int id) {
    RECT frame{};
    GetWindowRect(GetDlgItem(dialog, id), &frame);
    POINT centre{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    ScreenToClient(dialog, &centre);
    return centre;
}

}  // namespace

TEST_F(ShellTest, AFolderDroppedSetsTheFieldItFallsOnAndAnythingElseIsRefusedWhole) {
    const std::wstring before = scratch.Sub(L"before");
    const std::wstring a = scratch.MakeDir(L"Fotos A");
    const std::wstring b = scratch.MakeDir(L"Fotos B");
    scratch.WriteFile(L"Fotos A\\photo.jpg", "x");
    const std::wstring file = scratch.Sub(L"Fotos A\\photo.jpg");
    RunningTallix tallix;
    ASSERT_TRUE(tallix.Start());
    HWND main = tallix.main;
    const DWORD pid = tallix.process.ProcessId();
    const struct {
        const char* what;
        int on;  // a control, or 0 for a point of the dialog outside every field
        std::vector<std::wstring> paths;
        std::wstring source;
        std::wstring target;
    } cases[] = {
        {"folder on the source field", IDC_SOURCE_PATH, {a}, a, scratch.Path()},
        {"folder on the target's browse button", IDC_BROWSE_TARGET, {b}, a, b},
        {"folder on the target field", IDC_TARGET_PATH, {a}, a, a},
        {"folder elsewhere sets the source", IDC_PREVIEW, {b}, b, a},
        {"a plain file", IDC_SOURCE_PATH, {file}, b, a},
        {"a folder and a file", IDC_TARGET_PATH, {before, file}, b, a},
        {"two folders", 0, {before, a}, b, a},
    };
    // The target is set to another folder before each case, so that the
    // folder dropped on it after the case's drop shows only once the dialog
    // has handled both, even where the target ends as it was.
    const std::wstring other = scratch.MakeDir(L"Other");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DropOn(pid, main, CentreOf(main, IDC_TARGET_PATH), {other});
        ASSERT_EQ(WaitForControlText(main, IDC_TARGET_PATH, other), other);
        DropOn(pid, main, c.on ? CentreOf(main, c.on) : POINT{4, 4}, c.paths);
        // A refused drop changes nothing: a folder dropped on the target
        // right after it shows once the dialog has handled both.
        DropOn(pid, main, CentreOf(main, IDC_TARGET_PATH), {c.target});
        EXPECT_EQ(WaitForControlText(main, IDC_TARGET_PATH, c.target), c.target);
        EXPECT_EQ(ControlText(main, IDC_SOURCE_PATH), c.source);
    }

    // A setup dropped anywhere is opened.
    DropOn(pid, main, CentreOf(main, IDC_TARGET_PATH), {WriteSetup(L"Urlaub.tallix", before, "Urlaub")});
    EXPECT_EQ(WaitForControlText(main, IDC_BEGIN_TEXT, L"Urlaub"), L"Urlaub");
    EXPECT_EQ(WaitForControlText(main, IDC_SOURCE_PATH, before), before);
    EXPECT_EQ(ControlText(main, IDC_TARGET_PATH), a) << "the setup holds no target";

    // While a dialog of its own is open nothing dropped is taken.
    PostCommand(main, IDM_ABOUT);
    HWND about = tallix.process.WaitForWindow(L"Info");
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(main); }));
    DropOn(pid, main, CentreOf(main, IDC_SOURCE_PATH), {before});
    PostCommand(about, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(about));
    DropOn(pid, main, CentreOf(main, IDC_TARGET_PATH), {b});
    EXPECT_EQ(WaitForControlText(main, IDC_TARGET_PATH, b), b);
    EXPECT_EQ(ControlText(main, IDC_SOURCE_PATH), before);
}

// The installer's folder verb and file type name their texts as
// "@...\Tallix.exe,-id", which the shell loads in the user's language.
TEST(ShellTexts, TheVerbAndTheTypeNameAreLoadedInTheUsersLanguage) {
    const struct {
        UINT id;
        const wchar_t* english;
        const wchar_t* german;
    } texts[] = {
        {IDS_SHELL_FOLDER_VERB, L"Number with Tallix", L"Mit Tallix nummerieren"},
        {IDS_SHELL_SETUP_TYPE, L"Tallix setup", L"Tallix-Vorlage"},
    };
    for (const auto& text : texts) {
        const std::wstring reference = L"@" + TallixProcess::ExePath() + L",-" + std::to_wstring(text.id);
        wchar_t loaded[256] = L"";
        ASSERT_EQ(SHLoadIndirectString(reference.c_str(), loaded, 256, nullptr), S_OK) << testing::PrintToString(reference);
        EXPECT_EQ(std::wstring(loaded), RunsInGerman() ? text.german : text.english);
    }
}
