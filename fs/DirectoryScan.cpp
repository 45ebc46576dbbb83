/*
 * Counts a directory's files or collects their extensions or entries, all by one route:
 * ScanAccepted joins the directory text and a pattern into a search path and starts the listing,
 * and AcceptedFiles passes on only the names that clear its filters. The callers differ in the
 * lambda they hand over, which runs once per accepted file. Results are returned or appended to
 * the caller's list, which is not cleared first. An empty directory text or a path that does not
 * fit gives the same result as a folder without matches.
 */
#include "fs/DirectoryScan.h"

namespace {

constexpr std::wstring_view kMatchAll = L"*.*";

// Hands every accepted file of one listing to `accept`: not "." or "..",
// not a directory, not hidden or system while the path's rule holds, and
// with a name that fits a path buffer (a longer one is skipped, never cut).
template <typename Accept>
class AcceptedFiles final : public ListingVisitor {
public:
    AcceptedFiles(const DirectoryPath& dir, Accept& accept) : dir_(dir), accept_(accept) {}

    bool Visit(const FoundFile& file) override {
        const std::size_t length = BoundedLength(file.name, kPathCapacity);
        // A length equal to the capacity leaves no room for the terminator. Returning true, here
        // and below, skips the entry but keeps the listing going; false would end it.
        if (length == kPathCapacity) return true;
        const std::wstring_view name(file.name, length);
        if (name == L"." || name == L"..") return true;
        if (file.attributes & kAttributeDirectory) return true;
        if (dir_.skipHiddenSystem && (file.attributes & (kAttributeSystem | kAttributeHidden))) return true;
        accept_(file, name);
        return true;
    }

private:
    // Both are references, which is enough because the visitor lives on ScanAccepted's stack and
    // is gone when that call returns.
    const DirectoryPath& dir_;
    Accept& accept_;
};

// A search path that would not fit is refused: the scan then finds nothing.
template <typename Accept>
void ScanAccepted(FileSystem& fs, const DirectoryPath& dir, std::wstring_view pattern, Accept accept) {
    const std::wstring_view directory = dir.Directory();
    if (directory.empty()) return;
    PathText searchPath;
    if (!searchPath.Assign(directory)) return;
    // A root such as "C:\" already ends in a backslash and gets no second one; "C:\Photos" gains
    // one before the pattern.
    if (directory.back() != L'\\' && !searchPath.Append(L'\\')) return;
    if (!searchPath.Append(pattern)) return;
    AcceptedFiles<Accept> visitor(dir, accept);
    fs.List(searchPath.Data(), visitor);
}

}  // namespace

std::int32_t CountFiles(FileSystem& fs, const DirectoryPath& dir, std::wstring_view pattern) {
    std::int32_t count = 0;
    ScanAccepted(fs, dir, pattern, [&](const FoundFile&, std::wstring_view) { ++count; });
    return count;
}

std::int32_t CountMatching(FileSystem& fs, const DirectoryPath& dir, std::wstring_view filter,
                           std::wstring_view fileType) {
    PathText pattern;
    if (!BuildScanPattern(filter, fileType, pattern)) return 0;
    return CountFiles(fs, dir, pattern.View());
}

bool BuildScanPattern(std::wstring_view filter, std::wstring_view fileType, PathText& pattern) {
    if (filter.size() >= kShortTextCapacity || fileType.size() >= kFileTypeCapacity) return false;
    const std::wstring_view extension = ExtensionPart(fileType);
    // If the append fails, the pattern may already hold the filter, so it is to be used only after
    // true, as CountMatching does.
    return pattern.Assign(filter) && pattern.Append(extension.empty() ? fileType : extension);
}

void CollectExtensions(FileSystem& fs, const DirectoryPath& dir, StringList& out) {
    ScanAccepted(fs, dir, kMatchAll, [&](const FoundFile&, std::wstring_view name) {
        PathText extension;
        if (!extension.Assign(ExtensionPart(name)) || extension.IsEmpty()) return;
        // Folded before the append, so that JPG and jpg reach the list as the same text.
        extension.FoldLower();
        out.Append(extension.View());
    });
}

void CollectEntries(FileSystem& fs, const DirectoryPath& dir, EntryList& out, std::wstring_view pattern) {
    ScanAccepted(fs, dir, pattern, [&](const FoundFile& file, std::wstring_view name) {
        FileEntry entry;
        entry.name.Assign(name);
        entry.lastWriteTime = file.lastWriteTime;
        entry.creationTime = file.creationTime;
        entry.sizeLow = file.sizeLow;
        out.Append(entry);
    });
}
