#include "engine/Preflight.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/Text.h"
#include "fs/DirectoryPath.h"

wchar_t FoldNameUnit(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + 0x20);
    // U+00C0-U+00DE are the capitals of U+00E0-U+00FE, apart from the
    // multiplication sign U+00D7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<wchar_t>(c + 0x20);
    return c;
}

std::wstring FoldName(std::wstring_view name) {
    std::wstring folded(name);
    for (wchar_t& c : folded) c = FoldNameUnit(c);
    return folded;
}

bool IsReservedDeviceName(std::wstring_view name) {
    std::wstring_view stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
    const std::wstring folded = FoldName(stem);
    if (folded == L"con" || folded == L"prn" || folded == L"aux" || folded == L"nul") return true;
    if (folded.size() != 4 || !(folded.starts_with(L"com") || folded.starts_with(L"lpt"))) return false;
    const wchar_t last = folded[3];
    return IsAsciiDigit(last) || last == 0xB9 || last == 0xB2 || last == 0xB3;
}

namespace {

// FNV-1a over the folded code units: names the file system takes as one
// hash alike.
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

// A set of names under the file system's comparison, held as one text and
// a table sorted by hash: a hundred thousand names cost no allocation each.
class FoldedNames {
public:
    void Add(std::wstring_view name) {
        entries_.push_back({FoldedHash(name), text_.size(), name.size()});
        text_.append(name);
    }
    void Seal() {
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    }
    bool Contains(std::wstring_view name) const {
        const std::uint64_t hash = FoldedHash(name);
        auto at = std::lower_bound(entries_.begin(), entries_.end(), hash, [](const Entry& e, std::uint64_t h) { return e.hash < h; });
        for (; at != entries_.end() && at->hash == hash; ++at)
            if (FoldedEqual(name, std::wstring_view(text_).substr(at->offset, at->length))) return true;
        return false;
    }

private:
    struct Entry {
        std::uint64_t hash;
        std::size_t offset;
        std::size_t length;
    };
    std::wstring text_;
    std::vector<Entry> entries_;
};

// The names of one folder, read with one listing: far cheaper than asking
// for each of ten thousand names. Folders count too, since a file cannot
// take a folder's name; they are kept apart as well, since a folder under a
// planned old name is no file to rename.
class FolderNames final : public ListingVisitor {
public:
    explicit FolderNames(const std::atomic<bool>* stop) : stop_(stop) {}
    bool Read(FileSystem& fs, const std::wstring& prefix) {
        const bool listed = fs.List(prefix.c_str(), *this);
        names_.Seal();
        folders_.Seal();
        return listed;
    }
    bool Visit(const FoundFile& file) override {
        if (file.name != L"." && file.name != L"..") {
            names_.Add(file.name);
            if (file.attributes & kAttributeDirectory) folders_.Add(file.name);
        }
        return !(stop_ && stop_->load(std::memory_order_relaxed));
    }
    bool Contains(std::wstring_view name) const { return names_.Contains(name); }
    bool IsFolder(std::wstring_view name) const { return folders_.Contains(name); }

private:
    const std::atomic<bool>* stop_;
    FoldedNames names_;
    FoldedNames folders_;
};

enum class Entry { absent, file, folder };

// A folder that cannot be listed is asked name by name.
Entry Lookup(FileSystem& fs, const FolderNames& names, bool listed, const std::wstring& prefix, const std::wstring& name) {
    if (listed) return !names.Contains(name) ? Entry::absent : names.IsFolder(name) ? Entry::folder : Entry::file;
    const std::wstring path = prefix + name;
    std::uint32_t attributes = 0;
    if (!fs.GetAttributes(path.c_str(), attributes)) return Entry::absent;
    return (attributes & kAttributeDirectory) ? Entry::folder : Entry::file;
}

// Marks both pairs of every two whose names the field gives are one to the
// file system.
template <class Mark>
void MarkClashes(const std::vector<PlannedPair>& pairs, std::wstring PlannedPair::*field, Mark mark) {
    const std::size_t n = pairs.size();
    std::vector<std::pair<std::uint64_t, std::size_t>> byHash(n);
    for (std::size_t i = 0; i < n; ++i) byHash[i] = {FoldedHash(pairs[i].*field), i};
    std::sort(byHash.begin(), byHash.end());
    std::vector<std::size_t> left;
    std::vector<std::size_t> next;
    for (std::size_t begin = 0, end = 0; begin < n; begin = end) {
        end = begin + 1;
        while (end < n && byHash[end].first == byHash[begin].first) ++end;
        if (end - begin == 1) continue;
        // One hash holds one name but for a rare collision: each name left
        // takes along every name equal to it, so even a plan whose names are
        // all one is marked in one pass.
        left.clear();
        for (std::size_t k = begin; k < end; ++k) left.push_back(byHash[k].second);
        while (left.size() > 1) {
            const std::wstring& name = pairs[left.front()].*field;
            next.clear();
            bool clash = false;
            for (std::size_t k = 1; k < left.size(); ++k) {
                if (FoldedEqual(name, pairs[left[k]].*field)) {
                    mark(left[k]);
                    clash = true;
                } else {
                    next.push_back(left[k]);
                }
            }
            if (clash) mark(left.front());
            left.swap(next);
        }
    }
}

}  // namespace

