#pragma once
#include <windows.h>

#include <string_view>

#include "base/ScopedHandle_win.h"

// Tells whether the files of one folder changed (added, removed, renamed
// or written) since the last look. Polled, so it never blocks. The folder
// is opened with every sharing right, so it can still be renamed or
// removed while it is watched.
class FolderWatch {
public:
    FolderWatch() = default;
    ~FolderWatch() { Stop(); }
    // The pending read points into this object.
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches this folder from now on; an empty text or a folder that
    // cannot be watched is never reported as changed.
    void Watch(std::wstring_view directory);
    // True once per burst of changes since the last call.
    bool Changed();

private:
    bool Arm();
    void Stop();

    KernelHandle folder_;
    KernelHandle event_;
    OVERLAPPED pending_{};
    alignas(DWORD) unsigned char changes_[4096];
};
