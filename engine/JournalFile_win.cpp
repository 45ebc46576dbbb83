#include "engine/JournalFile_win.h"

#include <windows.h>
#include <shlobj.h>

#include <unordered_set>
#include <utility>

#include "engine/Preflight.h"
#include "fs/DirectoryPath.h"

namespace {

// A journal holds a few lines per file; this is far beyond any real run.
constexpr DWORD kLargestJournal = 256u << 20;

// The longest a record waits for the disk. A crash of the process loses
// nothing the system was handed; a power cut loses what was not flushed,
// and recovery finds those steps done by the names they left. Flushing
// every record made a run of 1,000 moves 1.4 times the bare moves.
constexpr ULONGLONG kFlushIntervalMs = 50;

std::wstring Bad(const std::wstring& folder) { return JournalPath(folder) + L".bad"; }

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

// A cycle leaving its temporary name could leave the names as they were
// before the step that parked it, and then the names alone no longer tell
// how far the run got.
std::vector<bool> StepsToFlushBefore(const Journal& planned) {
    std::vector<bool> flush(planned.steps.size(), false);
    if (planned.copyFiles ||
        FoldName(DirectoryPrefix(planned.sourceDirectory)) != FoldName(DirectoryPrefix(planned.targetDirectory)))
        return flush;
    std::unordered_set<std::wstring> given;
    given.reserve(planned.steps.size());
    for (std::size_t i = 0; i < planned.steps.size(); ++i) {
        if (given.contains(FoldName(planned.steps[i].from))) flush[i] = true;
        given.insert(FoldName(planned.steps[i].to));
    }
    return flush;
}

std::wstring JournalPath(const std::wstring& folder) { return folder + L"\\last-run.journal"; }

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
    copyFiles_ = planned.copyFiles;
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
    if (!MakeFolders(folder_, error_)) return false;
    file_.Reset(CreateFileW(JournalPath(folder_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) {
        error_ = GetLastError();
        return false;
    }
    // The plan is on the disk before the first file is touched.
    return Write(text) && Flush();
}

bool FileJournal::Record(std::size_t step, const StepRecord& record) {
    if (!Write(FormatJournalRecord(step, copyFiles_, record))) return false;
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
    return written;
}

StoredJournal LoadJournal(const std::wstring& folder) {
    StoredJournal stored;
    // The run that wrote it may still hold it open.
    KernelHandle file(CreateFileW(JournalPath(folder).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!file) return stored;
    stored.state = StoredJournalState::damaged;
    stored.damage = JournalDamage::truncated;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > kLargestJournal) return stored;
    std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!text.empty() && (!ReadFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr) || got != text.size()))
        return stored;
    stored.damage = ParseJournal(text, stored.journal);
    if (stored.damage == JournalDamage::none) stored.state = StoredJournalState::valid;
    return stored;
}

bool SetJournalAside(const std::wstring& folder) {
    return MoveFileExW(JournalPath(folder).c_str(), Bad(folder).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveJournal(const std::wstring& folder) { return DeleteFileW(JournalPath(folder).c_str()) != 0; }
