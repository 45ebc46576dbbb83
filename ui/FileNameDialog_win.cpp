/*
 * Fills one OPENFILENAMEW for both purposes and runs the matching system dialog; cancelling and a
 * failure of the dialog both come back as no path.
 */
#include "ui/FileNameDialog_win.h"

#include <commdlg.h>

#include <iterator>

#include "base/Strings_win.h"
#include "base/Text.h"

std::optional<std::wstring> AskFileName(HWND owner, UINT filterText, const wchar_t* extension, FileNameFor purpose,
                                        std::wstring_view suggested) {
    const bool save = purpose == FileNameFor::save;
    wchar_t path[32768] = L"";
    // The buffer serves both ways: it goes in holding the suggestion and comes back holding the
    // chosen path.
    CopyTextCut(path, std::size(path), suggested);
    const std::wstring filter = LoadFilterText(filterText);
    OPENFILENAMEW ask{};
    ask.lStructSize = sizeof ask;
    ask.hwndOwner = owner;
    ask.lpstrFilter = filter.c_str();
    ask.lpstrFile = path;
    ask.nMaxFile = static_cast<DWORD>(std::size(path));
    ask.lpstrDefExt = extension;
    ask.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER |
                (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    if (!(save ? GetSaveFileNameW(&ask) : GetOpenFileNameW(&ask))) return std::nullopt;
    return std::wstring(path);
}
