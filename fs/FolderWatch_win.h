#pragma once
#include <string_view>

#include "base/ScopedHandle_win.h"

// Tells whether the files of one folder changed (a file added, removed or
// renamed, or written) since the last look. Polled, so it never blocks.
class FolderWatch {
public:
    // Watches this folder from now on; an empty text or a folder that
    // cannot be watched is never reported as changed.
    void Watch(std::wstring_view directory);
    // True once per burst of changes since the last call.
    bool Changed();

private:
    ChangeNotification handle_;
};
