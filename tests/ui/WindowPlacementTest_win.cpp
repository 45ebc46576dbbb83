/*
 * Checks that a window's position survives in the registry, first with windows made in this
 * process and then with the real program started twice. The fixture deletes the program's key
 * before and after each test, so a test starts with nothing stored. Store and Stored go to the
 * registry section directly, either to plant values for RestorePlacement to find or to see what
 * SavePlacement wrote. The key belongs to the current user, and whatever lies below it is lost
 * when these tests run.
 */
#include "ui/WindowPlacement_win.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "res/resource.h"
#include "settings/RegistryBackend_win.h"
#include "settings/RegistryStore.h"
#include "settings/SettingNames.h"
#include "tests/support/TallixProcess_win.h"

namespace {

constexpr wchar_t kProgramKey[] = L"Software\\Brevanta\\Tallix";
constexpr std::int32_t kUnset = 12345;  // a default no stored value takes

class WindowPlacementTest : public testing::Test {
protected:
    void SetUp() override {
        // The result is ignored because a missing key is a normal start: nothing is stored then
        // either.
        RegDeleteTreeW(HKEY_CURRENT_USER, kProgramKey);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea_, 0);
    }
    void TearDown() override {
        for (HWND w : windows_) DestroyWindow(w);
        RegDeleteTreeW(HKEY_CURRENT_USER, kProgramKey);
    }

    // A window like the main dialog: at the origin, fixed border unless asked.
    HWND MakeWindow(DWORD extraStyle = 0, int width = 600, int height = 500) {
        // #32770 is the system's dialog class. Without WS_VISIBLE the window starts hidden, and
        // keeping it in windows_ lets TearDown destroy it even when a check fails.
        HWND w = CreateWindowExW(0, L"#32770", L"Placement", WS_POPUP | WS_CAPTION | WS_SYSMENU | extraStyle, 0, 0, width,
                                 height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        windows_.push_back(w);
        return w;
    }
    static RECT WindowRect(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    }
    static void Store(const wchar_t* name, std::int32_t value) {
        RegistryStore store(PlatformRegistry());
        store.InitStore(L"Tallix");
        store.WriteInt(kSectionPosition, name, value);
    }
    // A missing value comes back as kUnset, so a test can tell "not written" from a stored 0.
    static std::int32_t Stored(const wchar_t* name) {
        RegistryStore store(PlatformRegistry());
        store.InitStore(L"Tallix");
        return store.ReadInt(kSectionPosition, name, kUnset);
    }

    RECT workArea_{};
    std::vector<HWND> windows_;
};

TEST_F(WindowPlacementTest, FirstOpeningCentresInTheWorkArea) {
    HWND w = MakeWindow();
    RestorePlacement(w, L"Tallix");
    const RECT r = WindowRect(w);
    // With a work area that ends at 1920 and 1040 this expects left (1920 - 600) / 2 = 660 and top
    // (1040 - 500) / 2 = 270.
    EXPECT_EQ(r.left, (workArea_.right - 600) / 2);
    EXPECT_EQ(r.top, (workArea_.bottom - 500) / 2);
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_EQ(r.bottom - r.top, 500);
}

TEST_F(WindowPlacementTest, ReopensWhereItWasLeft) {
    HWND first = MakeWindow();
    // SWP_NOSIZE makes the two zeros after the position meaningless, so the window keeps its 600
    // by 500.
    SetWindowPos(first, HWND_TOP, 123, 45, 0, 0, SWP_NOSIZE);
    SavePlacement(first, L"Tallix");
    EXPECT_EQ(Stored(kValueWindowState), 0);
    EXPECT_EQ(Stored(kValueLeft), 123);
    EXPECT_EQ(Stored(kValueTop), 45);
    // Without a sizing border the size is neither written nor read.
    EXPECT_EQ(Stored(kValueWidth), kUnset);
    EXPECT_EQ(Stored(kValueHeight), kUnset);

    HWND second = MakeWindow();
    RestorePlacement(second, L"Tallix");
    const RECT r = WindowRect(second);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 45);
}

