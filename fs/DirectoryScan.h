#pragma once
#include <cstdint>
#include <string_view>

#include "engine/EntryList.h"
#include "engine/StringList.h"
#include "fs/DirectoryPath.h"

// The four scans of a directory. Each lists the directory text as it stands,
// skips ".", "..", directories and (by the path's rule) hidden and system
// files, and keeps nothing between calls.

std::int32_t CountFiles(FileSystem& fs, const DirectoryPath& dir, std::wstring_view pattern);
// The filter text followed by the extension part of the file type (the
// whole type when it has no '.'). False, and nothing to scan, when a text is
// longer than its field or the pattern does not fit.
bool BuildScanPattern(std::wstring_view filter, std::wstring_view fileType, PathText& pattern);
// Counts with that pattern; 0 when there is none.
std::int32_t CountMatching(FileSystem& fs, const DirectoryPath& dir, std::wstring_view filter,
                           std::wstring_view fileType);
// Distinct extensions of all accepted files, folded to lower case (A-Z only).
void CollectExtensions(FileSystem& fs, const DirectoryPath& dir, StringList& out);
// Appends one entry per accepted file matching the pattern.
void CollectEntries(FileSystem& fs, const DirectoryPath& dir, EntryList& out, std::wstring_view pattern);
