#include <gtest/gtest.h>

#include <string>

#include "ui/HomePage.h"
#include "res/Version.h"
#include "res/resource.h"
#include "tests/support/TallixProcess_win.h"

namespace {

bool WaitUntilGone(HWND window, DWORD timeoutMs = 10000) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (IsWindow(window)) {
        if (GetTickCount64() > deadline) return false;
        Sleep(20);
    }
    return true;
}

struct LanguageCase {
    LANGID language;
    const wchar_t* notice;
    const wchar_t* terms;
    const wchar_t* info;
};

const LanguageCase kLanguages[] = {
    {LANG_ENGLISH, L"" TALLIX_COPYRIGHT_EN, L"License: freeware",
     L"\nIt can be used and distributed freely.\n\nThis program is designed to run on:\n\n"
     L"- Windows 7 / 8.x / 10\n- Windows Server 2012 / 2016 / 2019\n"},
    {LANG_GERMAN, L"" TALLIX_COPYRIGHT_DE, L"Lizenz: Freeware",
     L"\nEs kann frei benutzt und weitergegeben werden.\n\nDieses Programm wurde entwickelt f\u00fcr die\n"
     L"Ausf\u00fchrung unter:\n\n- Windows 7 / 8.x / 10\n- Windows Server 2012 / 2016 / 2019\n"},
};

// Opens the About box from the main dialog's menu and checks every text.
HWND OpenAndCheckAbout(const TallixProcess& tallix, HWND mainDialog, const LanguageCase& language) {
    PostCommand(mainDialog, IDM_ABOUT);
    HWND about = tallix.WaitForWindow(L"Info");
    if (!about) return nullptr;
    EXPECT_EQ(ControlText(about, IDC_ABOUT_TITLE), L"Tallix " TALLIX_VERSION_TEXT);
    EXPECT_EQ(ControlText(about, IDC_ABOUT_NOTICE), language.notice);
    EXPECT_EQ(ControlText(about, IDC_ABOUT_LINK), kHomePageAddress);
    EXPECT_EQ(ControlText(about, IDC_ABOUT_TERMS), language.terms);
    EXPECT_EQ(ControlText(about, IDC_ABOUT_INFO), language.info);
    return about;
}

// The cursor the About box's thread sets for the mouse over a control.
HCURSOR CursorOver(HWND about, int id) {
    HWND control = GetDlgItem(about, id);
    SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    CURSORINFO info{};
    info.cbSize = sizeof info;
    GetCursorInfo(&info);
    return info.hCursor;
}

// The cursor is the whole screen's: a mouse move the system makes up
// meanwhile (a window shown under the pointer) may set another one for a
// moment, so the control is asked again for a while.
bool CursorComes(HWND about, int id, HCURSOR other, bool same) {
    for (int tries = 0; tries < 50; ++tries) {
        if ((CursorOver(about, id) == other) == same) return true;
        Sleep(20);
    }
    return false;
}

// Under Wine a started program keeps the UI language of the test program's
// own environment, so each language has a run of its own (see CMakeLists.txt).
const LanguageCase* CurrentLanguage() {
    for (const LanguageCase& language : kLanguages)
        if (language.language == PRIMARYLANGID(GetUserDefaultUILanguage())) return &language;
    return &kLanguages[0];
}

TEST(AboutDialogTest, ShowsNameVersionNoticeLinkAndTermsAndOpensTwice) {
    const LanguageCase& language = *CurrentLanguage();
    TallixProcess tallix;
    ASSERT_TRUE(tallix.Start());
    HWND mainDialog = tallix.WaitForMainDialog();
    ASSERT_NE(mainDialog, nullptr);

    // OK closes the first opening, Escape's command the second.
    for (int closeWith : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(closeWith);
        HWND about = OpenAndCheckAbout(tallix, mainDialog, language);
        ASSERT_NE(about, nullptr);
        // Cursor handles are the other process's own, so only the change is
        // seen: the link sets another cursor than the arrow of the texts.
        const HCURSOR overText = CursorOver(about, IDC_ABOUT_TERMS);
        EXPECT_TRUE(CursorComes(about, IDC_ABOUT_LINK, overText, false));
        EXPECT_TRUE(CursorComes(about, IDC_ABOUT_NOTICE, overText, true));
        PostCommand(about, closeWith);
        EXPECT_TRUE(WaitUntilGone(about));
    }

    PostCommand(mainDialog, IDCANCEL);
    DWORD exitCode = 0;
    ASSERT_TRUE(tallix.WaitForExit(exitCode));
    EXPECT_EQ(exitCode, 2u);
}

}  // namespace
