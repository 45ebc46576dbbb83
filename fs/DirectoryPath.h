#pragma once
#include <string>
#include <string_view>

#include "base/Text.h"
#include "fs/FileSystem.h"

// One directory text on its way through the program: tidied on
// construction, resolved to the nearest existing directory and probed for
// writability.
class DirectoryPath {
public:
    // Runs of trailing backslashes collapse to one; a text that still does
    // not fit a path is refused and leaves the directory text empty.
    explicit DirectoryPath(std::wstring_view text);

    std::wstring_view Directory() const { return directory_; }

    // Writes the root form of the directory text into the working text.
    void NormaliseRoot();
    // True when the text names an existing directory whose volume answers.
    static bool IsDirectory(FileSystem& fs, std::wstring_view text);
    // The nearest existing directory, walking up one level at a time; empty
    // when none is found. Also becomes the directory text.
    std::wstring_view ResolveExisting(FileSystem& fs);
    // Can files be created and removed here? Never touches a file that was
    // there before the probe; false for an empty text or a probe path that
    // would not fit.
    bool ProbeWritable(FileSystem& fs) const;

private:
    std::wstring resolved_;
    std::wstring directory_;
};

// The directory text with one trailing backslash, ready for a file name;
// empty for an empty text.
std::wstring DirectoryPrefix(std::wstring_view directory);
// True when the two directory texts name one folder, by the folders'
// identity; where either cannot be opened (a folder not made yet), by their
// full paths, folded as names are.
bool SameFolder(FileSystem& fs, std::wstring_view a, std::wstring_view b);
// True when the path fits the platform's path buffer with its terminator.
inline bool FitsPath(std::size_t length) { return length < kPathCapacity; }
