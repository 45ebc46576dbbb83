#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/ScopedHandle_win.h"
#include "engine/HistoryList.h"
#include "engine/Journal.h"
#include "engine/RunHistory.h"

// %LOCALAPPDATA%\Brevanta\Tallix, without a trailing backslash; empty when
// the platform names no local application data folder.
std::wstring DefaultJournalFolder();

// Each run's journal as a record of its own, runs\<id>.journal in a folder
// (made when missing); ids are numbers of eight digits or more, one above the highest. Every
// call hands its text to the system before it returns; Begin, Complete and
// End reach the disk before they return, the records in between in batches.
class FileJournal final : public RunJournal {
public:
    explicit FileJournal(std::wstring folder);
    bool Begin(const Journal& planned) override;
    bool Record(std::size_t step, const StepRecord& record) override;
    bool Complete() override;
    bool TurnBack(const std::vector<RunStep>& steps) override;
    bool End() override;

    // The platform's error code of the call that failed.
    std::uint32_t Error() const { return error_; }
    const std::wstring& Folder() const { return folder_; }
    // The record Begin made.
    const std::wstring& Id() const { return id_; }

private:
    bool Write(std::string_view text);
    bool Flush();
    bool Close(std::string_view line);

    std::wstring folder_;
    std::wstring id_;
    bool withFiles_ = true;          // the records give each file's size and time
    std::vector<bool> flushBefore_;  // by step
    bool flushEach_ = false;         // once steps take files back
    std::uint64_t flushedAt_ = 0;    // GetTickCount64 of the last flush
    KernelHandle file_;
    std::uint32_t error_ = 0;
};

// The records in a folder's runs\, of any size. A record that is no journal
// of ours is damaged. The journal of an older version, kept as
// last-run.journal in the folder itself, becomes the oldest record.
class FileHistory final : public RunHistory {
public:
    explicit FileHistory(std::wstring folder);
    std::vector<std::wstring> Ids() override;
    std::vector<RecordStamp> Stamps() override;
    StoredRecord Load(const std::wstring& id) override;

    std::wstring PathOf(const std::wstring& id) const;
    // What the list shows of a record, read from its first and last bytes
    // only, with the time it was last written.
    RecordSummary Summarize(const std::wstring& id) override;
    // A damaged record becomes <id>.journal.bad, out of the history.
    bool SetAside(const std::wstring& id);
    // Removes one record for good, read-only or not: 0, or the platform's error code.
    std::uint32_t Remove(const std::wstring& id);
    // Removes the records the history's limits name.
    void Prune(std::size_t runs = kKeptRuns, std::uint64_t bytes = kKeptRecordBytes);

private:
    std::wstring folder_;
};
