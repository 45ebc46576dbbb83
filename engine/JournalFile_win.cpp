#include "engine/JournalFile_win.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>

#include "fs/FileSystem_win.h"

namespace {

// A record is read in parts of this size: ReadFile takes a 32-bit count.
constexpr DWORD kReadPart = 64u << 20;

// The longest a record waits for the disk. A crash of the process loses
// nothing the system was handed; a power cut loses what was not flushed,
// and recovery finds those steps done by the names they left. Flushing
// every record made a run of 1,000 moves 1.4 times the bare moves.
constexpr ULONGLONG kFlushIntervalMs = 50;

// A summary reads this much of a record's start and of its end: a header of
// usual folders and the last lines fit, and 100 records read at once.
// More of the end only where a block of steps taken back begins before it.
constexpr std::size_t kSummaryBlock = 4096;

constexpr wchar_t kRecordSuffix[] = L".journal";

std::wstring RecordsFolder(const std::wstring& folder) { return folder + L"\\runs"; }
std::wstring LegacyJournal(const std::wstring& folder) { return folder + L"\\last-run.journal"; }

// The ids of runs\, oldest first, with each record's size.
std::vector<RecordStamp> RecordFiles(const std::wstring& folder) {
    std::vector<RecordStamp> files;
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = RecordsFolder(folder) + L"\\*" + kRecordSuffix;
    FindHandle find(FindFirstFileW(pattern.c_str(), &found));
    if (!find) return files;
    do {
        const std::wstring_view name = found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!name.ends_with(kRecordSuffix)) continue;
        const std::wstring_view id = name.substr(0, name.size() - (std::size(kRecordSuffix) - 1));
        if (IsRecordId(id))
            files.push_back({std::wstring(id), (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow,
                             {found.ftLastWriteTime.dwLowDateTime, found.ftLastWriteTime.dwHighDateTime}});
    } while (FindNextFileW(find.Get(), &found));
    std::sort(files.begin(), files.end(), [](const RecordStamp& a, const RecordStamp& b) { return IdBefore(a.id, b.id); });
    return files;
}

std::vector<std::wstring> IdsOf(const std::vector<RecordStamp>& files) {
    std::vector<std::wstring> ids;
    ids.reserve(files.size());
    for (const RecordStamp& file : files) ids.push_back(file.id);
    return ids;
}

// A read-only record goes too: it is ours, and the user or the limits asked.
DWORD DeleteRecord(const std::wstring& path) {
    if (DeleteFileW(path.c_str())) return 0;
    DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        if (DeleteFileW(path.c_str())) return 0;
        error = GetLastError();
        SetFileAttributesW(path.c_str(), attributes);
    }
    return error == 0 ? ERROR_ACCESS_DENIED : error;
}

// Reads `size` bytes from the start, in parts.
bool ReadAll(HANDLE file, std::uint64_t size, std::string& text) {
    if (size > text.max_size()) return false;
    text.assign(static_cast<std::size_t>(size), '\0');
    for (std::size_t at = 0; at < text.size();) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, kReadPart));
        DWORD got = 0;
        if (!ReadFile(file, text.data() + at, part, &got, nullptr) || got != part) return false;
        at += part;
    }
    return true;
}

// Creates each missing level; an existing folder is fine.
bool MakeFolders(const std::wstring& folder, std::uint32_t& error) {
    for (std::size_t at = folder.find(L'\\', 3); ; at = folder.find(L'\\', at + 1)) {
        const std::wstring level = folder.substr(0, at);
        if (!CreateDirectoryW(level.c_str(), nullptr)) {
            const DWORD why = GetLastError();
            if (why != ERROR_ALREADY_EXISTS) {
                error = why;
                return false;
            }
        }
        if (at == std::wstring::npos) return true;
    }
}

}  // namespace

std::wstring DefaultJournalFolder() {
    std::wstring base;
    PWSTR known = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &known)) && known) base = known;
    CoTaskMemFree(known);
    if (base.empty()) {
        wchar_t buffer[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return {};
        base.assign(buffer, length);
    }
    while (!base.empty() && base.back() == L'\\') base.pop_back();
    return base + L"\\Brevanta\\Tallix";
}

FileJournal::FileJournal(std::wstring folder) : folder_(std::move(folder)) {}

