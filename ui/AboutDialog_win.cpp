/*
 * Shows a modal About box with the program's name and version, its legal notice, terms, and a link
 * to the home page. WM_INITDIALOG fills the texts and makes two fonts, which stay in globals
 * together with the DPI they were made for. A DPI change replaces them, and WM_NCDESTROY frees
 * them. The link is an ordinary control made to look and act like one in three places: LinkProc
 * sets the cursor, WM_CTLCOLORSTATIC the colour, and WM_COMMAND opens the page.
 */
#include "ui/AboutDialog_win.h"

#include <shellapi.h>

#include <string>
#include <utility>

#include "base/ScopedHandle_win.h"
#include "base/Strings_win.h"
#include "ui/HomePage.h"
#include "res/resource.h"
#include "ui/Dpi_win.h"
#include "ui/VersionInfo_win.h"

namespace {

inline constexpr std::size_t kAboutLineCapacity = 50;
inline constexpr COLORREF kLinkColour = 0xFF0000;  // pure blue

// Held from WM_INITDIALOG to WM_NCDESTROY; only one About box is open at a time.
GdiObject g_titleFont;
GdiObject g_linkFont;
UINT g_fontDpi = kDefaultDpi;  // the DPI both fonts were made for
// The link control's procedure from before LinkProc took its place; LinkProc hands on to it what
// it does not handle itself.
WNDPROC g_previousLinkProc = nullptr;

// A bold 10-point font at the dialog's DPI.
HGDIOBJ MakeTitleFont(UINT dpi) {
    LOGFONTW description{};
    // A negative height asks for the height of the characters without the internal leading. At 96
    // DPI 10 points give 10 * 96 / 72, rounded to 13; at 144 DPI they give 20.
    description.lfHeight = -MulDiv(10, static_cast<int>(dpi), 72);
    description.lfWeight = FW_BOLD;
    CopyTextCut(description.lfFaceName, LF_FACESIZE, L"MS Sans Serif");
    return CreateFontIndirectW(&description);
}

// The link control's font underlined, its height taken from `fromDpi` to `toDpi`.
HGDIOBJ MakeLinkFont(HWND link, UINT fromDpi, UINT toDpi) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(link, WM_GETFONT, 0, 0));
    // WM_GETFONT answers null for a control that draws with the system font, so that font is
    // described instead.
    if (!font) font = GetStockObject(SYSTEM_FONT);
    LOGFONTW description{};
    if (!GetObjectW(font, sizeof description, &description)) return nullptr;
    description.lfUnderline = TRUE;
    // A height of -12 made for 96 DPI becomes -18 at 144. When the box is first filled both values
    // are equal and the size stays as it is.
    description.lfHeight = MulDiv(description.lfHeight, static_cast<int>(toDpi), static_cast<int>(fromDpi));
    description.lfWidth = MulDiv(description.lfWidth, static_cast<int>(toDpi), static_cast<int>(fromDpi));
    return CreateFontIndirectW(&description);
}

// Both fonts are ours, so the dialog manager must not replace them with the
// dialog's font when the DPI changes; they are made again here instead.
void OnDpiChanged(HWND dialog, UINT dpi, LPARAM suggested) {
    HWND title = GetDlgItem(dialog, IDC_ABOUT_TITLE);
    HWND link = GetDlgItem(dialog, IDC_ABOUT_LINK);
    // The old fonts must outlive this step: MakeLinkFont reads the current link font through the
    // control, and the controls draw with the old ones until WM_SETFONT. Only then do the globals
    // take over the new ones. g_fontDpi changes last because it is the scale the old link font is
    // converted from.
    GdiObject titleFont(MakeTitleFont(dpi));
    GdiObject linkFont(MakeLinkFont(link, g_fontDpi, dpi));
    SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont.Get()), TRUE);
    SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont.Get()), TRUE);
    g_titleFont = std::move(titleFont);
    g_linkFont = std::move(linkFont);
    g_fontDpi = dpi;
    MoveToSuggestedRect(dialog, suggested);
}

