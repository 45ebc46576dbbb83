#pragma once
// The records of past runs, newest first, and what they leave to do: the
// run "Undo last run" undoes, and a run or undo that a crash cut short.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "engine/Undo.h"

// One record as read back; a damaged one holds no journal to act on.
struct StoredRecord {
    std::wstring id;
    JournalDamage damage = JournalDamage::none;
    Journal journal;
};

// Where the records are kept. Ids sort as the records were made.
class RunHistory {
public:
    // Newest first.
    virtual std::vector<std::wstring> Ids() = 0;
    virtual StoredRecord Load(const std::wstring& id) = 0;

protected:
    ~RunHistory() = default;
};

// The records of runs kept in memory, for tests.
class MemoryHistory final : public RunHistory {
public:
    std::vector<std::wstring> Ids() override;
    StoredRecord Load(const std::wstring& id) override;
    std::map<std::wstring, std::string> texts;  // by id
};

// A run to undo, with the undos of it so far, oldest first.
struct UndoTarget {
    RunRecord run;
    std::vector<Journal> undos;
    std::vector<const Journal*> Undos() const;
};

// The newest run that no undo has completed and that has steps done (or
// may have, having been cut short): undos are never undone, so undoing
// twice goes back one run further instead of redoing the last.
std::optional<UndoTarget> FindRunToUndo(RunHistory& history);

enum class CutShort { none, run, undo, damaged };

struct PendingRecord {
    CutShort kind = CutShort::none;
    StoredRecord record;  // the newest record, when it is cut short or damaged
};

// The newest record when it neither completed nor ended: a crash, or a
// kill, left it midway. An undo cut short is to be finished, never turned back.
PendingRecord FindCutShort(RunHistory& history);

// The newest runs a history keeps, and the most their records may take
// together; older records go, oldest first, when a run ends.
inline constexpr std::size_t kKeptRuns = 100;
inline constexpr std::uint64_t kKeptRecordBytes = 200ull << 20;

struct RecordSize {
    std::wstring id;
    std::uint64_t bytes = 0;
};

// The records, given in any order, that go so that the newest `runs` of
// them stay within `bytes` in all; the newest always stays.
std::vector<std::wstring> RecordsToRemove(std::vector<RecordSize> records, std::size_t runs, std::uint64_t bytes);
