// The DPI layer over both paths: the calls Wine's user32 and comctl32 have,
// and none of them, as on Windows before 10.

#include "ui/Dpi_win.h"

#include <gtest/gtest.h>

#include <memory>

#include "res/resource.h"
#include "tests/support/TallixProcess_win.h"

namespace {

// Checks the DPI helpers twice, once with the table of function pointers that PlatformDpiCalls
// fills and once with this empty one, whose null entries force the fallback code. Most tests loop
// over both tables through kPaths, so a failure trace names the path that broke. Where a result
// depends on the machine, the expected value is asked of Windows itself instead of being written
// down, so the tests hold at another screen DPI. Real but hidden windows and the icons in the
// program's own file serve as subjects.
const DpiCalls kNoCalls{};

struct Path {
    const char* name;
    const DpiCalls* calls;
};
// Taking the address runs the look-up during static initialization, before the first test starts.
// The table must outlive the tests, as only its address is kept.
const Path kPaths[] = {{"looked up", &PlatformDpiCalls()}, {"fallback", &kNoCalls}};

// Lets a unique_ptr own a window handle, so a test that stops at a failed ASSERT still destroys
// its window. DestroyWindow works only on the thread that created the window.
struct DestroyWindowDeleter {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using Window = std::unique_ptr<std::remove_pointer_t<HWND>, DestroyWindowDeleter>;

// The style lacks WS_VISIBLE, so nothing appears on screen. The 200 by 100 is the outer size,
// frame included.
Window MakeWindow() {
    return Window(CreateWindowExW(0, L"STATIC", L"dpi", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr, nullptr, nullptr));
}

struct FreeModule {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};

// The icons of the real program, read as resources only.
HMODULE TallixResources() {
    // Loaded at the first call and kept until the process ends. A failed load is kept too, as
    // null, which the icon test asserts against before it asks for an icon.
    static std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeModule> module(
        LoadLibraryExW(TallixProcess::ExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    return module.get();
}

// Gives {0, 0} on failure, which matches none of the sizes asked for. GetIconInfo hands out copies
// of the bitmaps, and the caller must delete both or leak GDI objects.
SIZE IconSize(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return {0, 0};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    // A monochrome icon stacks its AND and XOR masks in one bitmap.
    return {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

// Each call is the library's own export, or null where the library has none
// (Wine 8 lacks SetDialogControlDpiChangeBehavior, so that one always takes
// the fallback here).
TEST(Dpi, LookUpFindsWhatTheLibrariesExport) {
    const DpiCalls& calls = PlatformDpiCalls();
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // GetModuleHandleW finds only modules that are already loaded and adds no reference, so there
    // is nothing to free.
    const HMODULE comctl32 = GetModuleHandleW(L"comctl32.dll");
    ASSERT_NE(comctl32, nullptr) << "loaded by the look-up";
    struct Case {
        const char* name;
        HMODULE module;
        const void* found;
    } const cases[] = {
        {"GetDpiForWindow", user32, reinterpret_cast<const void*>(calls.getDpiForWindow)},
        {"AdjustWindowRectExForDpi", user32, reinterpret_cast<const void*>(calls.adjustWindowRectExForDpi)},
        {"SetDialogControlDpiChangeBehavior", user32, reinterpret_cast<const void*>(calls.setDialogControlDpiChangeBehavior)},
        {"LoadIconWithScaleDown", comctl32, reinterpret_cast<const void*>(calls.loadIconWithScaleDown)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Null on both sides counts as equal, so an export the library lacks passes here.
        EXPECT_EQ(c.found, reinterpret_cast<const void*>(GetProcAddress(c.module, c.name)));
    }
    // Wine has these, so the looked-up path is the one the tests below take.
    EXPECT_NE(calls.getDpiForWindow, nullptr);
    EXPECT_NE(calls.adjustWindowRectExForDpi, nullptr);
    EXPECT_NE(calls.loadIconWithScaleDown, nullptr);
}

TEST(Dpi, SystemDpiIsTheScreensVerticalResolution) {
    const HDC screen = GetDC(nullptr);
    const int expected = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(SystemDpi(), static_cast<UINT>(expected));
}

TEST(Dpi, WindowDpiOnBothPaths) {
    Window window = MakeWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(DpiForWindow(window.get(), kNoCalls), SystemDpi());
    const DpiCalls& calls = PlatformDpiCalls();
    // Compared with the raw call only where it exists, since calling through a null pointer would
    // crash.
    if (calls.getDpiForWindow) {
        EXPECT_EQ(DpiForWindow(window.get(), calls), calls.getDpiForWindow(window.get()));
    }
    // A window that is gone has no DPI of its own.
    const HWND gone = window.get();
    // The raw handle is copied first because reset leaves the unique_ptr empty. GetDpiForWindow
    // answers 0 for a dead window, and the helper must turn that into the system DPI.
    window.reset();
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.name);
        EXPECT_EQ(DpiForWindow(gone, *path.calls), SystemDpi());
    }
}

// The scale is pixels * dpi / 96. So 15 at 120 is 18.75 and gives 19, and 15 at 144 is exactly
// 22.5 and goes up to 23.
TEST(Dpi, ScaleForDpiRoundsToTheNearestPixel) {
    struct Case {
        int pixels;
        UINT dpi;
        int expected;
    } const cases[] = {
        {15, 96, 15}, {15, 120, 19}, {15, 144, 23}, {15, 192, 30}, {16, 144, 24}, {16, 192, 32}, {16, 288, 48}, {0, 192, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels << " at " << c.dpi);
        EXPECT_EQ(ScaleForDpi(c.pixels, c.dpi), c.expected);
    }
}

// The arrow icons hold 16 and 32 pixel images; every size in between and
// beyond must come back at exactly the size asked for.
TEST(Dpi, IconsComeAtTheSizeAskedFor) {
    ASSERT_NE(TallixResources(), nullptr);
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.name);
        // These are 15 pixels at 96, 120, 144, 192 and 288 DPI. None equals a stored image size,
        // so each has to be scaled: 15 lies below the smallest image and 45 above the largest.
        for (int size : {15, 19, 23, 30, 45}) {
            SCOPED_TRACE(size);
            const Icon icon = LoadIconForSize(TallixResources(), IDI_ARROW_DOWN, size, *path.calls);
            ASSERT_TRUE(icon);
            const SIZE actual = IconSize(icon.Get());
            EXPECT_EQ(actual.cx, size);
            EXPECT_EQ(actual.cy, size);
        }
        EXPECT_FALSE(LoadIconForSize(TallixResources(), 9999, 16, *path.calls)) << "no such icon";
    }
}

TEST(Dpi, WindowFrameForADpi) {
    constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_POPUP;
    // The plain call measures the frame at the system DPI, which makes it the reference for both
    // paths at that DPI.
    RECT system{0, 0, 300, 200};
    ASSERT_TRUE(AdjustWindowRectEx(&system, kStyle, FALSE, 0));
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.name);
        RECT rect{0, 0, 300, 200};
        ASSERT_TRUE(AdjustWindowRectForDpi(rect, kStyle, false, 0, SystemDpi(), *path.calls));
        EXPECT_EQ(rect.left, system.left);
        EXPECT_EQ(rect.top, system.top);
        EXPECT_EQ(rect.right, system.right);
        EXPECT_EQ(rect.bottom, system.bottom);
    }
    RECT doubled{0, 0, 300, 200};
    ASSERT_TRUE(AdjustWindowRectForDpi(doubled, kStyle, false, 0, 2 * SystemDpi()));
    // The frame grows upwards from a client top of 0, so top is negative and a taller caption
    // makes it smaller.
    EXPECT_LT(doubled.top, system.top) << "a taller caption at twice the DPI";
}

TEST(Dpi, DialogControlSettingsNeedThePlatformCall) {
    Window window = MakeWindow();
    ASSERT_TRUE(window);
    // There is no substitute for this call, so without it the helpers report false and change
    // nothing they could vouch for.
    EXPECT_FALSE(KeepOwnFontOnDpiChange(window.get(), kNoCalls));
    EXPECT_FALSE(KeepOwnPlaceOnDpiChange(window.get(), kNoCalls));
    if (PlatformDpiCalls().setDialogControlDpiChangeBehavior) {
        EXPECT_TRUE(KeepOwnFontOnDpiChange(window.get()));
        EXPECT_TRUE(KeepOwnPlaceOnDpiChange(window.get()));
    }
}

TEST(Dpi, MovesToTheSuggestedRectangle) {
    Window window = MakeWindow();
    ASSERT_TRUE(window);
    // Differs from the window's start at 10, 10 with 200 by 100 in both place and size, so a move
    // without a resize would fail, and the reverse too.
    RECT suggested{40, 30, 440, 330};
    MoveToSuggestedRect(window.get(), reinterpret_cast<LPARAM>(&suggested));
    RECT actual{};
    GetWindowRect(window.get(), &actual);
    EXPECT_EQ(actual.left, 40);
    EXPECT_EQ(actual.top, 30);
    EXPECT_EQ(actual.right - actual.left, 400);
    EXPECT_EQ(actual.bottom - actual.top, 300);
}

}  // namespace