bool FileJournal::Write(std::string_view text) {
    DWORD written = 0;
    if (!WriteFile(file_.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written != text.size()) {
        error_ = GetLastError();
        if (error_ == 0) error_ = ERROR_WRITE_FAULT;
        return false;
    }
    return true;
}

bool FileJournal::Flush() {
    if (!FlushFileBuffers(file_.Get())) {
        error_ = GetLastError();
        return false;
    }
    flushedAt_ = GetTickCount64();
    return true;
}

bool FileJournal::Begin(const Journal& planned) {
    file_.Reset();
    withFiles_ = RecordsFiles(planned);
    flushBefore_ = StepsToFlushBefore(planned);
    flushEach_ = false;
    std::string text;
    if (!FormatJournalStart(planned, text)) {
        error_ = ERROR_NO_UNICODE_TRANSLATION;
        return false;
    }
    if (folder_.empty()) {
        error_ = ERROR_PATH_NOT_FOUND;
        return false;
    }
    const std::wstring records = RecordsFolder(folder_);
    if (!MakeFolders(records, error_)) return false;
    id_ = IdAfter(IdsOf(RecordFiles(folder_)));
    // A new record never replaces another; a name taken meanwhile takes the next.
    for (int tries = 0; tries < 100; ++tries, id_ = IdAfter({id_})) {
        file_.Reset(CreateFileW((records + L"\\" + id_ + kRecordSuffix).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file_ || GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!file_) {
        error_ = GetLastError();
        return false;
    }
    // The plan is on the disk before the first file is touched.
    return Write(text) && Flush();
}

bool FileJournal::Record(std::size_t step, const StepRecord& record) {
    if (!Write(FormatJournalRecord(step, withFiles_, record))) return false;
    const bool nextNeedsIt = flushEach_ || (step + 1 < flushBefore_.size() && flushBefore_[step + 1]);
    if (nextNeedsIt || GetTickCount64() - flushedAt_ >= kFlushIntervalMs) return Flush();
    return true;
}

// Each step that takes a file back brings back the names of an earlier
// count, so every record before it is on the disk first.
bool FileJournal::TurnBack(const std::vector<RunStep>& steps) {
    std::string text;
    if (!FormatJournalTurnBack(steps, text)) {
        error_ = ERROR_NO_UNICODE_TRANSLATION;
        return false;
    }
    flushEach_ = true;
    return Write(text) && Flush();
}

bool FileJournal::Complete() { return Close(kJournalCompleteLine); }

bool FileJournal::End() { return Close(kJournalEndedLine); }

bool FileJournal::Close(std::string_view line) {
    const bool written = Write(line) && Flush();
    if (!file_.Reset() && written) {
        error_ = GetLastError();
        return false;
    }
    FileHistory(folder_).Prune();
    return written;
}

FileHistory::FileHistory(std::wstring folder) : folder_(std::move(folder)) {}

std::wstring FileHistory::PathOf(const std::wstring& id) const { return RecordsFolder(folder_) + L"\\" + id + kRecordSuffix; }

std::vector<std::wstring> FileHistory::Ids() {
    std::vector<std::wstring> ids;
    for (const RecordStamp& stamp : Stamps()) ids.push_back(stamp.id);
    return ids;
}

std::vector<RecordStamp> FileHistory::Stamps() {
    if (folder_.empty()) return {};
    // The one record of an older version joins the history as its oldest;
    // the runs of this version count from 00000001.
    const std::wstring legacy = LegacyJournal(folder_);
    std::uint32_t error = 0;
    if (GetFileAttributesW(legacy.c_str()) != INVALID_FILE_ATTRIBUTES && MakeFolders(RecordsFolder(folder_), error))
        MoveFileExW(legacy.c_str(), PathOf(L"00000000").c_str(), MOVEFILE_WRITE_THROUGH);
    std::vector<RecordStamp> stamps = RecordFiles(folder_);
    std::reverse(stamps.begin(), stamps.end());
    return stamps;
}

StoredRecord FileHistory::Load(const std::wstring& id) {
    StoredRecord stored;
    stored.id = id;
    stored.damage = JournalDamage::truncated;
    // The run that writes it may still hold it open.
    KernelHandle file(CreateFileW(PathOf(id).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) stored.damage = JournalDamage::missing;
        return stored;
    }
    LARGE_INTEGER size{};
    std::string text;
    if (!GetFileSizeEx(file.Get(), &size) || !ReadAll(file.Get(), static_cast<std::uint64_t>(size.QuadPart), text)) return stored;
    stored.damage = ParseJournal(text, stored.journal);
    return stored;
}

RecordSummary FileHistory::Summarize(const std::wstring& id) {
    RecordSummary damaged;
    damaged.id = id;
    damaged.damaged = true;
    KernelHandle file(CreateFileW(PathOf(id).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.Get(), &info)) return damaged;
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const auto read = [&file](std::uint64_t at, std::size_t count, std::string& out) {
        out.assign(count, '\0');
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        return count == 0 || (ReadFile(file.Get(), out.data(), static_cast<DWORD>(count), &got, &where) && got == count);
    };
    RecordSummary summary = SummarizeEnds(size, read, kSummaryBlock);
    if (summary.needsWhole) {
        const StoredRecord whole = Load(id);
        summary = SummarizeJournal(whole.journal, whole.damage, MovesInPlace(whole.journal, PlatformFileSystem()));
    }
    summary.id = id;
    summary.bytes = size;
    summary.lastWrite = {info.ftLastWriteTime.dwLowDateTime, info.ftLastWriteTime.dwHighDateTime};
    return summary;
}

std::uint32_t FileHistory::Remove(const std::wstring& id) { return DeleteRecord(PathOf(id)); }

bool FileHistory::SetAside(const std::wstring& id) {
    return MoveFileExW(PathOf(id).c_str(), (PathOf(id) + L".bad").c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void FileHistory::Prune(std::size_t runs, std::uint64_t bytes) {
    for (const std::wstring& id : ReadHistory(*this).ToRemove(runs, bytes)) DeleteRecord(PathOf(id));
}
