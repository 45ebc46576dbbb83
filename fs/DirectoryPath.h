#pragma once
#include <string_view>

#include "app/Text.h"
#include "fs/FileSystem.h"

// One directory text on its way through the program: tidied on
// construction, resolved to the nearest existing directory, probed for
// writability, and scanned (DirectoryScan.h) with its hidden/system rule.
class DirectoryPath {
public:
    // Runs of trailing backslashes collapse to one; a text that still does
    // not fit a path is refused and leaves the directory text empty.
    explicit DirectoryPath(std::wstring_view text);

    std::wstring_view Directory() const { return directory_.View(); }

    // Writes the root form of the directory text into the working text.
    void NormaliseRoot();
    // True when the text names a directory whose volume answers and whose
    // listing finds an entry.
    static bool IsDirectory(FileSystem& fs, std::wstring_view text);
    // The nearest existing directory, walking up one level at a time; empty
    // when none is found. Also becomes the directory text.
    std::wstring_view ResolveExisting(FileSystem& fs);
    // Can files be created and removed here? Never touches a file that was
    // there before the probe; false for an empty text or a probe path that
    // would not fit.
    bool ProbeWritable(FileSystem& fs) const;

    bool skipHiddenSystem = true;

private:
    FixedText<2 * kPathCapacity> resolved_;
    PathText directory_;
};
