#pragma once
// The records of past runs, newest first, and what they leave to do: the
// run "Undo last run" undoes, and a run or undo that a crash cut short.

#include <cstddef>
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