TEST_F(WindowPlacementTest, StoredPositionOffTheScreenIsPulledBack) {
    // The expected numbers below assume a work area that starts at 0, 0. A taskbar docked at the
    // left or top breaks that, so the test stops here instead of reporting misleading positions.
    ASSERT_EQ(workArea_.left, 0);
    ASSERT_EQ(workArea_.top, 0);
    struct Case {
        const char* name;
        std::int32_t left, top;
        LONG expectedLeft, expectedTop;
    } const cases[] = {
        {"left of the screen", -50, 10, 0, 10},
        {"past the right and bottom", 100000, 100000, workArea_.right - 600, workArea_.bottom - 500},
    };
    // Each axis is corrected on its own: -50 becomes 0 while the valid 10 beside it stays. With a
    // right edge of 1920, 100000 becomes 1320, so the whole window fits, and its width stays 600.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(kValueLeft, c.left);
        Store(kValueTop, c.top);
        HWND w = MakeWindow();
        RestorePlacement(w, L"Tallix");
        const RECT r = WindowRect(w);
        EXPECT_EQ(r.left, c.expectedLeft);
        EXPECT_EQ(r.top, c.expectedTop);
        EXPECT_EQ(r.right - r.left, 600);
    }
}

TEST_F(WindowPlacementTest, MinimisedOrMaximisedKeepsTheLastNormalPosition) {
    struct Case {
        int show;
        std::int32_t state;
    } const cases[] = {{SW_MINIMIZE, 1}, {SW_MAXIMIZE, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The window itself is created at 0, 0, so 77 and 66 can only still be there afterwards if
        // saving left the stored position alone. A save that wrote the minimised or maximised
        // rectangle would replace them.
        Store(kValueLeft, 77);
        Store(kValueTop, 66);
        HWND w = MakeWindow(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
        ShowWindow(w, c.show);
        SavePlacement(w, L"Tallix");
        EXPECT_EQ(Stored(kValueWindowState), c.state);
        EXPECT_EQ(Stored(kValueLeft), 77);
        EXPECT_EQ(Stored(kValueTop), 66);
    }
}

TEST_F(WindowPlacementTest, ASizingBorderStoresTheSizeButRestoreKeepsIt) {
    // WS_THICKFRAME is the sizing border, the style that makes SavePlacement write the size as
    // well.
    HWND w = MakeWindow(WS_THICKFRAME, 400, 300);
    SetWindowPos(w, HWND_TOP, 20, 30, 0, 0, SWP_NOSIZE);
    SavePlacement(w, L"Tallix");
    EXPECT_EQ(Stored(kValueWidth), 400);
    EXPECT_EQ(Stored(kValueHeight), 300);

    // 800 differs from the 400 the new window is created with, so a restore that applied the
    // stored width would show up. The check for left 20 proves that the position was still taken
    // from the store.
    Store(kValueWidth, 800);
    HWND again = MakeWindow(WS_THICKFRAME, 400, 300);
    RestorePlacement(again, L"Tallix");
    const RECT r = WindowRect(again);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right - r.left, 400);
}

TEST_F(WindowPlacementTest, TheProgramReopensWhereItWasLeft) {
    {
        TallixProcess tallix;
        ASSERT_TRUE(tallix.Start());
        HWND dialog = tallix.WaitForMainDialog();
        ASSERT_NE(dialog, nullptr);
        // The program's dialog has a size of its own, so the expected centre is worked out from
        // its measured rectangle.
        const RECT first = WindowRect(dialog);
        const LONG width = first.right - first.left;
        const LONG height = first.bottom - first.top;
        EXPECT_EQ(first.left, (workArea_.right - width) / 2);
        EXPECT_EQ(first.top, (workArea_.bottom - height) / 2);
        // The call returns after the dialog's thread has handled the move, so the cancel posted
        // next finds the window already at 31, 41.
        SetWindowPos(dialog, HWND_TOP, 31, 41, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        PostCommand(dialog, IDCANCEL);
        DWORD exitCode = 0;
        // Waiting for the process to end comes before the registry checks, so whatever it writes
        // while closing is there to read. The expected exit code 2 is the value of IDCANCEL.
        ASSERT_TRUE(tallix.WaitForExit(exitCode));
        EXPECT_EQ(exitCode, 2u);
    }
    EXPECT_EQ(Stored(kValueWindowState), 0);
    EXPECT_EQ(Stored(kValueLeft), 31);
    EXPECT_EQ(Stored(kValueTop), 41);

    // A fresh process shares no memory with the first, so 31 and 41 can reach it only through what
    // was stored.
    TallixProcess tallix;
    ASSERT_TRUE(tallix.Start());
    HWND dialog = tallix.WaitForMainDialog();
    ASSERT_NE(dialog, nullptr);
    const RECT again = WindowRect(dialog);
    EXPECT_EQ(again.left, 31);
    EXPECT_EQ(again.top, 41);
    PostCommand(dialog, IDCANCEL);
    DWORD exitCode = 0;
    EXPECT_TRUE(tallix.WaitForExit(exitCode));
}

}  // namespace
