// The "..." buttons inside the path fields and the folder picker they open,
// in the real Tallix.exe under Wine.

#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

LRESULT HitTest(HWND window, POINT screen) {
    return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
}

struct PickerSearch {
    DWORD processId;
    HWND except;
    HWND found = nullptr;
};

// The picker: a visible dialog of the process other than the main dialog.
HWND WaitForPicker(DWORD processId, HWND mainDialog) {
    PickerSearch search{processId, mainDialog};
    WaitUntil([&] {
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<PickerSearch*>(param);
                DWORD pid = 0;
                GetWindowThreadProcessId(window, &pid);
                wchar_t cls[16] = {};
                GetClassNameW(window, cls, 16);
                if (pid != s->processId || window == s->except || !IsWindowVisible(window) || std::wstring_view(cls) != L"#32770")
                    return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

std::vector<std::wstring> ChildTexts(HWND window) {
    std::vector<std::wstring> texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<std::wstring>*>(param)->push_back(WindowText(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

class PathFieldTest : public testing::Test {
protected:
    ScratchFolder scratch;
    StoredSettings settings;
    RunningTallix tallix;
};

TEST_F(PathFieldTest, ButtonsSitInsideTheFieldsAndTakeTheirClicks) {
    settings.SetSelection(scratch.Path(), scratch.Path());
    ASSERT_TRUE(tallix.Start());
    // The first tab stop of the dialog holds the focus when it opens.
    EXPECT_EQ(FocusedWindow(tallix.main), GetDlgItem(tallix.main, IDC_SOURCE_PATH));

    struct Row {
        const char* name;
        int edit;
        int button;
    };
    const Row rows[] = {{"source", IDC_SOURCE_PATH, IDC_BROWSE_SOURCE}, {"target", IDC_TARGET_PATH, IDC_BROWSE_TARGET}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND edit = GetDlgItem(tallix.main, row.edit);
        HWND button = GetDlgItem(tallix.main, row.button);
        RECT frame{}, buttonRect{};
        GetWindowRect(edit, &frame);
        GetWindowRect(button, &buttonRect);
        const RECT client = ClientRectOnScreen(edit);
        // The text area ends where the button begins, inside the frame.
        EXPECT_EQ(buttonRect.left, client.right);
        EXPECT_EQ(buttonRect.top, client.top);
        EXPECT_EQ(buttonRect.bottom, client.bottom);
        EXPECT_LE(buttonRect.right, frame.right);
        EXPECT_GT(buttonRect.right - buttonRect.left, 0);

        EXPECT_EQ(HitTest(edit, Centre(buttonRect)), HTTRANSPARENT);
        EXPECT_EQ(HitTest(edit, Centre(client)), HTCLIENT);
        EXPECT_EQ(GetNextDlgTabItem(tallix.main, edit, FALSE), button);
    }
    EXPECT_EQ(tallix.Exit(), 105u);
}

// The edits redraw their frames when the focus comes or goes, and each
// button lies inside its edit's frame: after every move of the focus the
// screen must still show the button as it draws itself.
TEST_F(PathFieldTest, ButtonsStayDrawnWhileTheFocusMoves) {
    settings.SetSelection(scratch.Path(), scratch.Path());
    ASSERT_TRUE(tallix.Start());
    const HWND buttons[] = {GetDlgItem(tallix.main, IDC_BROWSE_SOURCE), GetDlgItem(tallix.main, IDC_BROWSE_TARGET)};
    std::vector<ScreenPixels> drawn;
    for (HWND button : buttons) {
        RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        drawn.push_back(SettledCapture(WindowRectOnScreen(button)));
        // A face, an edge and the dots: never a single colour.
        ASSERT_FALSE(drawn.back().pixels.empty());
        EXPECT_NE(std::count(drawn.back().pixels.begin(), drawn.back().pixels.end(), drawn.back().pixels.front()),
                  static_cast<std::ptrdiff_t>(drawn.back().pixels.size()));
    }

    struct Row {
        const char* name;
        int focus;
    };
    const Row rows[] = {
        {"into the target field", IDC_TARGET_PATH}, {"out to the filter", IDC_FILTER},
        {"into the source field", IDC_SOURCE_PATH}, {"out to the begin text", IDC_BEGIN_TEXT},
        {"into the source field again", IDC_SOURCE_PATH}, {"to the target field", IDC_TARGET_PATH},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FocusControl(tallix.main, GetDlgItem(tallix.main, row.focus));
        ASSERT_EQ(FocusedWindow(tallix.main), GetDlgItem(tallix.main, row.focus));
        for (std::size_t i = 0; i < std::size(buttons); ++i) {
            SCOPED_TRACE(i == 0 ? "source button" : "target button");
            EXPECT_TRUE(SettledCapture(WindowRectOnScreen(buttons[i])) == drawn[i]);
        }
    }
    EXPECT_EQ(tallix.Exit(), 105u);
}

TEST_F(PathFieldTest, PickerKeepsTheStoredFolderUnlessAnotherIsPicked) {
    scratch.MakeDir(L"photos");
    scratch.WriteFile(L"photos\\a.jpg");
    settings.SetSelection(scratch.Sub(L"photos"), scratch.Path());
    ASSERT_TRUE(tallix.Start());

    struct Row {
        const char* name;
        int answer;
    };
    const Row rows[] = {{"cancelled", IDCANCEL}, {"confirmed", IDOK}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PostClick(tallix.main, IDC_BROWSE_SOURCE);
        HWND picker = WaitForPicker(tallix.process.ProcessId(), tallix.main);
        ASSERT_NE(picker, nullptr);
        const std::vector<std::wstring> texts = ChildTexts(picker);
        EXPECT_NE(std::find(texts.begin(), texts.end(), L"Please select a directory:"), texts.end());
        // Wine's picker applies the initial selection only some of the time
        // (its drive tree is still being filled), so the edit box naming the
        // stored folder is not asserted; what comes back is.
        PostClick(picker, row.answer);
        ASSERT_TRUE(WaitForWindowGone(picker));
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(tallix.main) != FALSE; }));
        EXPECT_EQ(ControlText(tallix.main, IDC_SOURCE_PATH), scratch.Sub(L"photos"));
        EXPECT_EQ(ControlText(tallix.main, IDC_FOUND_COUNT), L"1");
    }
    EXPECT_EQ(tallix.Exit(), 105u);
}

// F4 and Alt+Down in a path field open that field's picker, as a click on
// its button does; a picked folder lands in that field.
TEST_F(PathFieldTest, F4AndAltDownOpenThePicker) {
    scratch.MakeDir(L"photos");
    settings.SetSelection(scratch.Sub(L"photos"), scratch.Path());
    ASSERT_TRUE(tallix.Start());

    struct Row {
        const char* name;
        int field;
        UINT message;
        WPARAM key;
        LPARAM flags;
    };
    constexpr LPARAM kAltHeld = LPARAM{1} << 29;
    const Row rows[] = {
        {"F4 in the source", IDC_SOURCE_PATH, WM_KEYDOWN, VK_F4, 1},
        {"Alt+Down in the source", IDC_SOURCE_PATH, WM_SYSKEYDOWN, VK_DOWN, 1 | kAltHeld},
        {"F4 in the target", IDC_TARGET_PATH, WM_KEYDOWN, VK_F4, 1},
        {"Alt+Down in the target", IDC_TARGET_PATH, WM_SYSKEYDOWN, VK_DOWN, 1 | kAltHeld},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND field = GetDlgItem(tallix.main, row.field);
        SendMessageW(tallix.main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
        PostMessageW(field, row.message, row.key, row.flags);
        HWND picker = WaitForPicker(tallix.process.ProcessId(), tallix.main);
        ASSERT_NE(picker, nullptr);
        EXPECT_FALSE(IsWindowEnabled(tallix.main));
        PostClick(picker, IDCANCEL);
        ASSERT_TRUE(WaitForWindowGone(picker));
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(tallix.main) != FALSE; }));
    }
    // The cancelled pickers left both fields as they were.
    EXPECT_EQ(ControlText(tallix.main, IDC_SOURCE_PATH), scratch.Sub(L"photos"));
    EXPECT_EQ(ControlText(tallix.main, IDC_TARGET_PATH), scratch.Path());
    EXPECT_EQ(tallix.Exit(), 105u);
}

}  // namespace
