#pragma once
// The records of past runs and the one model of them: each run's state, its
// undos, and what every action on the history acts on (Undo last run, the
// run history's buttons, the recovery at start-up, the question before a
// run, the limits). Nothing else decides from the records.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Journal.h"
#include "engine/RecordSummary.h"
#include "engine/Undo.h"

// Ids are decimal numbers of any length, eight digits at least, ordered by
// their value: one above the highest never runs out and never sorts below it.
bool IdBefore(std::wstring_view a, std::wstring_view b);
bool IsRecordId(std::wstring_view id);
// One above the highest of the ids, eight digits at least.
std::wstring IdAfter(const std::vector<std::wstring>& ids);

struct IdOrder {
    bool operator()(const std::wstring& a, const std::wstring& b) const { return IdBefore(a, b); }
};

// One record as read back; a damaged one holds no journal to act on.
struct StoredRecord {
    std::wstring id;
    JournalDamage damage = JournalDamage::none;
    Journal journal;
};

// A record as its folder lists it: enough to tell whether it changed.
struct RecordStamp {
    std::wstring id;
    std::uint64_t bytes = 0;
    FileTime lastWrite;
};

// Where the records are kept.
class RunHistory {
public:
    // Newest first.
    virtual std::vector<std::wstring> Ids() = 0;
    // Newest first, each with its size and time, without opening any.
    virtual std::vector<RecordStamp> Stamps() = 0;
    virtual StoredRecord Load(const std::wstring& id) = 0;
    // From the record's first and last bytes (SummarizeEnds), or the whole
    // record where those do not tell; damaged when it cannot be read.
    virtual RecordSummary Summarize(const std::wstring& id) = 0;

protected:
    ~RunHistory() = default;
};

// The records of runs kept in memory, for tests.
class MemoryHistory final : public RunHistory {
public:
    std::vector<std::wstring> Ids() override;
    std::vector<RecordStamp> Stamps() override;  // the time is the text's hash
    StoredRecord Load(const std::wstring& id) override;
    RecordSummary Summarize(const std::wstring& id) override;
    std::map<std::wstring, std::string, IdOrder> texts;  // by id
    std::size_t tailBytes = 4096;                        // how much of a record's ends a summary reads first
    std::uint64_t bytesRead = 0;                         // by summaries and loads
};

enum class RecordKind { moved, copied, undo, damaged };
// An undo's own state is completed, stopped or cut short; a run's is
// undone once an undo of it completed, partly undone once one began.
enum class RunState { completed, stopped, cutShort, undone, partlyUndone, damaged };

struct HistoryEntry {
    RecordSummary record;
    RecordKind kind = RecordKind::damaged;
    RunState state = RunState::damaged;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t run = kNone;         // an undo's run, or the run a run finished
    std::vector<std::size_t> undos;  // a run's undos, oldest first
    std::size_t finishedBy = kNone;  // a run cut short: the newest run that finished its rest
    // Neither a run whose files may be half way (cut short, or an undo of it
    // begun and not completed) nor an undo of one, nor one a newer run finished.
    bool settled = true;
};

// What Undo last run acts on.
struct LastRunPick {
    std::wstring run;           // empty: nothing to undo
    std::wstring goesOnWith;    // an undo of it stopped or cut short, which this goes on with
    std::wstring damagedNewer;  // the newest damaged record newer than the run, passed over
};

enum class CutShort { none, run, undo, damaged };

// The newest record when it neither completed nor ended: a crash, or a
// kill, left it midway. An undo cut short is to be finished, never turned
// back: both act on `run`.
struct PendingRecord {
    CutShort kind = CutShort::none;
    std::wstring id;   // the newest record
    std::wstring run;  // the run it is, or the run it undoes
};

// The newest runs a history keeps, and the most their records may take
// together; older records go, oldest first, when a run ends.
inline constexpr std::size_t kKeptRuns = 100;
inline constexpr std::uint64_t kKeptRecordBytes = 200ull << 20;

class HistoryModel {
public:
    HistoryModel() = default;
    // The summaries of every record, newest first.
    explicit HistoryModel(std::vector<RecordSummary> newestFirst);

    const std::vector<HistoryEntry>& Entries() const { return entries_; }
    std::size_t IndexOf(std::wstring_view id) const;  // kNone when no record has it
    const HistoryEntry* Find(std::wstring_view id) const;

    // The newest run that no undo has completed and that has steps done (or
    // may have, having been cut short): undos are never undone, so undoing
    // twice goes back one run further instead of redoing the last. An undo
    // stopped or cut short is newer than its run, so its run comes first.
    LastRunPick LastRunToUndo() const;
    PendingRecord CutShortRecord() const;

    bool MayUndo(std::size_t index) const;
    bool MayFinish(std::size_t index) const;
    bool MayRemove(std::size_t index) const { return index < entries_.size() && entries_[index].settled; }
    // The records that go with a record removed: a run's undos and the runs
    // that finished it, an undo's run and its other undos.
    std::vector<std::wstring> RemovedWith(std::size_t index) const;
    // The records that go so that the newest `runs` settled runs stay within
    // `bytes` in all, each with its undos; the newest always stays, and so
    // does every record not settled, which counts for neither limit.
    std::vector<std::wstring> ToRemove(std::size_t runs = kKeptRuns, std::uint64_t bytes = kKeptRecordBytes) const;

    std::wstring NextId() const;

private:
    std::size_t Group(std::size_t index) const;

    std::vector<HistoryEntry> entries_;  // newest first
};

// Reads every record's summary.
HistoryModel ReadHistory(RunHistory& history);

// The summaries of a history kept between reads, so that the File menu and
// the run history open at once however large the records: a refresh lists
// the records and summarizes only those new or changed since (by their
// size and time), and keeps the files counted from whole records.
class HistorySummaries {
public:
    HistoryModel Refresh(RunHistory& history);
    // The files of a record counted from its whole text, kept with its summary.
    void Counted(const std::wstring& id, std::size_t files, std::size_t filesDone);
    std::size_t Summarized() const { return summarized_; }  // summaries made, of all refreshes

private:
    std::map<std::wstring, RecordSummary> byId_;
    std::size_t summarized_ = 0;
};

// A run to undo, with the undos of it so far, oldest first.
struct UndoTarget {
    RunRecord run;
    std::vector<Journal> undos;
    std::vector<const Journal*> Undos() const;
};

// The run of `runId` and its undos as the model names them, read whole;
// none when one of them is damaged or gone (`damaged` names it and says how).
std::optional<UndoTarget> LoadUndoTarget(RunHistory& history, const HistoryModel& model, const std::wstring& runId,
                                         StoredRecord& damaged);
// The run Undo last run picks, read whole; none when there is none or it
// cannot be read.
std::optional<UndoTarget> LoadLastRunToUndo(RunHistory& history);
