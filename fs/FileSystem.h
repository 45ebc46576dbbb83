#pragma once
// The one seam through which the engine and the directory code reach files.
// The Windows implementation lives in FileSystem_win.cpp; tests may hand the
// engine a fake of their own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/CalendarTime.h"
#include "fs/FileTime.h"

inline constexpr std::uint32_t kAttributeHidden = 0x2;
inline constexpr std::uint32_t kAttributeSystem = 0x4;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;

// One entry of a folder's listing, as the platform delivers it.
struct FoundFile {
    std::wstring_view name;  // valid only during the visit
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    FileTime lastWriteTime;
};

class ListingVisitor {
public:
    // Return false to end the listing early.
    virtual bool Visit(const FoundFile& file) = 0;

protected:
    ~ListingVisitor() = default;
};

// A listing read a slice at a time, so that a large folder can be read
// between the messages of a window.
class ListingCursor {
public:
    virtual ~ListingCursor() = default;
    // Hands up to `entries` further entries to the visitor. False once the
    // listing has ended, or the visitor ended it.
    virtual bool Continue(std::size_t entries, ListingVisitor& visitor) = 0;
};

// Told how far one copy has come, on the thread that copies. Returning
// false aborts the copy; the partial target is then removed.
class CopyProgress {
public:
    virtual bool OnCopied(std::uint64_t copiedBytes, std::uint64_t totalBytes) = 0;

protected:
    ~CopyProgress() = default;
};

enum class CreateResult { created, alreadyExists, failed };

// A file opened to be read a part at a time; others may still write,
// rename or remove it meanwhile.
class FileReader {
public:
    virtual ~FileReader() = default;
    // Copies up to `size` bytes from `offset` on and returns how many it
    // copied: fewer at the end of the file or where reading failed.
    virtual std::size_t ReadPart(std::uint64_t offset, std::uint8_t* into, std::size_t size) = 0;
    virtual std::uint64_t Size() = 0;
};

// ERROR_REQUEST_ABORTED: a copy stopped through its progress.
inline constexpr std::uint32_t kErrorRequestAborted = 1235;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
// ERROR_FILE_INVALID: a file no longer the one a step was planned for.
inline constexpr std::uint32_t kErrorFileChanged = 1006;

// What a run records of a file it made, to know it again later: with its
// identity (volume serial and file index, which a move keeps) where the
// platform gives it.
struct FileInfo {
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    FileTime lastWriteTime;
    bool identified = false;
    std::uint32_t volume = 0;
    std::uint64_t index = 0;
};

// The outcome of a file operation: 0, or the platform's error code (GetLastError) of the failure.
struct FileResult {
    std::uint32_t error = 0;
    bool Ok() const { return error == 0; }
};

// Which folder a directory text names: the full path the platform makes of
// it and, where the folder can be opened, the volume and the file it is.
// One folder has one identity under every spelling (another letter case,
// "." and "..", its short name, a link to it).
struct FolderIdentity {
    std::wstring fullPath;
    bool known = false;  // volume and index were read
    std::uint32_t volume = 0;
    std::uint64_t index = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Does the volume of this root ("C:\", "\") answer? Quiet: a drive
    // without a medium fails without any system error box.
    virtual bool VolumeAnswers(const wchar_t* root) = 0;
    // Every entry of one folder, given as a path ending in a backslash
    // ("C:\", "C:\Photos\"): "." and ".." too, except at a volume's root.
    // False when the folder could not be listed; an empty one lists nothing.
    // With `names`, a pattern of the platform's wildcard rule (MatchesWildcard),
    // the system is asked only for the entries it may match: the listing
    // holds at least those, and may hold others.
    virtual bool List(const wchar_t* folder, std::wstring_view names, ListingVisitor& visitor) = 0;
    bool List(const wchar_t* folder, ListingVisitor& visitor) { return List(folder, {}, visitor); }
    // The same listing a slice at a time; null when it could not be started.
    virtual std::unique_ptr<ListingCursor> OpenListing(const wchar_t* folder) = 0;
    // Creates an empty file exclusively and closes it again; one that cannot
    // be closed is removed and reported as failed.
    virtual CreateResult CreateNewFile(const wchar_t* path) = 0;
    virtual bool RemoveFile(const wchar_t* path) = 0;
    // Both fail when `to` already exists: nothing is ever replaced. Both
    // move or copy a file only: a folder under `from` fails (access denied)
    // and stays as it is. A failed copy leaves no partial target; a move
    // either completes or leaves the source as it was and no target. A copy
    // aborted through its progress fails with kErrorRequestAborted.
    virtual FileResult MoveNoReplace(const wchar_t* from, const wchar_t* to) = 0;
    virtual FileResult CopyNoReplace(const wchar_t* from, const wchar_t* to, CopyProgress* progress) = 0;
    FileResult CopyNoReplace(const wchar_t* from, const wchar_t* to) { return CopyNoReplace(from, to, nullptr); }
    // The attributes of one path without listing its folder (GetFileAttributesW): false when it
    // does not exist or cannot be read.
    virtual bool GetAttributes(const wchar_t* path, std::uint32_t& attributes) = 0;
    // Attributes, size and last write time of one path (GetFileAttributesExW); false as above.
    virtual bool GetInfo(const wchar_t* path, FileInfo& info) = 0;
    // The same and the file's identity, the file opened for its attributes
    // (GetFileInformationByHandle): dearer, so asked only where two files
    // may be told apart by nothing else.
    virtual bool GetIdentity(const wchar_t* path, FileInfo& info) = 0;
    // GetFullPathNameW, then the folder opened (links followed) for its
    // volume serial and file index (GetFileInformationByHandle). A text the
    // platform makes no full path of keeps its own as the full path.
    virtual FolderIdentity IdentifyFolder(const wchar_t* folder) = 0;
    // File time to local calendar time with the current time-zone rules.
    virtual bool ToLocalCalendar(FileTime time, CalendarTime& out) = 0;
    // Null when the file cannot be opened for reading.
    virtual std::unique_ptr<FileReader> OpenForReading(const wchar_t* path) = 0;
};
