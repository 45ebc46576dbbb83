#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/ScopedHandle_win.h"
#include "engine/Journal.h"

// %LOCALAPPDATA%\Brevanta\Tallix, without a trailing backslash; empty when
// the platform names no local application data folder.
std::wstring DefaultJournalFolder();

// The journal of the last run as the file last-run.journal in a folder,
// made when missing. Begin replaces the previous run's journal. Every call
// hands its text to the system before it returns; Begin, Complete and End
// reach the disk before they return, the records in between in batches.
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

private:
    bool Write(std::string_view text);
    bool Flush();
    bool Close(std::string_view line);

    std::wstring folder_;
    bool copyFiles_ = false;
    std::vector<bool> flushBefore_;  // by step
    bool flushEach_ = false;         // once steps take files back
    std::uint64_t flushedAt_ = 0;    // GetTickCount64 of the last flush
    KernelHandle file_;
    std::uint32_t error_ = 0;
};

// By step: the records before it must be on the disk before it starts. In
// place, a step that takes a file off a name an earlier step gave it.
std::vector<bool> StepsToFlushBefore(const Journal& planned);

enum class StoredJournalState { none, valid, damaged };

struct StoredJournal {
    StoredJournalState state = StoredJournalState::none;
    JournalDamage damage = JournalDamage::none;
    Journal journal;
};

// Reads the folder's journal; a file that is no journal of ours, or one too
// large to be one, is damaged.
StoredJournal LoadJournal(const std::wstring& folder);
// A damaged journal becomes last-run.journal.bad, replacing an older one.
bool SetJournalAside(const std::wstring& folder);
bool RemoveJournal(const std::wstring& folder);
std::wstring JournalPath(const std::wstring& folder);
