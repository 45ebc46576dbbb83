/*
 * Answers whether a name in a folder is absent, a file or a folder, comparing names by their
 * folded code units. The constructor lists the folder, Visit collects the names, and sealing sorts
 * both sets by hash; Find then searches those sets, or queries the file system when listing
 * failed.
 */
#include "engine/FolderNames.h"

#include <algorithm>

#include "base/NameFolding.h"

std::uint64_t FoldedHash(std::wstring_view name) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const wchar_t c : name) {
        hash ^= static_cast<std::uint32_t>(FoldNameUnit(c));
        hash *= 0x100000001b3ull;
    }
    return hash;
}

bool FoldedEqual(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldNameUnit(a[i]) != FoldNameUnit(b[i])) return false;
    return true;
}

void FoldedNames::Add(std::wstring_view name) {
    // The offset is the text's length before the append: adding ab, then cde, gives offset 0,
    // length 2, then offset 2, length 3.
    entries_.push_back({FoldedHash(name), text_.size(), name.size()});
    text_.append(name);
}

void FoldedNames::Seal() {
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
}

bool FoldedNames::Contains(std::wstring_view name) const {
    const std::uint64_t hash = FoldedHash(name);
    auto at = std::lower_bound(entries_.begin(), entries_.end(), hash, [](const Entry& e, std::uint64_t h) { return e.hash < h; });
    // Different names can share a hash, so the whole run of equal hashes is compared by text.
    for (; at != entries_.end() && at->hash == hash; ++at)
        if (FoldedEqual(name, std::wstring_view(text_).substr(at->offset, at->length))) return true;
    return false;
}

FolderNames::FolderNames(FileSystem& fs, std::wstring prefix, const std::atomic<bool>* stop)
    : fs_(fs), prefix_(std::move(prefix)), stop_(stop) {
    listed_ = fs.List(prefix_.c_str(), *this);
    names_.Seal();
    folders_.Seal();
}

bool FolderNames::Visit(const FoundFile& file) {
    if (file.name != L"." && file.name != L"..") {
        names_.Add(file.name);
        if (file.attributes & kAttributeDirectory) folders_.Add(file.name);
    }
    return !(stop_ && stop_->load(std::memory_order_relaxed));
}

NameEntry FolderNames::Find(std::wstring_view name) const {
    // Folders are in both sets, so names_ alone settles absence and folders_ only tells the kind.
    if (listed_) return !names_.Contains(name) ? NameEntry::absent : folders_.Contains(name) ? NameEntry::folder : NameEntry::file;
    const std::wstring path = prefix_ + std::wstring(name);
    std::uint32_t attributes = 0;
    if (!fs_.GetAttributes(path.c_str(), attributes)) return NameEntry::absent;
    return (attributes & kAttributeDirectory) ? NameEntry::folder : NameEntry::file;
}
