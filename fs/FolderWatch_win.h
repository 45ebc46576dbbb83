#pragma once
#include <windows.h>

#include <string>
#include <string_view>

// Tells whether the entries of one folder changed (added, removed or
// renamed) since the last look, by the folder's own last write time. It
// holds no handle on the folder: an open handle would keep a removed or
// renamed folder in place until it is closed.
class FolderWatch {
public:
    // Watches this folder from now on; an empty text is never reported as changed.
    void Watch(std::wstring_view directory);
    // True once for each change seen since the last call, including the
    // folder's disappearance.
    bool Changed();

private:
    bool Stamp(FILETIME& stamp) const;

    std::wstring directory_;
    bool present_ = false;
    FILETIME stamp_{};
};
