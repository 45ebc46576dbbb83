#pragma once
// An in-memory file system for tests: drives and network shares, folders,
// files with attributes, times and content, volumes that answer or not, and
// failures on demand ("the third move fails"). Paths use '\' only and are
// compared folded as the platform compares names (FoldName); listings follow
// its wildcard rules.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fs/FileSystem.h"

struct FakeFile {
    std::uint32_t attributes = 0;
    FileTime lastWriteTime;
    std::uint32_t sizeLow = 0;
    std::string content;
};

enum class FakeOperation { volume, list, create, remove, move, copy, attributes, calendar, info, identify, read, count };

// Error codes of the platform, as the fake reports them.
inline constexpr std::uint32_t kFakeFileNotFound = 2;
inline constexpr std::uint32_t kFakePathNotFound = 3;
inline constexpr std::uint32_t kFakeAccessDenied = 5;
inline constexpr std::uint32_t kFakeFileExists = 80;  // a copy's target exists
inline constexpr std::uint32_t kFakeAlreadyExists = 183;  // a move's target exists
inline constexpr std::size_t kFakeCopyChunk = 4;

class FakeFileSystem final : public FileSystem {
public:
    FakeFileSystem();

    // A drive root such as "C:\". Folders and files added on a drive that
    // has no volume yet make it answer. "\" stands for the current drive.
    void AddVolume(std::wstring_view root, bool answers = true);
    void SetCurrentDrive(wchar_t letter) { currentDrive_ = letter; }
    // Creates the folder and every missing parent ("\\server\share\x" too).
    void AddFolder(std::wstring_view path);
    // Creates the parents, then the file (replacing one of that name).
    void AddFile(std::wstring_view path, FakeFile file = {});
    // Another name of a folder, as a symbolic link or a short name gives it:
    // every path through it reaches the folder's contents. It is not listed.
    void AddLink(std::wstring_view link, std::wstring_view folder);
    // An unlistable folder fails every listing; a folder that is not
    // writable refuses new files.
    void SetListable(std::wstring_view folder, bool listable);
    void SetWritable(std::wstring_view folder, bool writable);

    // The n-th call (counting from 1, from now on) of the operation fails;
    // a move or copy reports the given error code.
    void FailNth(FakeOperation op, int n, std::uint32_t error = kFakeAccessDenied);
    // Every call of the operation on this path (the source for move and copy) fails.
    void FailPath(FakeOperation op, std::wstring_view path, std::uint32_t error = kFakeAccessDenied);
    int Calls(FakeOperation op) const { return calls_[static_cast<int>(op)]; }
    // The folder of the latest listing, as it was given.
    const std::wstring& LastListed() const { return lastListed_; }
    // The pattern of names the latest whole listing asked for; empty for all.
    const std::wstring& LastNames() const { return lastNames_; }
    // Minutes added to UTC by ToLocalCalendar.
    void SetZoneOffset(int minutes) { zoneOffsetMinutes_ = minutes; }

    bool Exists(std::wstring_view path) const;
    bool IsFolder(std::wstring_view path) const;
    // Null when there is no file of that name.
    const FakeFile* FileAt(std::wstring_view path) const;
    // Names of the files (not folders) directly inside, in listing order.
    std::vector<std::wstring> FileNames(std::wstring_view folder) const;

    // A file time for a UTC calendar time.
    static FileTime TimeOf(const CalendarTime& utc);

    bool VolumeAnswers(const wchar_t* root) override;
    using FileSystem::List;
    bool List(const wchar_t* folder, std::wstring_view names, ListingVisitor& visitor) override;
    std::unique_ptr<ListingCursor> OpenListing(const wchar_t* folder) override;
    CreateResult CreateNewFile(const wchar_t* path) override;
    bool RemoveFile(const wchar_t* path) override;
    FileResult MoveNoReplace(const wchar_t* from, const wchar_t* to) override;
    using FileSystem::CopyNoReplace;
    // A copy reports its progress at its start and once per kFakeCopyChunk bytes.
    FileResult CopyNoReplace(const wchar_t* from, const wchar_t* to, CopyProgress* progress) override;
    bool GetAttributes(const wchar_t* path, std::uint32_t& attributes) override;
    bool GetInfo(const wchar_t* path, FileInfo& info) override;
    bool GetIdentity(const wchar_t* path, FileInfo& info) override;
    // The folder's identity is its place in the order of creation.
    FolderIdentity IdentifyFolder(const wchar_t* folder) override;
    bool ToLocalCalendar(FileTime time, CalendarTime& out) override;
    // Reads the content as it was when the file was opened.
    std::unique_ptr<FileReader> OpenForReading(const wchar_t* path) override;

private:
    struct Node {
        std::wstring name;
        bool folder = false;
        bool listable = true;
        bool writable = true;
        std::uint64_t order = 0;
        std::uint64_t identity = 0;  // its file index, which a move keeps
        FakeFile file;
    };

    // The path as the platform makes it full: on the current drive when it
    // starts at a root, "." and ".." taken away, case kept.
    std::wstring FullPath(std::wstring_view path) const;
    std::wstring Key(std::wstring_view path) const;
    static std::wstring ParentKey(const std::wstring& key);
    static std::wstring_view LastName(std::wstring_view path);
    static std::wstring_view ParentText(std::wstring_view path);
    bool DriveAnswers(const std::wstring& key) const;
    Node* Lookup(std::wstring_view path);
    const Node* Lookup(std::wstring_view path) const;
    Node* WritableFolderFor(const std::wstring& key);
    void AddNode(const std::wstring& key, std::wstring_view name, bool folder);
    // Counts the call; the error code it is to fail with, or 0.
    std::uint32_t Failing(FakeOperation op, std::wstring_view path);
    // Why a file could not be put at `to` from `from`, or 0.
    std::uint32_t TransferError(FakeOperation op, std::wstring_view from, std::wstring_view to);

    std::map<std::wstring, Node> nodes_;
    std::map<std::wstring, bool> volumes_;
    std::map<std::wstring, std::wstring> links_;  // keys
    wchar_t currentDrive_ = L'C';
    std::uint64_t nextOrder_ = 0;
    int zoneOffsetMinutes_ = 0;
    // A given-up listing may still be opening while the next one opens. A
    // copy of the fake has a lock of its own.
    struct Lock : std::mutex {
        Lock() = default;
        Lock(const Lock&) : std::mutex() {}
        Lock& operator=(const Lock&) { return *this; }
    };
    Lock listingLock_;
    std::wstring lastListed_;
    std::wstring lastNames_;
    int calls_[static_cast<int>(FakeOperation::count)] = {};
    std::vector<std::pair<int, std::uint32_t>> failAt_[static_cast<int>(FakeOperation::count)];
    std::vector<std::pair<std::wstring, std::uint32_t>> failPaths_[static_cast<int>(FakeOperation::count)];
};
