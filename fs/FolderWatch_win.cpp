#include "fs/FolderWatch_win.h"

#include <string>

void FolderWatch::Watch(std::wstring_view directory) {
    handle_.Reset();
    if (directory.empty()) return;
    const std::wstring text(directory);
    handle_.Reset(FindFirstChangeNotificationW(
        text.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_LAST_WRITE));
}

bool FolderWatch::Changed() {
    if (!handle_ || WaitForSingleObject(handle_.Get(), 0) != WAIT_OBJECT_0) return false;
    // Several changes may have come together; they count as one.
    while (FindNextChangeNotification(handle_.Get()) && WaitForSingleObject(handle_.Get(), 0) == WAIT_OBJECT_0) {
    }
    return true;
}
