#pragma once
#include <cstddef>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BackgroundTask.h"
#include "media/CaptureTime.h"
#include "fs/FileSystem.h"

// The local last-write time as a text of digits: year, month, day, hour,
// minute and second ("%02d" each, the year in full). Empty when the platform
// could not convert the time; empty keys sort first.
struct DateKey {
    std::uint8_t length = 0;
    char digits[23] = {};
    std::string_view View() const { return {digits, length}; }
};

// When a file was taken, as a sort by date taken orders it: the capture
// time the file records, as local wall-clock time, or else (`fileDate`)
// its local last-write time, so that both kinds merge into one timeline.
// A time the platform cannot convert stays at zero and sorts first.
// `offsetMinutes` is the offset the file named with its time, if any, and
// `namedClock` the time as the file named it at that offset.
struct TakenTime {
    CaptureTime time;
    bool fileDate = false;
    std::optional<std::int16_t> offsetMinutes;
    CalendarTime namedClock;
    std::uint64_t Ticks() const { return time.calendar.year == 0 ? 0 : time.Ticks(); }
};

// One file of a listed folder. The name lies in its listing's own storage
// and lives as long as the listing.
struct ListedFile {
    std::wstring_view name;
    std::uint64_t size = 0;
    FileTime lastWriteTime;
};

// The files of one folder as one listing found them: not ".", "..",
// folders, hidden or system files, nor names that do not fit a path.
// The names are kept side by side in blocks rather than one allocation
// each, which under Wine's heap cost a listing of 100,000 files some 20 ms.
// A moved listing keeps its blocks, so its names stay where they are, and
// leaves an empty listing behind; a copy takes names of its own.
class SourceListing {
public:
    SourceListing() = default;
    SourceListing(const SourceListing& other);
    SourceListing& operator=(const SourceListing& other);
    SourceListing(SourceListing&& other) noexcept;
    SourceListing& operator=(SourceListing&& other) noexcept;

    // Adds a file with a copy of its name.
    ListedFile& Add(std::wstring_view name, std::uint64_t size = 0, FileTime lastWriteTime = {});
    // The file's date key; empty where the listing took none.
    DateKey DateKeyOf(std::size_t index) const { return index < dateKeys.size() ? dateKeys[index] : DateKey{}; }

    std::wstring directory;
    bool listed = false;  // false when the folder could not be listed at all
    std::vector<ListedFile> files;  // filled through Add
    // One per file where the listing took date keys, for a sort by date;
    // none otherwise, which at 100,000 files keeps 2.4 MB back.
    std::vector<DateKey> dateKeys;
    // One per file once ReadTakenTimes (engine/TakenTimes) has read them, for
    // a sort by date taken.
    std::vector<TakenTime> takenTimes;

private:
    void Swap(SourceListing& other) noexcept;

    static constexpr std::size_t kBlockUnits = 16384;
    std::vector<std::unique_ptr<wchar_t[]>> blocks_;
    wchar_t* next_ = nullptr;    // the free end of the last block
    std::size_t blockLeft_ = 0;  // its free units
};

// Lists the folder once. An empty text names no folder and lists nothing;
// a folder too deep for a search of its names ("*.*") to fit in a path is
// refused rather than cut. The date
// keys take a conversion to local time per file; a listing without them
// holds none and is not for a sort by date. With `progress` each file
// taken is counted there, and a stop asked for there ends the listing
// early (its result is then not the folder's). With `names` (a pattern as
// MatchPattern makes it) the system is asked only for the names it can
// match: the listing holds every file that matches, and perhaps others.
SourceListing ListFolder(FileSystem& fs, std::wstring_view directory, bool withDateKeys = true, TaskProgress* progress = nullptr,
                         std::wstring_view names = {});

// How many files a listing of the folder would hold, without their names
// and times.
std::size_t CountFolderFiles(FileSystem& fs, std::wstring_view directory);

// The same count taken a slice of entries at a time, so that a folder of
// any size is counted between the messages of a window. The listing is
// opened on a thread of its own: on some systems opening a listing of a
// large folder reads all of it first. A folder that cannot be listed counts
// 0 files. `fs` must outlive the count; a count given up while its listing
// opens waits for the open, unless its opening was handed on with
// GiveUpOpening. A count may keep the names it counted.
class FolderCount {
public:
    FolderCount() = default;
    FolderCount(FileSystem& fs, std::wstring_view directory, bool keepNames = false);

    // Waits at most `limit` for the listing to open; true once it is open
    // (or could not be opened).
    bool WaitOpen(std::chrono::milliseconds limit);
    void WaitOpen();
    // Reads up to `entries` further entries; true once the count is whole.
    // While the listing opens it reads nothing and returns false.
    bool Continue(std::size_t entries);
    bool Done() const { return !opening_ && !cursor_; }
    // The files counted so far.
    std::size_t Count() const { return count_; }
    // The files counted so far, names only, when the count keeps them.
    const SourceListing& Names() const { return names_; }
    // The opening under way, if any, asked to stop, for a keeper of given-up
    // tasks (GivenUpTasks): the count then counts no more.
    std::unique_ptr<EndingTask> GiveUpOpening();

private:
    using Opening = BackgroundTask<std::unique_ptr<ListingCursor>>;
    std::unique_ptr<Opening> opening_;
    std::unique_ptr<ListingCursor> cursor_;
    std::size_t count_ = 0;
    bool keepNames_ = false;
    SourceListing names_;
};

// A filter or file type is a pattern for names within the folder: one that
// holds '\', '/' or ':', or names the parent "..", is no name pattern.
bool IsNamePattern(std::wstring_view pattern);

// The filter text followed by the extension part of the file type (the
// whole type when it has no '.'); empty when either is no name pattern or
// is longer than its field.
std::wstring MatchPattern(std::wstring_view filter, std::wstring_view fileType);

// Indices of the files that match the filter and the file type, in listing order.
std::vector<std::size_t> MatchingFiles(const SourceListing& listing, std::wstring_view filter, std::wstring_view fileType);

// Distinct extensions of the listed files, folded to lower case (A-Z only),
// in the order of their first appearance.
std::vector<std::wstring> FileExtensions(const SourceListing& listing);
