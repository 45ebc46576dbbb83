#pragma once
// The taken times of a folder's files for an order by date taken. What a
// file's header names is read once and kept with the size and write time
// the file had then, so that the folder listed again reads only the files
// that are new or changed. The reading can go on a thread of its own,
// which says how far it is and stops when asked.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/CaptureTime.h"
#include "engine/SourceListing.h"
#include "fs/FileSystem.h"

// What the headers of one folder's files named, by file name.
class TakenTimeCache {
public:
    // True when the file was read at the size and write time it has now;
    // `time` is then what it named, none where it named none.
    bool Find(const ListedFile& file, std::optional<CaptureTime>& time) const;
    void Keep(const ListedFile& file, const std::optional<CaptureTime>& time);
    // Keeps only what it holds of the listing's files: a listing of another
    // folder empties it, and a name no longer listed is dropped.
    void Follow(const SourceListing& listing);
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::uint64_t size = 0;
        FileTime lastWriteTime;
        std::optional<CaptureTime> time;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view name) const { return std::hash<std::wstring_view>{}(name); }
    };

    std::wstring directory_;
    std::unordered_map<std::wstring, Entry, NameHash, std::equal_to<>> entries_;
};

// Between a reading and the thread that follows it.
struct ReadingProgress {
    std::atomic<std::size_t> done{0};  // files whose times are in
    std::atomic<bool> stop{false};     // looked at before each file
};

// Gives the listing the taken times of its files `files` (the others' stay
// zero): for each, what the cache holds of it, or else what its header
// names, which the cache then keeps. A file that cannot be opened takes its
// file date and is tried again next time. False when stopped first: the
// listing then holds no times, and the cache what was read until then.
bool ReadTakenTimes(FileSystem& fs, SourceListing& listing, const std::vector<std::size_t>& files, TakenTimeCache& cache,
                    ReadingProgress* progress = nullptr);

// ReadTakenTimes on a thread of its own: a folder of thousands of photos
// takes seconds, and the comparison dialog answers meanwhile.
class TakenTimeReading {
public:
    // Starts the reading. `ended` is called on the reading's thread as its
    // last act and must not block. `fs`, `listing` and `cache` must outlive
    // the reading, and the listing's times and the cache are the reading's
    // until it has ended.
    TakenTimeReading(FileSystem& fs, SourceListing& listing, std::vector<std::size_t> files, TakenTimeCache& cache,
                     std::function<void()> ended);
    // A reading still going is stopped and waited for.
    ~TakenTimeReading();
    TakenTimeReading(const TakenTimeReading&) = delete;
    TakenTimeReading& operator=(const TakenTimeReading&) = delete;

    std::size_t Total() const { return total_; }
    // On any thread: the files whose times are in so far.
    std::size_t Done() const { return progress_.done.load(std::memory_order_relaxed); }
    // Ends the reading before its next file.
    void Stop() { progress_.stop.store(true, std::memory_order_relaxed); }
    // Waits at most `limit`; true once the reading has ended.
    bool WaitFor(std::chrono::milliseconds limit);
    // Once WaitFor has said it ended: false when it was stopped first.
    bool Complete() const { return complete_; }

private:
    const std::size_t total_;
    ReadingProgress progress_;
    std::mutex lock_;
    std::condition_variable ended_;
    bool done_ = false;
    bool complete_ = false;
    std::thread thread_;
};
