/*
 * Detects changes by comparing a folder's presence and last write time with those of the previous
 * look. Watch takes the baseline, and Changed replaces it on every call for a non-empty text.
 */
#include "fs/FolderWatch_win.h"

#include "fs/QuietErrors_win.h"

bool FolderWatch::Stamp(FILETIME& stamp) const {
    WIN32_FILE_ATTRIBUTE_DATA data;
    const QuietErrors quiet;
    const bool found = GetFileAttributesExW(directory_.c_str(), GetFileExInfoStandard, &data) != 0;
    if (found) stamp = data.ftLastWriteTime;
    return found;
}

void FolderWatch::Watch(std::wstring_view directory) {
    directory_ = directory;
    present_ = !directory_.empty() && Stamp(stamp_);
}

bool FolderWatch::Changed() {
    if (directory_.empty()) return false;
    FILETIME now{};
    const bool present = Stamp(now);
    // The times are compared only while the folder is present.
    const bool changed = present != present_ || (present && CompareFileTime(&now, &stamp_) != 0);
    present_ = present;
    stamp_ = now;
    return changed;
}
