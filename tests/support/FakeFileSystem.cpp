/*
 * Keeps a file system in memory as nodes found by key: the full path, folded, with links resolved.
 * Tests build the tree with the adding methods and plan failures by call number or by path. The
 * operations of the file system interface first pass through Failing, which counts the call and
 * picks a planned error, and only then look at the tree. Listings are snapshots in the order the
 * nodes were added. Opening a listing is done under a lock, but the methods that change the tree
 * take none, so they must not run beside it.
 */
#include "tests/support/FakeFileSystem.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/NameFolding.h"
#include "fs/WildcardPattern.h"

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
// Days from 1601-01-01, where file times start, to 1970-01-01.
constexpr long long kDaysFrom1601To1970 = 134'774;

// Leaves at least one character, so a lone backslash stays; "C:\" becomes "C:".
std::wstring_view Trimmed(std::wstring_view path) {
    while (path.size() > 1 && path.back() == L'\\') path.remove_suffix(1);
    return path;
}

// A drive root is the one kind of key that keeps its trailing backslash, so it needs this test in
// several places.
bool IsDriveRootKey(std::wstring_view key) { return key.size() == 3 && key[1] == L':' && key[2] == L'\\'; }

// The content's size when there is content, else sizeLow.
std::uint64_t SizeOf(const FakeFile& file) { return file.content.empty() ? file.sizeLow : file.content.size(); }

// Howard Hinnant's civil-date algorithms, on days since 1970-01-01.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last. For 1970-01-01 that gives year 1969, era 4, year 369 of the era and day 306
    // of the year; doe is 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil. Day 0 gives era 4, doe 135080, yoe 369 and doy 306; mp is then 10,
// which is January, and the year moves on from 1969 to 1970.
void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

}  // namespace

FakeFileSystem::FakeFileSystem() = default;

// Splits off the top that ".." may not climb above, then appends the remaining parts one by one,
// dropping empty ones and ".". So "C:\a\..\b" becomes "C:\b", and "C:\.." stays at "C:\". The
// spelling is kept; folding is left to Key.
std::wstring FakeFileSystem::FullPath(std::wstring_view path) const {
    std::wstring full;
    if (path.starts_with(L"\\\\")) {
        // "\\server\share" stays the top.
        const auto share = path.find(L'\\', 2);
        // Without a backslash after the share, find returns npos, and min turns that into the end
        // of the path.
        const auto top = share == std::wstring_view::npos ? path.size() : std::min(path.size(), path.find(L'\\', share + 1));
        full = path.substr(0, top);
        path.remove_prefix(top);
    } else if (path.size() >= 2 && path[1] == L':') {
        // A drive without a backslash counts as its root: "C:a" becomes "C:\a".
        full = path.substr(0, 2);
        path.remove_prefix(2);
    } else if (path.starts_with(L"\\")) {
        // The leading backslash stays in path, where it only yields an empty part that the loop
        // skips.
        full = {currentDrive_, L':'};
    } else {
        return std::wstring(path);  // the fake has no current directory
    }
    const std::size_t top = full.size();
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.size(), path.find(L'\\', start));
        const std::wstring_view part = path.substr(start, end - start);
        if (part == L"..") {
            const auto slash = full.rfind(L'\\');
            // For a network path the last backslash may lie inside "\\server\share"; the
            // comparison with top keeps the share from being cut off.
            if (slash != std::wstring::npos && slash >= top) full.resize(slash);
        } else if (!part.empty() && part != L".") {
            full += L'\\';
            full += part;
        }
        // After the last part this lies one past the end, which stops the loop.
        start = end + 1;
    }
    // A bare top gets its backslash, and a trailing backslash in the input is kept, but never
    // doubled: "C:\a\..\" gives "C:\".
    if (full.size() == top || path.ends_with(L'\\')) full += L'\\';
    return full;
}