PreflightReport Preflight(const Plan& plan, FileSystem& fs, SourceCheck sourceCheck, const std::atomic<bool>* stop) {
    PreflightReport report;
    const std::size_t n = plan.pairs.size();
    report.conflicts.assign(n, ConflictKind::none);
    const std::wstring source = DirectoryPrefix(plan.sourceDirectory);
    const std::wstring target = DirectoryPrefix(plan.targetDirectory);
    const bool inPlace = FoldName(source) == FoldName(target);
    // A move in place frees every old name; a copy leaves them all taken.
    const bool oldNamesFree = inPlace && !plan.copyFiles;

    auto mark = [&](std::size_t i, ConflictKind kind) {
        if (report.conflicts[i] == ConflictKind::none) report.conflicts[i] = kind;
    };

    for (std::size_t i = 0; i < n; ++i) {
        const PlannedPair& pair = plan.pairs[i];
        if (!IsPlainFileName(pair.oldName) || !IsPlainFileName(pair.newName) || !IsValidNewName(pair.newName))
            mark(i, ConflictKind::invalidName);
        else if (IsReservedDeviceName(pair.newName))
            mark(i, ConflictKind::reservedName);
        else if (!FitsPath(source.size() + pair.oldName.size()) || !FitsPath(target.size() + pair.newName.size()))
            mark(i, ConflictKind::pathTooLong);
    }

    // Every pair of a clash is marked, so the list shows both lines.
    const auto markDuplicate = [&](std::size_t i) { mark(i, ConflictKind::duplicateName); };
    MarkClashes(plan.pairs, &PlannedPair::newName, markDuplicate);
    MarkClashes(plan.pairs, &PlannedPair::oldName, markDuplicate);

    // In place the one listing serves both sides; otherwise the source is
    // listed only when the plan was not just made from a listing of it.
    FolderNames sourceNames(stop);
    FolderNames targetNames(stop);
    const bool checkSource = inPlace || sourceCheck == SourceCheck::list;
    const bool sourceListed = checkSource && sourceNames.Read(fs, source);
    const bool targetListed = inPlace ? sourceListed : targetNames.Read(fs, target);
    // Stopped, a folder would otherwise be asked name by name.
    if (stop && stop->load(std::memory_order_relaxed)) return report;
    const FolderNames& intoNames = inPlace ? sourceNames : targetNames;
    FoldedNames moving;
    if (oldNamesFree) {
        for (const PlannedPair& pair : plan.pairs) moving.Add(pair.oldName);
        moving.Seal();
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (report.conflicts[i] != ConflictKind::none) continue;
        const PlannedPair& pair = plan.pairs[i];
        if (!(oldNamesFree && moving.Contains(pair.newName)) &&
            Lookup(fs, intoNames, targetListed, target, pair.newName) != Entry::absent) {
            // Copying a file onto itself in place is a clash as well.
            mark(i, ConflictKind::targetExists);
        } else if (checkSource) {
            const Entry old = Lookup(fs, sourceNames, sourceListed, source, pair.oldName);
            if (old == Entry::absent) mark(i, ConflictKind::sourceMissing);
            if (old == Entry::folder) mark(i, ConflictKind::sourceFolder);
        }
    }

    for (std::size_t i = 0; i < n; ++i) {
        if (report.conflicts[i] == ConflictKind::none) continue;
        if (report.count++ == 0) {
            report.first = i;
            report.firstKind = report.conflicts[i];
        }
    }
    return report;
}
