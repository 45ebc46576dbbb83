#include "fs/FileSystem_win.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

#include "base/ScopedHandle_win.h"

namespace {

FileTime FromFiletime(const FILETIME& t) { return {t.dwLowDateTime, t.dwHighDateTime}; }

// A drive without a medium would otherwise raise the system's error box.
class QuietErrors {
public:
    QuietErrors() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~QuietErrors() { SetErrorMode(previous_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    UINT previous_;
};

bool Absent(const wchar_t* path) {
    QuietErrors quiet;
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A copy carries the source's read-only attribute, which would refuse the delete.
void RemoveOwnTarget(const wchar_t* path) {
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path);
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
    // Quiet as well: the scans list a directory text as it stands, which
    // may sit on a drive whose medium has gone.
    bool Open(const wchar_t* folder) {
        QuietErrors quiet;
        // Shared for every use, so the listing never stands in a run's way.
        folder_.Reset(CreateFileW(folder, FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!folder_) return false;
        const NTSTATUS status = Read(true);
        // An empty volume root has not even "." to report.
        return NT_SUCCESS(status) || status == kStatusNoMoreFiles || status == kStatusNoSuchFile;
    }

    bool Continue(std::size_t entries, ListingVisitor& visitor) override {
        for (; entries > 0 && folder_; --entries) {
            const FILE_DIRECTORY_INFORMATION* entry = Entry();
            FoundFile file;
            file.name = std::wstring_view(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            file.attributes = entry->FileAttributes;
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
    // closed) when there is none.
    NTSTATUS Read(bool restart) {
        IO_STATUS_BLOCK io{};
        const NTSTATUS status = NtQueryDirectoryFile(folder_.Get(), nullptr, nullptr, nullptr, &io, buffer_.get(),
                                                     kBufferBytes, FileDirectoryInformation, FALSE, nullptr, restart);
        next_ = 0;
        if (!NT_SUCCESS(status) || io.Information == 0) folder_.Reset();
        return status;
    }

    KernelHandle folder_;
    // In words: entries hold 64-bit fields and start on 8-byte boundaries.
    std::unique_ptr<std::uint64_t[]> buffer_ = std::make_unique_for_overwrite<std::uint64_t[]>(kBufferBytes / 8);
    std::size_t next_ = 0;
};

class Win32FileReader final : public FileReader {
public:
    explicit Win32FileReader(KernelHandle file) : file_(std::move(file)) {}

    std::size_t ReadPart(std::uint64_t offset, std::uint8_t* into, std::size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            OVERLAPPED at{};
            const std::uint64_t from = offset + done;
            at.Offset = static_cast<DWORD>(from);
            at.OffsetHigh = static_cast<DWORD>(from >> 32);
            const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
            DWORD got = 0;
            if (!ReadFile(file_.Get(), into + done, ask, &got, &at) || got == 0) break;
            done += got;
        }
        return done;
    }

    std::uint64_t Size() override {
        LARGE_INTEGER size{};
        return GetFileSizeEx(file_.Get(), &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    }

private:
    KernelHandle file_;
};

class Win32FileSystem final : public FileSystem {
public:
    using FileSystem::CopyNoReplace;

    bool VolumeAnswers(const wchar_t* root) override {
        QuietErrors quiet;
        return GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
    }

    bool List(const wchar_t* folder, ListingVisitor& visitor) override {
        const std::unique_ptr<ListingCursor> cursor = OpenListing(folder);
        if (!cursor) return false;
        cursor->Continue(static_cast<std::size_t>(-1), visitor);
        return true;
    }

    std::unique_ptr<ListingCursor> OpenListing(const wchar_t* folder) override {
        auto cursor = std::make_unique<FolderCursor>();
        return cursor->Open(folder) ? std::move(cursor) : nullptr;
    }

    CreateResult CreateNewFile(const wchar_t* path) override {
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

    bool RemoveFile(const wchar_t* path) override { return DeleteFileW(path) != 0; }

    // Within a volume a move is a rename. Across volumes it is our own copy
    // and delete, because the platform's copying move leaves the copy behind
    // when the source cannot be deleted (a read-only file, one held open).
    FileResult MoveNoReplace(const wchar_t* from, const wchar_t* to) override {
        if (MoveFileExW(from, to, 0)) return {};
        const DWORD error = GetLastError();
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
        BOOL cancel = FALSE;
        if (CopyFileExW(from, to, progress ? CopiedSoFar : nullptr, progress, &cancel, COPY_FILE_FAIL_IF_EXISTS)) return {};
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && !Absent(to)) RemoveOwnTarget(to);
        return {error};
    }

    bool GetAttributes(const wchar_t* path, std::uint32_t& attributes) override {
        QuietErrors quiet;
        const DWORD found = GetFileAttributesW(path);
        if (found == INVALID_FILE_ATTRIBUTES) return false;
        attributes = found;
        return true;
    }

    bool GetInfo(const wchar_t* path, FileInfo& info) override {
        QuietErrors quiet;
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
        info.attributes = data.dwFileAttributes;
        info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        info.lastWriteTime = FromFiletime(data.ftLastWriteTime);
        return true;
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
        if (!SystemTimeToTzSpecificLocalTime(CurrentZone(), &utc, &local)) return false;
        out = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
        return true;
    }

private:
    // Without a zone the conversion reads the time-zone settings anew on
    // every call, which dominates a date sort. The zone is read again once
    // a second has passed, so a changed setting still shows up.
    const TIME_ZONE_INFORMATION* CurrentZone() {
        const ULONGLONG now = GetTickCount64();
        if (!zoneValid_ || now - zoneReadAt_ > 1000) {
            zoneValid_ = GetTimeZoneInformation(&zone_) != TIME_ZONE_ID_INVALID;
            zoneReadAt_ = now;
        }
        return zoneValid_ ? &zone_ : nullptr;
    }

    TIME_ZONE_INFORMATION zone_{};
    ULONGLONG zoneReadAt_ = 0;
    bool zoneValid_ = false;
};

}  // namespace

FileSystem& PlatformFileSystem() {
    static Win32FileSystem fileSystem;
    return fileSystem;
}