// Two spellings of one place must give the same key, since nodes, links and planned failures are
// all compared by it.
std::wstring FakeFileSystem::Key(std::wstring_view path) const {
    std::wstring key = FoldName(FullPath(path));
    while (key.size() > 1 && key.back() == L'\\' && !IsDriveRootKey(key)) key.pop_back();
    for (const auto& [link, folder] : links_) {
        // The backslash test keeps a link "C:\pics" from catching "C:\pics2". The index is in
        // range, because a key that starts with the link and differs from it is longer.
        if (key == link || (key.starts_with(link) && key[link.size()] == L'\\')) {
            key.replace(0, link.size(), folder);
            break;
        }
    }
    return key;
}

// Gives an empty string for a drive root, a network share and a name without a backslash, which
// ends the climb in AddFolder. "C:\a" leads to "C:\" with its backslash, while "C:\a\b" leads to
// "C:\a" without one.
std::wstring FakeFileSystem::ParentKey(const std::wstring& key) {
    if (IsDriveRootKey(key)) return {};
    const auto slash = key.rfind(L'\\');
    if (slash == std::wstring::npos) return {};
    if (key.starts_with(L"\\\\")) {
        // "\\server\share" is the top of a network path.
        const auto share = key.find(L'\\', 2);
        if (share == std::wstring::npos || share == slash) return {};
    }
    if (slash == 2 && key[1] == L':') return key.substr(0, 3);
    return key.substr(0, slash);
}

