#include "fs/FileSystem_win.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "base/ScopedHandle_win.h"
#include "fs/QuietErrors_win.h"
#include "fs/WildcardPattern.h"

namespace {

FileTime FromFiletime(const FILETIME& t) { return {t.dwLowDateTime, t.dwHighDateTime}; }

bool Absent(const wchar_t* path) {
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::wstring FullPath(const wchar_t* path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(path, static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

// A copy carries the source's read-only attribute, which would refuse the delete.
void RemoveOwnTarget(const wchar_t* path) {
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path);
}

// Renames the file by its handle. Opened as a file, a folder that took the
// file's name since the plan was made is refused (ERROR_ACCESS_DENIED),
// where MoveFileExW would move it with everything in it. A link is renamed
// itself, as MoveFileExW does.
DWORD RenameFile(const wchar_t* from, const wchar_t* to) {
    KernelHandle file(CreateFileW(from, DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return GetLastError();
    const std::size_t length = std::wcslen(to);
    const std::size_t bytes = std::max(sizeof(FILE_RENAME_INFO), offsetof(FILE_RENAME_INFO, FileName) + (length + 1) * sizeof(wchar_t));
    // In words, for the handle and the name's alignment.
    const std::unique_ptr<std::uint64_t[]> buffer = std::make_unique<std::uint64_t[]>((bytes + 7) / 8);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.get());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(length * sizeof(wchar_t));
    std::copy(to, to + length + 1, rename->FileName);
    if (!SetFileInformationByHandle(file.Get(), FileRenameInfo, rename, static_cast<DWORD>(bytes))) return GetLastError();
    return ERROR_SUCCESS;
}

// CopyFileExW's progress routine: the copy's own progress decides whether it goes on.
DWORD CALLBACK CopiedSoFar(LARGE_INTEGER total, LARGE_INTEGER copied, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE,
                           HANDLE, void* data) {
    auto* progress = static_cast<CopyProgress*>(data);
    const bool goOn = progress->OnCopied(static_cast<std::uint64_t>(copied.QuadPart), static_cast<std::uint64_t>(total.QuadPart));
    return goOn ? PROGRESS_CONTINUE : PROGRESS_CANCEL;
}

// Declared in the driver kit's headers only; exported by ntdll.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apcRoutine, PVOID apcContext,
                                               PIO_STATUS_BLOCK ioStatus, PVOID buffer, ULONG length,
                                               FILE_INFORMATION_CLASS informationClass, BOOLEAN returnSingleEntry,
                                               PUNICODE_STRING fileName, BOOLEAN restartScan);

constexpr NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
constexpr NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000F);

// A folder read a buffer of entries at a time with NtQueryDirectoryFile.
// FindFirstFileW on "*.*" would also match every name against the pattern
// and make a short name for each long one; under Wine that is a third of
// the time a large folder takes to list. The first buffer is read on
// opening, which under Wine reads the whole folder.
class FolderCursor final : public ListingCursor {
public:
    // The scans list a directory text as it stands, which may sit on a
    // drive whose medium has gone.
    // With `names`, only the entries the system's search matches are read.
    bool Open(const wchar_t* folder, std::wstring_view names = {}) {
        const QuietErrors quiet;
        // Shared for every use, so the listing never stands in a run's way.
        folder_.Reset(CreateFileW(folder, FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!folder_) return false;
        std::wstring search = SearchPattern(names);
        UNICODE_STRING mask{};
        mask.Buffer = search.data();
        mask.Length = mask.MaximumLength = static_cast<USHORT>(search.size() * sizeof(wchar_t));
        const NTSTATUS status = Read(true, search.empty() ? nullptr : &mask);
        // An empty volume root has not even "." to report.
        return NT_SUCCESS(status) || status == kStatusNoMoreFiles || status == kStatusNoSuchFile;
    }

    bool Continue(std::size_t entries, ListingVisitor& visitor) override {
        const QuietErrors quiet;
        for (; entries > 0 && folder_; --entries) {
            const FILE_DIRECTORY_INFORMATION* entry = Entry();
            FoundFile file;
            file.name = std::wstring_view(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            file.attributes = entry->FileAttributes;
            file.size = static_cast<std::uint64_t>(entry->EndOfFile.QuadPart);
            file.lastWriteTime = {entry->LastWriteTime.LowPart, static_cast<std::uint32_t>(entry->LastWriteTime.HighPart)};
            const bool goOn = visitor.Visit(file);
            if (!goOn) {
                folder_.Reset();
            } else if (entry->NextEntryOffset != 0) {
                next_ += entry->NextEntryOffset;
            } else {
                Read(false);
            }
        }
        return static_cast<bool>(folder_);
    }

private:
    static constexpr ULONG kBufferBytes = 64 * 1024;  // the most a network folder hands back at once

    const FILE_DIRECTORY_INFORMATION* Entry() const {
        return reinterpret_cast<const FILE_DIRECTORY_INFORMATION*>(reinterpret_cast<const std::byte*>(buffer_.get()) + next_);
    }

    // Reads the next buffer from its start; the listing ends (the folder is
    // closed) when there is none. The system keeps the first read's pattern
    // for the reads after it.
    NTSTATUS Read(bool restart, UNICODE_STRING* names = nullptr) {
        IO_STATUS_BLOCK io{};
        const NTSTATUS status = NtQueryDirectoryFile(folder_.Get(), nullptr, nullptr, nullptr, &io, buffer_.get(),
                                                     kBufferBytes, FileDirectoryInformation, FALSE, names, restart);
        next_ = 0;
        if (!NT_SUCCESS(status) || io.Information == 0) folder_.Reset();
        return status;
    }

    KernelHandle folder_;
    // In words: entries hold 64-bit fields and start on 8-byte boundaries.
    std::unique_ptr<std::uint64_t[]> buffer_ = std::make_unique_for_overwrite<std::uint64_t[]>(kBufferBytes / 8);
    std::size_t next_ = 0;
};

// A read from where the handle's own position stands takes no offset:
// under Wine a read at a given offset cost some 50 us more a file (10,000
// small files opened, read and closed: 2.3 s against 1.8 s), and the
// capture times are read from each file's start. After a read at an
// offset the position is not relied on.
class Win32FileReader final : public FileReader {
public:
    explicit Win32FileReader(KernelHandle file) : file_(std::move(file)) {}

    std::size_t ReadPart(std::uint64_t offset, std::uint8_t* into, std::size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            const std::uint64_t from = offset + done;
            const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
            DWORD got = 0;
            bool read = false;
            if (from == position_) {
                read = ReadFile(file_.Get(), into + done, ask, &got, nullptr) != 0;
                position_ = read ? from + got : kPositionUnknown;
            } else {
                OVERLAPPED at{};
                at.Offset = static_cast<DWORD>(from);
                at.OffsetHigh = static_cast<DWORD>(from >> 32);
                read = ReadFile(file_.Get(), into + done, ask, &got, &at) != 0;
                position_ = kPositionUnknown;
            }
            if (!read || got == 0) break;
            done += got;
        }
        return done;
    }

    std::uint64_t Size() override {
        LARGE_INTEGER size{};
        return GetFileSizeEx(file_.Get(), &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    }

private:
    static constexpr std::uint64_t kPositionUnknown = ~std::uint64_t{0};

    KernelHandle file_;
    std::uint64_t position_ = 0;  // of the handle, as far as this reader's own reads moved it
};

// Every call that reaches a drive is quiet: a drive without a medium fails
// it without the system's error box.
class Win32FileSystem final : public FileSystem {
public:
    using FileSystem::CopyNoReplace;

    bool VolumeAnswers(const wchar_t* root) override {
        const QuietErrors quiet;
        return GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
    }

    using FileSystem::List;
    bool List(const wchar_t* folder, std::wstring_view names, ListingVisitor& visitor) override {
        FolderCursor cursor;
        if (!cursor.Open(folder, names)) return false;
        cursor.Continue(static_cast<std::size_t>(-1), visitor);
        return true;
    }

    std::unique_ptr<ListingCursor> OpenListing(const wchar_t* folder) override {
        auto cursor = std::make_unique<FolderCursor>();
        return cursor->Open(folder) ? std::move(cursor) : nullptr;
    }

    CreateResult CreateNewFile(const wchar_t* path) override {
        const QuietErrors quiet;
        KernelHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            const DWORD error = GetLastError();
            return (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) ? CreateResult::alreadyExists
                                                                                 : CreateResult::failed;
        }
        if (file.Reset()) return CreateResult::created;
        // A file that could not be closed cleanly is still ours to take away.
        DeleteFileW(path);
        return CreateResult::failed;
    }

    bool RemoveFile(const wchar_t* path) override {
        const QuietErrors quiet;
        return DeleteFileW(path) != 0;
    }

    // Within a volume a move is a rename. Across volumes it is our own copy
    // and delete, because the platform's copying move leaves the copy behind
    // when the source cannot be deleted (a read-only file, one held open).
    FileResult MoveNoReplace(const wchar_t* from, const wchar_t* to) override {
        const QuietErrors quiet;
        const DWORD error = RenameFile(from, to);
        if (error != ERROR_NOT_SAME_DEVICE) return {error};
        const FileResult copied = CopyNoReplace(from, to);
        if (!copied.Ok()) return copied;
        if (DeleteFileW(from)) return {};
        const DWORD deleteError = GetLastError();
        RemoveOwnTarget(to);
        return {deleteError};
    }

    // The copy refuses to replace: it fails with "file exists" and touches
    // nothing when the target was there. Any other failure that leaves a
    // target behind left the copy's own partial file (Wine does on a full
    // disk). The target is not looked up before the copy: under Wine a name
    // that does not exist yet is searched for through the whole folder.
    FileResult CopyNoReplace(const wchar_t* from, const wchar_t* to, CopyProgress* progress) override {
        const QuietErrors quiet;
        BOOL cancel = FALSE;
        if (CopyFileExW(from, to, progress ? CopiedSoFar : nullptr, progress, &cancel, COPY_FILE_FAIL_IF_EXISTS)) return {};
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && !Absent(to)) RemoveOwnTarget(to);
        return {error};
    }

    bool GetAttributes(const wchar_t* path, std::uint32_t& attributes) override {
        const QuietErrors quiet;
        const DWORD found = GetFileAttributesW(path);
        if (found == INVALID_FILE_ATTRIBUTES) return false;
        attributes = found;
        return true;
    }

    bool GetIdentity(const wchar_t* path, FileInfo& info) override {
        const QuietErrors quiet;
        // No access asked for: a file another program holds open is read too.
        const KernelHandle opened(CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        BY_HANDLE_FILE_INFORMATION handle;
        if (!opened || !GetFileInformationByHandle(opened.Get(), &handle)) return GetInfo(path, info);
        info.attributes = handle.dwFileAttributes;
        info.size = (static_cast<std::uint64_t>(handle.nFileSizeHigh) << 32) | handle.nFileSizeLow;
        info.lastWriteTime = FromFiletime(handle.ftLastWriteTime);
        info.identified = true;
        info.volume = handle.dwVolumeSerialNumber;
        info.index = (static_cast<std::uint64_t>(handle.nFileIndexHigh) << 32) | handle.nFileIndexLow;
        return true;
    }

    bool GetInfo(const wchar_t* path, FileInfo& info) override {
        const QuietErrors quiet;
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
        info.attributes = data.dwFileAttributes;
        info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        info.lastWriteTime = FromFiletime(data.ftLastWriteTime);
        return true;
    }

    FolderIdentity IdentifyFolder(const wchar_t* folder) override {
        FolderIdentity identity;
        identity.fullPath = FullPath(folder);
        QuietErrors quiet;
        // No access asked for: the folder's attributes can be read whatever
        // its rights, and no other program is kept from anything.
        const KernelHandle opened(CreateFileW(identity.fullPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        if (!opened || !GetFileInformationByHandle(opened.Get(), &info)) return identity;
        identity.known = true;
        identity.volume = info.dwVolumeSerialNumber;
        identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        return identity;
    }

    std::unique_ptr<FileReader> OpenForReading(const wchar_t* path) override {
        QuietErrors quiet;
        KernelHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsValid()) return nullptr;
        return std::make_unique<Win32FileReader>(std::move(file));
    }

    bool ToLocalCalendar(FileTime time, CalendarTime& out) override {
        const FILETIME ft{time.low, time.high};
        SYSTEMTIME utc;
        SYSTEMTIME local;
        if (!FileTimeToSystemTime(&ft, &utc)) return false;
        TIME_ZONE_INFORMATION zone;
        const bool known = CurrentZone(zone);
        if (!SystemTimeToTzSpecificLocalTime(known ? &zone : nullptr, &utc, &local)) return false;
        out = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
        return true;
    }

private:
    // Without a zone the conversion reads the time-zone settings anew on
    // every call, which dominates a date sort. The zone is read again once
    // a second has passed, so a changed setting still shows up. A listing's
    // thread and the dialog's convert at the same time, so each takes its
    // copy of the zone under the lock.
    bool CurrentZone(TIME_ZONE_INFORMATION& zone) {
        const std::lock_guard guard(zoneLock_);
        const ULONGLONG now = GetTickCount64();
        if (!zoneValid_ || now - zoneReadAt_ > 1000) {
            zoneValid_ = GetTimeZoneInformation(&zone_) != TIME_ZONE_ID_INVALID;
            zoneReadAt_ = now;
        }
        zone = zone_;
        return zoneValid_;
    }

    std::mutex zoneLock_;
    TIME_ZONE_INFORMATION zone_{};
    ULONGLONG zoneReadAt_ = 0;
    bool zoneValid_ = false;
};

}  // namespace

FileSystem& PlatformFileSystem() {
    static Win32FileSystem fileSystem;
    return fileSystem;
}
