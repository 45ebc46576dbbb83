/*
 * Gathers the ordinary files of a folder, either at once through ListFolder or slice by slice
 * through FolderCount, and picks names out of a finished listing by pattern or extension. Both
 * ways of reading pass through AcceptedFiles, so they skip the same entries. A listing owns the
 * characters of its names in blocks, and its files hold views into them, which is why copying and
 * moving are written by hand. A FolderCount first opens the folder in a task, then takes the
 * cursor from it and reads on from there.
 */
#include "engine/SourceListing.h"

#include <algorithm>
#include <utility>
#include <unordered_set>

#include "base/Text.h"
#include "fs/DirectoryPath.h"
#include "fs/WildcardPattern.h"
#include "engine/RenameOptions.h"

namespace {

// Collects the digits from the last to the first, then writes them out reversed: 7 at width 2
// becomes "07", while a longer value keeps all its digits. A negative value counts as 0, and
// digits that no longer fit the key are dropped.
void PutDigits(DateKey& key, int value, int width) {
    char digits[12];
    int n = 0;
    unsigned magnitude = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n < width) digits[n++] = '0';
    while (n > 0 && key.length < sizeof key.digits) key.digits[key.length++] = digits[--n];
}

DateKey MakeDateKey(FileSystem& fs, FileTime time) {
    DateKey key;
    CalendarTime t;
    if (!fs.ToLocalCalendar(time, t)) return key;
    // From largest unit to smallest and zero-padded, so that comparing digits compares times:
    // 9:05:02 adds "090502". The year passes the width of 2 with its own digits.
    for (const int field : {t.year, t.month, t.day, t.hour, t.minute, t.second}) PutDigits(key, field, 2);
    return key;
}

// Hands each accepted file of a listing to `take`, and counts it into
// `progress`, which can end the listing.
template <typename Take>
class AcceptedFiles final : public ListingVisitor {
public:
    explicit AcceptedFiles(Take& take, TaskProgress* progress = nullptr) : take_(take), progress_(progress) {}

    bool Visit(const FoundFile& file) override {
        // False ends the whole listing; the skips below return true, so that the listing goes on
        // to the next entry.
        if (progress_ && progress_->Stopped()) return false;
        const std::wstring_view name = file.name;
        if (name.size() >= kPathCapacity || name == L"." || name == L"..") return true;
        if (file.attributes & (kAttributeDirectory | kAttributeSystem | kAttributeHidden)) return true;
        take_(file, name);
        // Counted after the file is handed over. Relaxed order is enough for a bare number that
        // publishes no other data.
        if (progress_) progress_->files.fetch_add(1, std::memory_order_relaxed);
        return true;
    }

private:
    Take& take_;
    TaskProgress* progress_;
};

// The folder to list, ending in a backslash; empty for no folder, or for one
// too deep for a search of all its names to fit in a path, which was always
// the deepest folder listed.
std::wstring ListedFolder(std::wstring_view directory) {
    constexpr std::wstring_view kAllNames = L"*.*";
    if (directory.empty()) return {};
    std::wstring folder = DirectoryPrefix(directory);
    return FitsPath(folder.size() + kAllNames.size()) ? folder : std::wstring();
}

// False when the folder could not be listed.
template <typename Take>
bool ListAccepted(FileSystem& fs, std::wstring_view directory, std::wstring_view names, TaskProgress* progress, Take take) {
    const std::wstring folder = ListedFolder(directory);
    AcceptedFiles<Take> visitor(take, progress);
    // An empty folder text never reaches the file system and reports failure, just like a listing
    // that fails.
    return !folder.empty() && fs.List(folder.c_str(), names, visitor);
}

}  // namespace

SourceListing::SourceListing(const SourceListing& other)
    : directory(other.directory), listed(other.listed), dateKeys(other.dateKeys), takenTimes(other.takenTimes) {
    files.reserve(other.files.size());
    // Each name is added anew so that the views point into this listing's own blocks; copied views
    // would dangle once `other` is gone. The order is kept, so the date keys and taken times still
    // match by position.
    for (const ListedFile& file : other.files) Add(file.name, file.size, file.lastWriteTime);
}

SourceListing& SourceListing::operator=(const SourceListing& other) {
    // The copy is complete before anything here changes, so an exception while copying leaves this
    // listing as it was.
    SourceListing copy(other);
    Swap(copy);
    return *this;
}

SourceListing::SourceListing(SourceListing&& other) noexcept { Swap(other); }

SourceListing& SourceListing::operator=(SourceListing&& other) noexcept {
    // The old contents end up in `taken` and are freed on return, rather than living on in
    // `other`. Moving a listing onto itself leaves it unchanged.
    SourceListing taken(std::move(other));
    Swap(taken);
    return *this;
}

// Files and blocks must change hands together, since the views point into the blocks; swapping the
// vectors leaves the characters where they are. A new member has to be swapped here too, or moves
// and assignments lose it.
void SourceListing::Swap(SourceListing& other) noexcept {
    std::swap(directory, other.directory);
    std::swap(listed, other.listed);
    std::swap(files, other.files);
    std::swap(dateKeys, other.dateKeys);
    std::swap(takenTimes, other.takenTimes);
    std::swap(blocks_, other.blocks_);
    std::swap(next_, other.next_);
    std::swap(blockLeft_, other.blockLeft_);
}

