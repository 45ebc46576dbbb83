#include "engine/TakenTimes.h"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

#include "fs/DirectoryPath.h"

namespace {

// A file as the capture-time reader reads it.
class FileBytes final : public ByteSource {
public:
    explicit FileBytes(FileReader& file) : file_(file) {}
    std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> into) override {
        return file_.ReadPart(offset, into.data(), into.size());
    }
    std::uint64_t Size() override { return file_.Size(); }

private:
    FileReader& file_;
};

// False when the file could not be opened: another time it may be.
bool ReadCapture(FileSystem& fs, const std::wstring& path, std::optional<CaptureTime>& time) {
    const std::unique_ptr<FileReader> reader = fs.OpenForReading(path.c_str());
    if (!reader) return false;
    FileBytes bytes(*reader);
    time = ReadCaptureTime(bytes);
    return true;
}

constexpr std::uint64_t kTicksPerSecond = 10'000'000;

// A file time as local wall-clock time, its fraction kept.
bool ToLocal(FileSystem& fs, std::uint64_t ticks, CaptureTime& out) {
    const FileTime time{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    if (!fs.ToLocalCalendar(time, out.calendar)) return false;
    out.fraction = static_cast<std::uint32_t>(ticks % kTicksPerSecond);
    out.utc = false;
    out.offsetMinutes.reset();
    return true;
}

// A camera's EXIF time without an offset names no zone and is taken as it
// stands; a movie header's UTC time and a time with its offset are moments,
// shown in local time. They are converted each time, not kept, so that a
// change of the zone shows in the next plan.
TakenTime Taken(FileSystem& fs, const std::optional<CaptureTime>& captured, FileTime lastWriteTime) {
    TakenTime taken;
    if (captured) {
        if (!captured->IsMoment()) {
            taken.time = *captured;
            return taken;
        }
        if (ToLocal(fs, captured->UtcTicks(), taken.time)) {
            taken.offsetMinutes = captured->offsetMinutes;
            if (taken.offsetMinutes) taken.namedClock = captured->calendar;
            return taken;
        }
    }
    taken.fileDate = true;
    if (!ToLocal(fs, lastWriteTime.Ticks(), taken.time)) taken.time = {};
    return taken;
}

}  // namespace

bool TakenTimeCache::Find(const ListedFile& file, std::optional<CaptureTime>& time) const {
    const auto found = entries_.find(file.name);
    if (found == entries_.end()) return false;
    const Entry& entry = found->second;
    if (entry.size != file.size || entry.lastWriteTime.Ticks() != file.lastWriteTime.Ticks()) return false;
    time = entry.time;
    return true;
}

void TakenTimeCache::Keep(const ListedFile& file, const std::optional<CaptureTime>& time) {
    const Entry entry{file.size, file.lastWriteTime, time};
    const auto found = entries_.find(file.name);
    if (found != entries_.end())
        found->second = entry;
    else
        entries_.emplace(std::wstring(file.name), entry);
}

void TakenTimeCache::Follow(const SourceListing& listing) {
    if (listing.directory != directory_) {
        entries_.clear();
        directory_ = listing.directory;
        return;
    }
    if (entries_.empty()) return;
    decltype(entries_) kept;
    kept.reserve(std::min(entries_.size(), listing.files.size()));
    for (const ListedFile& file : listing.files) {
        const auto found = entries_.find(file.name);
        if (found != entries_.end()) kept.insert(entries_.extract(found));
    }
    entries_ = std::move(kept);
}

bool ReadTakenTimes(FileSystem& fs, SourceListing& listing, const std::vector<std::size_t>& files, TakenTimeCache& cache,
                    TaskProgress* progress) {
    listing.takenTimes.clear();
    cache.Follow(listing);
    std::vector<TakenTime> times(listing.files.size());
    const std::wstring folder = DirectoryPrefix(listing.directory);
    std::wstring path;
    std::size_t done = 0;
    for (const std::size_t i : files) {
        if (progress && progress->Stopped()) return false;
        const ListedFile& file = listing.files[i];
        std::optional<CaptureTime> captured;
        if (!cache.Find(file, captured)) {
            path.assign(folder).append(file.name);
            if (ReadCapture(fs, path, captured)) cache.Keep(file, captured);
        }
        times[i] = Taken(fs, captured, file.lastWriteTime);
        if (progress) progress->files.store(++done, std::memory_order_relaxed);
    }
    listing.takenTimes = std::move(times);
    return true;
}

PreviewDates ReadPreviewDates(FileSystem& fs, const RenameOptions& options, const SourceListing& listing, const SourceListing* target) {
    PreviewDates preview;
    preview.target = target;
    preview.files = PreviewFiles(options, listing);
    const std::wstring folder = DirectoryPrefix(listing.directory);
    for (const std::size_t i : preview.files) {
        const ListedFile& file = listing.files[i];
        std::optional<CaptureTime> captured;
        ReadCapture(fs, folder + std::wstring(file.name), captured);
        preview.dates.push_back(Taken(fs, captured, file.lastWriteTime).time.calendar);
    }
    return preview;
}
