#pragma once
// The taken times of a folder's files for an order by date taken. What a
// file's header names is read once and kept with the size and write time
// the file had then, so that the folder listed again reads only the files
// that are new or changed. The reading can go on a thread of its own,
// which says how far it is and stops when asked.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/BackgroundTask.h"
#include "engine/Plan.h"
#include "engine/RenameOptions.h"
#include "engine/SourceListing.h"
#include "fs/FileSystem.h"
#include "media/CaptureTime.h"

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

// Gives the listing the taken times of its files `files` (the others' stay
// zero): for each, what the cache holds of it, or else what its header
// names, which the cache then keeps. A file that cannot be opened takes its
// file date and is tried again next time. False when stopped first: the
// listing then holds no times, and the cache what was read until then.
// With `progress` the files whose times are in are counted there, and a
// stop asked for there is looked at before each file; on a thread of its
// own (a BackgroundTask) a folder of thousands of photos takes seconds
// while the comparison dialog answers.
bool ReadTakenTimes(FileSystem& fs, SourceListing& listing, const std::vector<std::size_t>& files, TakenTimeCache& cache,
                    TaskProgress* progress = nullptr);


// The dates of the files a preview with date fields shows (PreviewFiles),
// read from their headers alone: a large folder's preview waits for six
// files, not for all. `target` is handed on for a series that goes on.
PreviewDates ReadPreviewDates(FileSystem& fs, const RenameOptions& options, const SourceListing& listing,
                              const SourceListing* target = nullptr);