LRESULT CALLBACK LinkProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        // TRUE ends the handling of the message; passed on, it would let the default handling set
        // the cursor again.
        return TRUE;
    }
    return CallWindowProcW(g_previousLinkProc, link, message, wParam, lParam);
}

void FillAboutDialog(HWND dialog) {
    HWND link = GetDlgItem(dialog, IDC_ABOUT_LINK);
    g_fontDpi = DpiForWindow(dialog);
    g_titleFont.Reset(MakeTitleFont(g_fontDpi));
    // This has to run before the link receives g_linkFont below, because the description is copied
    // from the font the control has from the dialog.
    g_linkFont.Reset(MakeLinkFont(link, g_fontDpi, g_fontDpi));
    KeepOwnFontOnDpiChange(GetDlgItem(dialog, IDC_ABOUT_TITLE));
    KeepOwnFontOnDpiChange(link);

    const PathText module = ModuleFilePath(ModuleInstance());
    FixedText<kAboutLineCapacity> name;
    LoadText(IDS_CLASS_NAME, name);
    // A title too long for its line is shown cut, which is all the line can hold.
    FixedText<kAboutLineCapacity> title;
    if (!title.Format(L"%s %s", name.Data(), ReadVersionText(module.Data()).Data())) title.SealAfterWrite();
    SetDlgItemTextW(dialog, IDC_ABOUT_TITLE, title.Data());
    SendDlgItemMessageW(dialog, IDC_ABOUT_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(g_titleFont.Get()), FALSE);

    FixedText<kAboutLineCapacity> notice;
    notice.AssignCut(ReadLegalNotice(module.Data()).View());
    SetDlgItemTextW(dialog, IDC_ABOUT_NOTICE, notice.Data());

    PathText terms;
    LoadText(IDS_ABOUT_TERMS, terms);
    SetDlgItemTextW(dialog, IDC_ABOUT_TERMS, terms.Data());

    const std::wstring info =
        LoadFilledText(IDS_ABOUT_INFO_FORMAT, {LoadStringText(IDS_ABOUT_FREE), LoadStringText(IDS_ABOUT_PLATFORMS)});
    SetDlgItemTextW(dialog, IDC_ABOUT_INFO, info.c_str());

    // The WM_SETFONT and the text set below already pass through LinkProc, so the previous
    // procedure must be stored before they are sent.
    g_previousLinkProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LinkProc)));
    SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(g_linkFont.Get()), TRUE);
    SetWindowTextW(link, kHomePageAddress);
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            FillAboutDialog(dialog);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                case IDCANCEL:
                    // The button id becomes the result of ShowAboutDialog. Esc and the close
                    // button arrive here as IDCANCEL.
                    EndDialog(dialog, LOWORD(wParam));
                    return TRUE;
                case IDC_ABOUT_LINK:
                    if (HIWORD(wParam) == STN_CLICKED)
                        ShellExecuteW(nullptr, L"open", kHomePageAddress, nullptr, nullptr, SW_SHOWNORMAL);
                    return FALSE;
            }
            return FALSE;
        case WM_CTLCOLORSTATIC:
            // The message comes for the other static controls too; FALSE leaves them their default
            // colours.
            if (reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, IDC_ABOUT_LINK)) return FALSE;
            SetTextColor(reinterpret_cast<HDC>(wParam), kLinkColour);
            // The background behind the letters must match the returned brush, or the text would
            // stand in a box of another colour. The brush belongs to the system and is not to be
            // deleted.
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_DPICHANGED:
            OnDpiChanged(dialog, HIWORD(wParam), lParam);
            return FALSE;  // the dialog manager then rescales the controls
        case WM_NCDESTROY:
            // The child controls are already destroyed when this message arrives, so nothing draws
            // with the fonts any more.
            g_titleFont.Reset();
            g_linkFont.Reset();
            return FALSE;
    }
    return FALSE;
}

}  // namespace

// Returns after EndDialog, with IDOK or IDCANCEL, or with -1 when the box could not be created.
INT_PTR ShowAboutDialog(HWND owner) {
    return DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_ABOUT), owner, AboutDialogProc, 0);
}
