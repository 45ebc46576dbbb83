#include "fs/FolderWatch_win.h"

#include <string>

namespace {

constexpr DWORD kWatched = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_LAST_WRITE;

}  // namespace

void FolderWatch::Stop() {
    if (folder_ && event_) {
        CancelIo(folder_.Get());
        DWORD ignored = 0;
        GetOverlappedResult(folder_.Get(), &pending_, &ignored, TRUE);
    }
    folder_.Reset();
}

bool FolderWatch::Arm() {
    ResetEvent(event_.Get());
    pending_ = OVERLAPPED{};
    pending_.hEvent = event_.Get();
    return ReadDirectoryChangesW(folder_.Get(), changes_, sizeof changes_, FALSE, kWatched, nullptr, &pending_, nullptr) != 0;
}

void FolderWatch::Watch(std::wstring_view directory) {
    Stop();
    if (directory.empty()) return;
    if (!event_) event_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const std::wstring text(directory);
    folder_.Reset(CreateFileW(text.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    if (!folder_ || !event_ || !Arm()) folder_.Reset();
}

bool FolderWatch::Changed() {
    if (!folder_ || WaitForSingleObject(event_.Get(), 0) != WAIT_OBJECT_0) return false;
    DWORD bytes = 0;
    const bool read = GetOverlappedResult(folder_.Get(), &pending_, &bytes, FALSE) != 0;
    // A folder that went away reports its end once and is watched no more.
    if (!read && GetLastError() != ERROR_NOTIFY_ENUM_DIR) {
        folder_.Reset();
        return true;
    }
    if (!Arm()) folder_.Reset();
    return true;
}
