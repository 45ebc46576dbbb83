// The running main dialog told that its DPI changed, as Windows does when the
// window moves to a monitor of another DPI. Wine never sends WM_DPICHANGED on
// its own, so the test sends it.

#include <gtest/gtest.h>

#include "base/ScopedHandle_win.h"
#include "res/resource.h"
#include "tests/ui/UiDriver_win.h"

namespace {

RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT ClientOnScreen(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// WM_DPICHANGED carries a pointer to the suggested rectangle, which the
// receiver reads in its own memory; so the rectangle is written there.
class RemoteRect {
public:
    explicit RemoteRect(DWORD processId)
        : process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId)) {
        if (process_) memory_ = VirtualAllocEx(process_.Get(), nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteRect() {
        if (memory_) VirtualFreeEx(process_.Get(), memory_, 0, MEM_RELEASE);
    }
    RemoteRect(const RemoteRect&) = delete;
    RemoteRect& operator=(const RemoteRect&) = delete;

    bool SendDpiChange(HWND window, UINT dpi, const RECT& suggested) const {
        if (!memory_ || !WriteProcessMemory(process_.Get(), memory_, &suggested, sizeof suggested, nullptr)) return false;
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(memory_), SMTO_NORMAL,
                                   10000, &result) != 0;
    }

private:
    KernelHandle process_;
    void* memory_ = nullptr;
};

TEST(DpiChange, TheMainDialogTakesTheSuggestedRectangleAndRefitsItsBrowseButtons) {
    StoredSettings settings;
    TallixProcess tallix;
    ASSERT_TRUE(tallix.Start());
    HWND dialog = tallix.WaitForMainDialog();
    ASSERT_NE(dialog, nullptr);
    const RECT start = WindowRect(dialog);
    const RemoteRect remote(tallix.ProcessId());

    struct Case {
        UINT dpi;
        int scale;  // of the button widths at the start, in halves
    } const cases[] = {{192, 4}, {96, 2}, {144, 3}};
    const int startWidth = Width(WindowRect(GetDlgItem(dialog, IDC_BROWSE_SOURCE)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const RECT suggested{20, 30, 20 + Width(start) * c.scale / 2, 30 + Height(start) * c.scale / 2};
        ASSERT_TRUE(remote.SendDpiChange(dialog, c.dpi, suggested));
        const RECT now = WindowRect(dialog);
        EXPECT_EQ(now.left, suggested.left);
        EXPECT_EQ(now.top, suggested.top);
        EXPECT_EQ(Width(now), Width(suggested));
        EXPECT_EQ(Height(now), Height(suggested));
        for (const auto& [editId, buttonId] : {std::pair{IDC_SOURCE_PATH, IDC_BROWSE_SOURCE}, std::pair{IDC_TARGET_PATH, IDC_BROWSE_TARGET}}) {
            SCOPED_TRACE(buttonId);
            const RECT button = WindowRect(GetDlgItem(dialog, buttonId));
            const RECT client = ClientOnScreen(GetDlgItem(dialog, editId));
            EXPECT_NEAR(Width(button), startWidth * c.scale / 2, 1);
            // Still inside the edit's frame, at its right end, and the text stops where it begins.
            EXPECT_EQ(button.left, client.right);
            EXPECT_EQ(button.top, client.top);
            EXPECT_EQ(button.bottom, client.bottom);
        }
    }
    PostCommand(dialog, IDCANCEL);
    DWORD exitCode = 0;
    EXPECT_TRUE(tallix.WaitForExit(exitCode));
    EXPECT_EQ(exitCode, 2u);
}

}  // namespace
