#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RenameOptions.h"
#include "engine/SourceListing.h"
#include "fs/FileSystem.h"
#include "fs/FileTime.h"

// One file of a plan: its name in the source folder and the name it gets in
// the target folder.
struct PlannedPair {
    std::wstring oldName;
    std::wstring newName;
};

// A file as a run left it, known again by its size and last write time. A
// record of no time (one that could not be read, or a move's of a journal
// that kept none) knows no file and matches none.
struct StepRecord {
    std::uint64_t size = 0;
    FileTime lastWriteTime;
    // The file's identity, where the run read it (for files of one size and
    // time, which nothing else tells apart).
    bool identified = false;
    std::uint32_t volume = 0;
    std::uint64_t index = 0;
    bool Known() const { return lastWriteTime.Ticks() != 0; }
    bool Matches(std::uint64_t otherSize, FileTime otherTime) const {
        return Known() && size == otherSize && lastWriteTime.Ticks() == otherTime.Ticks();
    }
    // The very file the record was made of: as Matches, and the same file
    // where both know their identity.
    bool Is(const FileInfo& file) const {
        return Matches(file.size, file.lastWriteTime) &&
               (!identified || !file.identified || (volume == file.volume && index == file.index));
    }
};

// The date a pair was ordered by, in local time: its file's write time in
// a sort by date, its capture time in a sort by date taken, or there
// (`fileDate`) its write time where the file names no capture time. A
// calendar of zeros is a date the platform could not give. Where the file
// named an offset from UTC with its time (`offsetMinutes`), the date is
// the time it named at that offset.
struct OrderDate {
    CalendarTime local;
    bool fileDate = false;
    std::optional<std::int16_t> offsetMinutes;
};

enum class PlanError {
    none,
    counterOverflow,  // the counter needs more digits than its pattern gives
};

// What a run will do, exactly as the comparison list shows it.
struct Plan {
    std::wstring sourceDirectory;
    std::wstring targetDirectory;
    bool copyFiles = true;
    std::vector<PlannedPair> pairs;
    // One per pair when the order is by date or by date taken, or the names
    // hold date fields; else none.
    std::vector<OrderDate> dates;
    // An undo names the run it undoes, and holds one record per pair of
    // the file the run left under the pair's old name. An undo of moves
    // moves a file back only while it still matches a record that knows
    // it; an undo of copies removes each pair's old name (the copy, in the
    // source folder) only while it and its original (the new name, in the
    // target folder) both match.
    std::wstring undoes;
    std::wstring finishes;  // the rest of a run cut short: that run's id
    bool removeCopies = false;
    std::vector<StepRecord> records;
    // By pair, where any: its file has the size and time of another of the
    // plan, so the run keeps its identity too.
    std::vector<bool> twins;
    PlanError error = PlanError::none;  // the pairs are empty unless none
    std::size_t matchingFiles = 0;      // files that matched filter and file type
    std::size_t counterAllows = 0;      // with counterOverflow: files the counter can number
    std::wstring counterPattern;
    // The first field of the begin or end text that names no date, as
    // typed; the names keep it as it stands, and no pair can run.
    std::wstring unknownDateField;
    // With counterOverflow in a series that goes on: the target's name that
    // holds the number it goes on after.
    std::wstring continuedAfter;
};

// The file under `path` as a record would know it: with its identity where
// the record holds one.
bool ReadAsRecorded(FileSystem& fs, const std::wstring& path, const StepRecord& record, FileInfo& info);

// A name that can stand in a folder: not empty, and without '\', '/' or ':',
// which would leave the folder or name a stream.
bool IsPlainFileName(std::wstring_view name);
// A plain name that the platform keeps exactly as given: no trailing dot
// or space (stripped), no character below U+0020 or from < > " | ? *, no
// half of a surrogate pair, and at most 255 UTF-16 units.
bool IsValidNewName(std::wstring_view name);

// True when the begin or end text holds a date field: the names then
// take each file's date taken (the listing's taken times).
bool NamesDates(const RenameOptions& options);

// The matching files of the listing, sorted and named. Date fields are
// filled from the listing's taken times (zeros where none are read). A
// series that goes on with date fields looks for its numbers in `target`:
// counted per name, each name text after its own highest number, else
// after the highest among all of them.
Plan BuildPlan(const RenameOptions& options, const SourceListing& listing, const SourceListing* target = nullptr);

inline constexpr std::size_t kSampleCount = 6;

// What a preview with date fields names: the first matching files by name
// (alphanumerically in that order, else numerically), up to kSampleCount,
// with their dates, and for a series that goes on the target's names.
struct PreviewDates {
    std::vector<std::size_t> files;
    std::vector<CalendarTime> dates;  // one per file
    const SourceListing* target = nullptr;
};
std::vector<std::size_t> PreviewFiles(const RenameOptions& options, const SourceListing& listing);

// The six sample names the main dialog shows, or none when a sample or the
// plan of the listing cannot be named (the dialog then shows string 3408).
// With file type ".*" the samples cycle through the listing's extensions.
// With date fields the samples are the names of the files `dates` shows.
std::vector<std::wstring> BuildPreview(const RenameOptions& options, const SourceListing& listing,
                                       const std::vector<std::wstring>& extensions, const PreviewDates* dates = nullptr);