ListedFile& SourceListing::Add(std::wstring_view name, std::uint64_t size, FileTime lastWriteTime) {
    // A name never spans two blocks: what is left of the old one stays unused, and a name longer
    // than the usual size gets a block of its own. Filled blocks are not resized, so earlier views
    // stay valid.
    if (name.size() > blockLeft_) {
        blockLeft_ = std::max(kBlockUnits, name.size());
        blocks_.push_back(std::make_unique_for_overwrite<wchar_t[]>(blockLeft_));
        next_ = blocks_.back().get();
    }
    wchar_t* const at = next_;
    std::copy(name.begin(), name.end(), at);
    next_ += name.size();
    blockLeft_ -= name.size();
    // The view has no terminator behind it, so its data must not be used as a C string. The
    // returned reference holds only until the next Add, which may move the vector.
    files.push_back({std::wstring_view(at, name.size()), size, lastWriteTime});
    return files.back();
}

SourceListing ListFolder(FileSystem& fs, std::wstring_view directory, bool withDateKeys, TaskProgress* progress,
                         std::wstring_view names) {
    SourceListing listing;
    listing.directory = directory;
    listing.listed = ListAccepted(fs, directory, names, progress, [&](const FoundFile& file, std::wstring_view name) {
        listing.Add(name, file.size, file.lastWriteTime);
        // Pushed in the same visit as the file, so that key and file share one position.
        if (withDateKeys) listing.dateKeys.push_back(MakeDateKey(fs, file.lastWriteTime));
    });
    return listing;
}

std::size_t CountFolderFiles(FileSystem& fs, std::wstring_view directory) {
    FolderCount count(fs, directory);
    count.WaitOpen();
    count.Continue(static_cast<std::size_t>(-1));
    return count.Count();
}

FolderCount::FolderCount(FileSystem& fs, std::wstring_view directory, bool keepNames) : keepNames_(keepNames) {
    names_.directory = directory;
    std::wstring folder = ListedFolder(directory);
    if (folder.empty()) return;
    // The task owns its folder text, so it needs neither the caller's string nor this object; `fs`
    // is held by reference and must outlive the task, even one given up.
    opening_ = std::make_unique<Opening>([&fs, folder = std::move(folder)](TaskProgress&) { return fs.OpenListing(folder.c_str()); });
}

bool FolderCount::WaitOpen(std::chrono::milliseconds limit) {
    if (!opening_) return true;
    // On a timeout the task stays in place and a later call can wait again; its result is taken
    // only once it has finished.
    if (!opening_->Wait(limit)) return false;
    cursor_ = opening_->Take();
    opening_.reset();
    return true;
}

void FolderCount::WaitOpen() {
    if (!opening_) return;
    opening_->Wait(std::nullopt);
    cursor_ = opening_->Take();
    opening_.reset();
}

// The caller now owns the task. Nothing is left to wait for here, so Continue finds no cursor and
// returns true.
std::unique_ptr<EndingTask> FolderCount::GiveUpOpening() { return std::move(opening_); }

bool FolderCount::Continue(std::size_t entries) {
    // A zero wait only asks whether the folder is open, so a slow opening does not hold up the
    // caller.
    if (!WaitOpen(std::chrono::milliseconds(0))) return false;
    if (!cursor_) return true;
    auto take = [this](const FoundFile&, std::wstring_view name) {
        ++count_;
        if (keepNames_) names_.Add(name);
    };
    AcceptedFiles<decltype(take)> visitor(take);
    if (!cursor_->Continue(entries, visitor)) cursor_.reset();
    return Done();
}

bool IsNamePattern(std::wstring_view pattern) {
    // A separator or colon would let the pattern reach beyond the names of one folder.
    if (pattern.find_first_of(L"\\/:") != std::wstring_view::npos) return false;
    return pattern != L"..";
}

std::wstring MatchPattern(std::wstring_view filter, std::wstring_view fileType) {
    if (filter.size() >= kNameTextCapacity || fileType.size() >= kFileTypeTextCapacity) return {};
    if (!IsNamePattern(filter) || !IsNamePattern(fileType)) return {};
    const std::wstring_view extension = ExtensionPart(fileType);
    std::wstring pattern(filter);
    pattern += extension.empty() ? fileType : extension;
    // Checked again once joined, since two harmless parts can form a bad whole: "." and "." give
    // "..".
    if (!FitsPath(pattern.size()) || !IsNamePattern(pattern)) return {};
    return pattern;
}

std::vector<std::size_t> MatchingFiles(const SourceListing& listing, std::wstring_view filter, std::wstring_view fileType) {
    std::vector<std::size_t> matching;
    const std::wstring pattern = MatchPattern(filter, fileType);
    // An empty pattern, whether refused or made of two empty texts, matches no file.
    if (pattern.empty()) return matching;
    for (std::size_t i = 0; i < listing.files.size(); ++i)
        if (MatchesWildcard(pattern, listing.files[i].name)) matching.push_back(i);
    return matching;
}

std::vector<std::wstring> FileExtensions(const SourceListing& listing) {
    std::vector<std::wstring> extensions;
    std::unordered_set<std::wstring> seen;
    for (const ListedFile& file : listing.files) {
        std::wstring extension(ExtensionPart(file.name));
        if (extension.empty()) continue;
        for (wchar_t& c : extension) c = FoldAscii(c);
        // The set keeps a copy, so the string can still be moved out; extensions come in order of
        // first appearance, and those differing only in ASCII case appear once.
        if (seen.insert(extension).second) extensions.push_back(std::move(extension));
    }
    return extensions;
}
