#include "engine/Preflight.h"

#include <unordered_map>
#include <unordered_set>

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

// The folded names of one folder, read with one listing: far cheaper than
// asking for each of ten thousand names. Folders count too, since a file
// cannot take a folder's name.
class FolderNames final : public ListingVisitor {
public:
    bool Read(FileSystem& fs, const std::wstring& prefix) {
        const std::wstring pattern = prefix + L"*";
        return FitsPath(pattern.size()) && fs.List(pattern.c_str(), *this);
    }
    bool Visit(const FoundFile& file) override {
        const std::wstring_view name(file.name);
        if (name != L"." && name != L"..") names_.insert(FoldName(name));
        return true;
    }
    bool Contains(const std::wstring& folded) const { return names_.contains(folded); }

private:
    std::unordered_set<std::wstring> names_;
};

// A folder that cannot be listed is asked name by name.
bool Present(FileSystem& fs, const FolderNames& names, bool listed, const std::wstring& prefix, std::wstring_view name) {
    if (listed) return names.Contains(FoldName(name));
    const std::wstring path = prefix + std::wstring(name);
    std::uint32_t attributes = 0;
    return fs.GetAttributes(path.c_str(), attributes);
}

}  // namespace

PreflightReport Preflight(const Plan& plan, FileSystem& fs) {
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

    std::vector<std::wstring> oldFolded(n);
    std::vector<std::wstring> newFolded(n);
    for (std::size_t i = 0; i < n; ++i) {
        const PlannedPair& pair = plan.pairs[i];
        oldFolded[i] = FoldName(pair.oldName);
        newFolded[i] = FoldName(pair.newName);
        if (!IsPlainFileName(pair.oldName) || !IsPlainFileName(pair.newName) || !IsValidNewName(pair.newName))
            mark(i, ConflictKind::invalidName);
        else if (IsReservedDeviceName(pair.newName))
            mark(i, ConflictKind::reservedName);
        else if (!FitsPath(source.size() + pair.oldName.size()) || !FitsPath(target.size() + pair.newName.size()))
            mark(i, ConflictKind::pathTooLong);
    }

    // Every pair of a clash is marked, so the list shows both lines.
    auto markClashes = [&](const std::vector<std::wstring>& names) {
        std::unordered_map<std::wstring_view, std::size_t> firstOf;
        firstOf.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto [at, fresh] = firstOf.try_emplace(names[i], i);
            if (fresh) continue;
            mark(at->second, ConflictKind::duplicateName);
            mark(i, ConflictKind::duplicateName);
        }
    };
    markClashes(newFolded);
    markClashes(oldFolded);

    FolderNames sourceNames;
    FolderNames targetNames;
    const bool sourceListed = sourceNames.Read(fs, source);
    const bool targetListed = inPlace ? sourceListed : targetNames.Read(fs, target);
    const FolderNames& intoNames = inPlace ? sourceNames : targetNames;
    std::unordered_set<std::wstring_view> moving;
    if (oldNamesFree) moving.insert(oldFolded.begin(), oldFolded.end());
    for (std::size_t i = 0; i < n; ++i) {
        if (report.conflicts[i] != ConflictKind::none) continue;
        const PlannedPair& pair = plan.pairs[i];
        if (!moving.contains(newFolded[i]) && Present(fs, intoNames, targetListed, target, pair.newName)) {
            // Copying a file onto itself in place is a clash as well.
            mark(i, ConflictKind::targetExists);
        } else if (!Present(fs, sourceNames, sourceListed, source, pair.oldName)) {
            mark(i, ConflictKind::sourceMissing);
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
