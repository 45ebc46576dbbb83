/*
 * Lets the user pick a directory in the shell's folder browser, with the one passed in as the
 * start and the fallback. BrowseForDirectory copies that start value, readies COM on the thread
 * and runs the browser modally; meanwhile the browser calls PickerCallback, which selects the
 * start directory and sends status texts. Cancelling, a failed lookup of the drives root or a pick
 * without a file system path gives the start value back.
 */
#include "ui/FolderPicker_win.h"

#include <ole2.h>
#include <shlobj.h>

#include "base/Strings_win.h"
#include "res/resource.h"

namespace {

constexpr UINT kPickerFlags = BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE | BIF_BROWSEFORCOMPUTER;  // 0x1070
static_assert(kPickerFlags == 0x1070);

// The new picker style hosts shell views and needs an apartment-threaded
// COM on this thread. The one thread initialises it once, on the first pick,
// and keeps it until the process ends.
void InitialisePickerThread() {
    static const HRESULT initialised = OleInitialize(nullptr);
    (void)initialised;
}

void SetStatus(HWND picker, const wchar_t* text) {
    SendMessageW(picker, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(text));
}

void SetStatus(HWND picker, UINT id) {
    PathText text;
    LoadText(id, text);
    SetStatus(picker, text.Data());
}

int CALLBACK PickerCallback(HWND picker, UINT notification, LPARAM lParam, LPARAM initial) {
    switch (notification) {
        case BFFM_INITIALIZED:
            // TRUE marks the value as a path string; FALSE would mean an item ID list.
            if (initial) SendMessageW(picker, BFFM_SETSELECTIONW, TRUE, initial);
            break;
        case BFFM_SELCHANGED: {
            PathText path;
            // A virtual item has no file system path, so this can fail for a perfectly valid
            // selection.
            if (!SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path.Buffer())) {
                SetStatus(picker, IDS_PICKER_NO_PATH);
                break;
            }
            path.SealAfterWrite();
            SetStatus(picker, LoadFilledText(IDS_PICKER_DIRECTORY, {path.View()}).c_str());
            break;
        }
        case BFFM_VALIDATEFAILEDW: SetStatus(picker, IDS_PICKER_VALIDATE_FAILED); break;
    }
    return 0;
}

}  // namespace

std::wstring BrowseForDirectory(HWND owner, std::wstring_view initial) {
    std::wstring chosen(initial);
    InitialisePickerThread();

    PIDLIST_ABSOLUTE drives = nullptr;
    if (SUCCEEDED(SHGetFolderLocation(nullptr, CSIDL_DRIVES, nullptr, 0, &drives)) && drives) {
        PathText title;
        LoadText(IDS_PICKER_TITLE, title);
        wchar_t displayName[kPathCapacity] = {};
        BROWSEINFOW info{};
        info.hwndOwner = owner;
        info.pidlRoot = drives;
        info.pszDisplayName = displayName;
        info.lpszTitle = title.Data();
        info.ulFlags = kPickerFlags;
        info.lpfn = PickerCallback;
        // The callback reads this pointer while the browser is open, so chosen must stay unchanged
        // until SHBrowseForFolderW returns.
        info.lParam = reinterpret_cast<LPARAM>(chosen.c_str());
        PIDLIST_ABSOLUTE picked = SHBrowseForFolderW(&info);
        // The shell allocates both ID lists with the COM task allocator and leaves freeing them to
        // the caller.
        CoTaskMemFree(drives);
        if (picked) {
            PathText path;
            if (SHGetPathFromIDListW(picked, path.Buffer())) {
                path.SealAfterWrite();
                chosen = path.View();
            }
            CoTaskMemFree(picked);
        }
    }
    return chosen;
}
