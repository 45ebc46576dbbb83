#include "fs/FileSystem_win.h"

#include <windows.h>

#include "app/ScopedHandle_win.h"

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

class Win32FileSystem final : public FileSystem {
public:
    bool VolumeAnswers(const wchar_t* root) override {
        QuietErrors quiet;
        return GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
    }

    // Quiet as well: the scans list a directory text as it stands, which may
    // sit on a drive whose medium has gone.
    bool List(const wchar_t* pattern, ListingVisitor& visitor) override {
        WIN32_FIND_DATAW data;
        FindHandle find;
        {
            QuietErrors quiet;
            find.Reset(FindFirstFileW(pattern, &data));
        }
        if (!find) return false;
        do {
            data.cFileName[MAX_PATH - 1] = 0;
            FoundFile file;
            file.name = data.cFileName;
            file.attributes = data.dwFileAttributes;
            file.lastWriteTime = FromFiletime(data.ftLastWriteTime);
            file.creationTime = FromFiletime(data.ftCreationTime);
            file.sizeLow = data.nFileSizeLow;
            if (!visitor.Visit(file)) break;
        } while (FindNextFileW(find.Get(), &data));
        return true;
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

    FileResult MoveNoReplace(const wchar_t* from, const wchar_t* to) override {
        if (MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED)) return {};
        return {GetLastError()};
    }

    FileResult CopyNoReplace(const wchar_t* from, const wchar_t* to) override {
        if (CopyFileW(from, to, TRUE)) return {};
        return {GetLastError()};
    }

    bool GetAttributes(const wchar_t* path, std::uint32_t& attributes) override {
        QuietErrors quiet;
        const DWORD found = GetFileAttributesW(path);
        if (found == INVALID_FILE_ATTRIBUTES) return false;
        attributes = found;
        return true;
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