// The result points into the caller's text and lives only as long as that does.
std::wstring_view FakeFileSystem::LastName(std::wstring_view path) {
    path = Trimmed(path);
    const auto slash = path.rfind(L'\\');
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing backslash and the caller's spelling: "C:\a\b" gives "C:\a\". AddFolder and
// AddFile need the text rather than the key, so that new parents get their names as written.
std::wstring_view FakeFileSystem::ParentText(std::wstring_view path) {
    path = Trimmed(path);
    return path.substr(0, path.size() - LastName(path).size());
}

// Network paths always answer; a drive answers only if it was added and its flag is set. Other
// keys, such as relative ones, never do.
bool FakeFileSystem::DriveAnswers(const std::wstring& key) const {
    if (key.size() < 2 || key[1] != L':') return key.starts_with(L"\\\\");
    const auto volume = volumes_.find(key.substr(0, 2) + L"\\");
    return volume != volumes_.end() && volume->second;
}

FakeFileSystem::Node* FakeFileSystem::Lookup(std::wstring_view path) {
    const std::wstring key = Key(path);
    // Nodes on a drive that does not answer stay stored but cannot be found, so they are back once
    // the drive answers again.
    if (!DriveAnswers(key)) return nullptr;
    const auto it = nodes_.find(key);
    return it == nodes_.end() ? nullptr : &it->second;
}

const FakeFileSystem::Node* FakeFileSystem::Lookup(std::wstring_view path) const {
    return const_cast<FakeFileSystem*>(this)->Lookup(path);
}

// A key that already exists gets a new name, kind, place in the order and identity, but keeps its
// file data and its listable and writable flags.
void FakeFileSystem::AddNode(const std::wstring& key, std::wstring_view name, bool folder) {
    Node& node = nodes_[key];
    node.name = std::wstring(name);
    node.folder = folder;
    node.order = nextOrder_++;
    node.identity = node.order + 1;
}

// Adding a known volume again changes only whether it answers; its root node stays as it is.
void FakeFileSystem::AddVolume(std::wstring_view root, bool answers) {
    const std::wstring key = Key(root);
    volumes_[key] = answers;
    if (!nodes_.contains(key)) AddNode(key, root, true);
}

// Adds missing parents first, so they come earlier in the order: "C:\a\b" on an unknown drive adds
// "C:\", then "C:\a", then "C:\a\b". A path that already has a node is left alone.
void FakeFileSystem::AddFolder(std::wstring_view path) {
    const std::wstring key = Key(path);
    if (key.size() >= 2 && key[1] == L':' && !volumes_.contains(key.substr(0, 2) + L"\\")) {
        AddVolume(std::wstring(path.substr(0, 2)) + L"\\");
    }
    if (nodes_.contains(key)) return;
    const std::wstring parent = ParentKey(key);
    if (!parent.empty()) AddFolder(ParentText(path));
    AddNode(key, LastName(path), true);
}

// Unlike a folder, an existing file is replaced: it gets the new data and moves to the end of the
// listing order.
void FakeFileSystem::AddFile(std::wstring_view path, FakeFile file) {
    const std::wstring key = Key(path);
    AddFolder(ParentText(path));
    AddNode(key, LastName(path), false);
    nodes_[key].file = std::move(file);
}

// The target passes through Key, so links that exist by now are already resolved in it. Key
// follows only one link per path and relies on this.
void FakeFileSystem::AddLink(std::wstring_view link, std::wstring_view folder) { links_[Key(link)] = Key(folder); }

void FakeFileSystem::SetListable(std::wstring_view folder, bool listable) {
    if (Node* node = Lookup(folder)) node->listable = listable;
}

// Holds for entries directly in this folder; subfolders have their own flag. A path that is not
// found is ignored.
void FakeFileSystem::SetWritable(std::wstring_view folder, bool writable) {
    if (Node* node = Lookup(folder)) node->writable = writable;
}

// Counts from the calls made so far: after 3 calls, n = 2 makes the 5th fail. The entry matches
// that one call only.
void FakeFileSystem::FailNth(FakeOperation op, int n, std::uint32_t error) {
    failAt_[static_cast<int>(op)].emplace_back(Calls(op) + n, error);
}

// Unlike FailNth this is not used up: each later call on the path fails.
void FakeFileSystem::FailPath(FakeOperation op, std::wstring_view path, std::uint32_t error) {
    failPaths_[static_cast<int>(op)].emplace_back(Key(path), error);
}

// Must run exactly once per operation, as every call moves the count that FailNth relies on,
// whether it fails or not. A failure planned by number goes before one planned by path; 0 means
// that the operation may go on.
std::uint32_t FakeFileSystem::Failing(FakeOperation op, std::wstring_view path) {
    const int i = static_cast<int>(op);
    const int call = ++calls_[i];
    for (const auto& [at, error] : failAt_[i]) {
        if (at == call) return error;
    }
    const std::wstring key = Key(path);
    for (const auto& [failing, error] : failPaths_[i]) {
        if (failing == key) return error;
    }
    return 0;
}

bool FakeFileSystem::Exists(std::wstring_view path) const { return Lookup(path) != nullptr; }

bool FakeFileSystem::IsFolder(std::wstring_view path) const {
    const Node* node = Lookup(path);
    return node && node->folder;
}

const FakeFile* FakeFileSystem::FileAt(std::wstring_view path) const {
    const Node* node = Lookup(path);
    return node && !node->folder ? &node->file : nullptr;
}

// Gives the files directly in the folder, oldest node first. It neither counts as a listing nor
// minds the listable flag, so a test can look without disturbing planned failures.
std::vector<std::wstring> FakeFileSystem::FileNames(std::wstring_view folder) const {
    const std::wstring key = Key(folder);
    std::vector<const Node*> found;
    for (const auto& [k, node] : nodes_) {
        if (!node.folder && ParentKey(k) == key) found.push_back(&node);
    }
    std::sort(found.begin(), found.end(), [](const Node* a, const Node* b) { return a->order < b->order; });
    std::vector<std::wstring> names;
    for (const Node* node : found) names.push_back(node->name);
    return names;
}

// The date must not lie before 1601, since the tick count is unsigned. 1970-01-01 gives 134774 *
// 86400 = 11,644,473,600 seconds, times 10,000,000 ticks, split into a low and a high half.
FileTime FakeFileSystem::TimeOf(const CalendarTime& utc) {
    const long long days = DaysFromCivil(utc.year, static_cast<unsigned>(utc.month), static_cast<unsigned>(utc.day)) +
                           kDaysFrom1601To1970;
    const long long seconds = days * 86400 + utc.hour * 3600 + utc.minute * 60 + utc.second;
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds) * kTicksPerSecond;
    return {static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
}


bool FakeFileSystem::VolumeAnswers(const wchar_t* root) {
    // The call is counted even for a root that is unknown. A network share gives false below,
    // because only drive roots pass.
    if (Failing(FakeOperation::volume, root) != 0) return false;
    const std::wstring key = Key(root);
    return IsDriveRootKey(key) && DriveAnswers(key);
}

namespace {

// A snapshot of the entries taken when the listing was opened, as the
// platform's search would have found them then.
class FakeCursor final : public ListingCursor {
public:
    struct Entry {
        std::wstring name;
        std::uint32_t attributes = 0;
        std::uint64_t size = 0;
        FileTime lastWriteTime;
    };
    explicit FakeCursor(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    // Hands on at most the given number of entries and tells whether more are left. With 4 entries
    // and 2 per call, the first call returns true and the second false.
    bool Continue(std::size_t entries, ListingVisitor& visitor) override {
        for (; entries > 0 && next_ < entries_.size(); --entries) {
            const Entry& entry = entries_[next_++];
            FoundFile file;
            file.name = entry.name.c_str();
            file.attributes = entry.attributes;
            file.size = entry.size;
            file.lastWriteTime = entry.lastWriteTime;
            // A visitor that returns false ends the listing for good: the position jumps to the
            // end, so later calls hand on nothing.
            if (!visitor.Visit(file)) next_ = entries_.size();
        }
        return next_ < entries_.size();
    }

private:
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

}  // namespace

namespace {

// The entries whose names a pattern matches, as the system's search with
// that pattern hands them on.
class MatchingOnly final : public ListingVisitor {
public:
    MatchingOnly(std::wstring_view names, ListingVisitor& inner) : names_(names), inner_(inner) {}
    // An entry that does not match returns true, so the listing goes on; only the inner visitor
    // can stop it.
    bool Visit(const FoundFile& file) override { return !MatchesWildcard(names_, file.name) || inner_.Visit(file); }

private:
    std::wstring_view names_;
    ListingVisitor& inner_;
};

}  // namespace

bool FakeFileSystem::List(const wchar_t* folder, std::wstring_view names, ListingVisitor& visitor) {
    // OpenListing takes listingLock_ itself, so the lock below may be taken only after it has
    // returned.
    const std::unique_ptr<ListingCursor> cursor = OpenListing(folder);
    {
        const std::lock_guard guard(listingLock_);
        lastNames_ = names;
    }
    if (!cursor) return false;
    MatchingOnly matching(names, visitor);
    // The largest size_t serves as "no limit", so one call runs through the whole folder. An empty
    // pattern skips the filter.
    cursor->Continue(static_cast<std::size_t>(-1), names.empty() ? visitor : matching);
    return true;
}

std::unique_ptr<ListingCursor> FakeFileSystem::OpenListing(const wchar_t* folder) {
    const std::wstring_view text(folder);
    const std::lock_guard guard(listingLock_);
    // Noted before any check, so a test sees the folder asked for even when the listing fails.
    lastListed_ = text;
    if (Failing(FakeOperation::list, text) != 0) return nullptr;
    // The folder must be given with its trailing backslash; without one the listing fails.
    if (text.empty() || text.back() != L'\\') return nullptr;
    const Node* node = Lookup(text);
    if (!node || !node->folder || !node->listable) return nullptr;
    const std::wstring key = Key(text);

    std::vector<const Node*> found;
    for (const auto& [k, child] : nodes_) {
        if (ParentKey(k) == key) found.push_back(&child);
    }
    std::sort(found.begin(), found.end(), [](const Node* a, const Node* b) { return a->order < b->order; });
    std::vector<FakeCursor::Entry> entries;
    // A drive root has no "." and ".." entries; other folders list them first.
    if (!IsDriveRootKey(key)) {
        for (const wchar_t* dots : {L".", L".."}) entries.push_back({dots, kAttributeDirectory, 0, {}});
    }
    for (const Node* child : found)
        entries.push_back({child->name, child->file.attributes | (child->folder ? kAttributeDirectory : 0), SizeOf(child->file),
                           child->file.lastWriteTime});
    // The entries hold copies of names and data, so the cursor stays valid when nodes are changed
    // or removed later.
    return std::make_unique<FakeCursor>(std::move(entries));
}

// Looks only at the direct parent, which must exist, be a folder and be writable; flags further up
// do not count.
FakeFileSystem::Node* FakeFileSystem::WritableFolderFor(const std::wstring& key) {
    const std::wstring parent = ParentKey(key);
    if (parent.empty() || !DriveAnswers(parent)) return nullptr;
    const auto it = nodes_.find(parent);
    if (it == nodes_.end() || !it->second.folder || !it->second.writable) return nullptr;
    return &it->second;
}

CreateResult FakeFileSystem::CreateNewFile(const wchar_t* path) {
    if (Failing(FakeOperation::create, path) != 0) return CreateResult::failed;
    const std::wstring key = Key(path);
    // Tested before the folder's flag, so a name that is taken reports alreadyExists even in a
    // folder that is not writable.
    if (Lookup(path)) return CreateResult::alreadyExists;
    if (!WritableFolderFor(key)) return CreateResult::failed;
    AddNode(key, LastName(path), false);
    return CreateResult::created;
}

bool FakeFileSystem::RemoveFile(const wchar_t* path) {
    if (Failing(FakeOperation::remove, path) != 0) return false;
    const Node* node = Lookup(path);
    // Folders, and files with attribute bit 0x1 set, are not removed.
    if (!node || node->folder || (node->file.attributes & 0x1)) return false;
    nodes_.erase(Key(path));
    return true;
}

// The order of the checks decides which error is reported when several apply: the source first,
// then a taken target, a missing target folder and last one that is not writable. Moving a file
// onto itself finds its own node and counts as a taken target.
std::uint32_t FakeFileSystem::TransferError(FakeOperation op, std::wstring_view from, std::wstring_view to) {
    const Node* source = Lookup(from);
    if (!source) return kFakeFileNotFound;
    if (source->folder) return kFakeAccessDenied;
    if (Lookup(to)) return op == FakeOperation::copy ? kFakeFileExists : kFakeAlreadyExists;
    const Node* folder = Lookup(ParentText(to));
    if (!folder || !folder->folder) return kFakePathNotFound;
    return WritableFolderFor(Key(to)) ? 0 : kFakeAccessDenied;
}

FileResult FakeFileSystem::MoveNoReplace(const wchar_t* from, const wchar_t* to) {
    if (const std::uint32_t error = Failing(FakeOperation::move, from)) return {error};
    if (const std::uint32_t error = TransferError(FakeOperation::move, from, to)) return {error};
    // File and identity are taken out before the erase, which destroys the node they are in.
    FakeFile file = Lookup(from)->file;
    const std::uint64_t identity = Lookup(from)->identity;
    nodes_.erase(Key(from));
    const std::wstring toKey = Key(to);
    AddNode(toKey, LastName(to), false);
    nodes_[toKey].file = std::move(file);
    // AddNode has given a new identity; putting the old one back lets a moved file be recognised
    // as the same, while a copy keeps its new one.
    nodes_[toKey].identity = identity;
    return {};
}

FileResult FakeFileSystem::CopyNoReplace(const wchar_t* from, const wchar_t* to, CopyProgress* progress) {
    if (const std::uint32_t error = Failing(FakeOperation::copy, from)) return {error};
    if (const std::uint32_t error = TransferError(FakeOperation::copy, from, to)) return {error};
    FakeFile file = Lookup(from)->file;
    // Like the platform: the start, then every chunk; an abort leaves no target.
    if (progress) {
        const std::uint64_t total = file.content.size();
        std::uint64_t copied = 0;
        for (;;) {
            // A file of two and a half chunks reports 0, 1, 2 and 2.5 chunks; an empty one reports
            // once, 0 of 0. The target node is added only after the loop, so an abort has nothing
            // to undo.
            if (!progress->OnCopied(copied, total)) return {kErrorRequestAborted};
            if (copied == total) break;
            copied = std::min<std::uint64_t>(total, copied + kFakeCopyChunk);
        }
    }
    const std::wstring toKey = Key(to);
    AddNode(toKey, LastName(to), false);
    nodes_[toKey].file = std::move(file);
    return {};
}

bool FakeFileSystem::GetAttributes(const wchar_t* path, std::uint32_t& attributes) {
    if (Failing(FakeOperation::attributes, path) != 0) return false;
    const Node* node = Lookup(path);
    if (!node) return false;
    attributes = node->file.attributes | (node->folder ? kAttributeDirectory : 0);
    return true;
}

bool FakeFileSystem::GetInfo(const wchar_t* path, FileInfo& info) {
    if (Failing(FakeOperation::info, path) != 0) return false;
    const Node* node = Lookup(path);
    if (!node) return false;
    info.attributes = node->file.attributes | (node->folder ? kAttributeDirectory : 0);
    info.size = SizeOf(node->file);
    info.lastWriteTime = node->file.lastWriteTime;
    return true;
}

// Goes through GetInfo, so it counts and fails as an info call. All files share volume 1, which
// leaves the index to tell them apart.
bool FakeFileSystem::GetIdentity(const wchar_t* path, FileInfo& info) {
    if (!GetInfo(path, info)) return false;
    info.identified = true;
    info.volume = 1;
    info.index = Lookup(path)->identity;
    return true;
}

FolderIdentity FakeFileSystem::IdentifyFolder(const wchar_t* folder) {
    FolderIdentity identity;
    // Set before the failure check, so the caller gets the path even when the folder stays
    // unknown. The path keeps a link as written, but Lookup follows it, so a link and its folder
    // get the same index.
    identity.fullPath = FullPath(folder);
    if (Failing(FakeOperation::identify, folder) != 0) return identity;
    if (const Node* node = Lookup(folder)) {
        identity.known = true;
        identity.index = node->order;
    }
    return identity;
}

bool FakeFileSystem::ToLocalCalendar(FileTime time, CalendarTime& out) {
    if (Failing(FakeOperation::calendar, L"") != 0) return false;
    // The zone offset is added before splitting into days, so the date can change: 23:30 UTC with
    // an offset of 60 minutes becomes 00:30 on the next day. Parts of a second are dropped.
    const long long seconds = static_cast<long long>(time.Ticks() / kTicksPerSecond) + zoneOffsetMinutes_ * 60LL;
    const long long days = seconds / 86400 - kDaysFrom1601To1970;
    const long long rest = seconds % 86400;
    CivilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    return true;
}

namespace {

class FakeReader final : public FileReader {
public:
    explicit FakeReader(std::string content) : content_(std::move(content)) {}
    std::size_t ReadPart(std::uint64_t offset, std::uint8_t* into, std::size_t size) override {
        // Must come before the subtraction below, which would wrap around for an offset past the
        // end. With 10 bytes, a read of 5 at offset 8 returns 2.
        if (offset >= content_.size()) return 0;
        const std::size_t n = std::min<std::size_t>(size, content_.size() - static_cast<std::size_t>(offset));
        std::memcpy(into, content_.data() + offset, n);
        return n;
    }
    std::uint64_t Size() override { return content_.size(); }

private:
    std::string content_;
};

}  // namespace

std::unique_ptr<FileReader> FakeFileSystem::OpenForReading(const wchar_t* path) {
    if (Failing(FakeOperation::read, path) != 0) return nullptr;
    const Node* node = Lookup(path);
    if (!node || node->folder) return nullptr;
    // The reader gets its own copy of the content, so it outlives a move or removal of the file. A
    // file with only sizeLow set reads as empty.
    return std::make_unique<FakeReader>(node->file.content);
}
