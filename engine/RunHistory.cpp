#include "engine/RunHistory.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

std::vector<std::wstring> MemoryHistory::Ids() {
    std::vector<std::wstring> ids;
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) ids.push_back(it->first);
    return ids;
}

StoredRecord MemoryHistory::Load(const std::wstring& id) {
    StoredRecord record;
    record.id = id;
    const auto it = texts.find(id);
    record.damage = it == texts.end() ? JournalDamage::truncated : ParseJournal(it->second, record.journal);
    return record;
}

std::vector<const Journal*> UndoTarget::Undos() const {
    std::vector<const Journal*> pointers;
    for (const Journal& undo : undos) pointers.push_back(&undo);
    return pointers;
}

namespace {

bool Ended(const Journal& journal) { return journal.complete || journal.ended; }

}  // namespace

std::optional<UndoTarget> FindRunToUndo(RunHistory& history) {
    std::unordered_set<std::wstring> undone;
    std::unordered_map<std::wstring, std::vector<Journal>> begun;  // newest first
    for (const std::wstring& id : history.Ids()) {
        StoredRecord record = history.Load(id);
        if (record.damage != JournalDamage::none) continue;
        Journal& journal = record.journal;
        if (!journal.undoes.empty()) {
            if (journal.complete)
                undone.insert(journal.undoes);
            else
                begun[journal.undoes].push_back(std::move(journal));
            continue;
        }
        if (undone.contains(id) || journal.steps.empty() || (journal.done.empty() && Ended(journal))) continue;
        UndoTarget target{{id, std::move(journal)}, {}};
        if (auto it = begun.find(id); it != begun.end()) {
            target.undos = std::move(it->second);
            std::reverse(target.undos.begin(), target.undos.end());
        }
        return target;
    }
    return std::nullopt;
}

PendingRecord FindCutShort(RunHistory& history) {
    PendingRecord pending;
    const std::vector<std::wstring> ids = history.Ids();
    if (ids.empty()) return pending;
    pending.record = history.Load(ids.front());
    const Journal& journal = pending.record.journal;
    if (pending.record.damage != JournalDamage::none)
        pending.kind = CutShort::damaged;
    else if (!Ended(journal) && !journal.steps.empty())
        pending.kind = journal.undoes.empty() ? CutShort::run : CutShort::undo;
    if (pending.kind == CutShort::none) pending.record = {};
    return pending;
}

std::vector<std::wstring> RecordsToRemove(std::vector<RecordSize> records, std::size_t runs, std::uint64_t bytes) {
    // Ids sort as the records were made: newest first.
    std::sort(records.begin(), records.end(), [](const RecordSize& a, const RecordSize& b) { return a.id > b.id; });
    std::vector<std::wstring> removed;
    std::uint64_t taken = 0;
    std::size_t kept = 0;
    for (RecordSize& record : records) {
        taken += record.bytes;
        if (kept == 0 || (kept < runs && taken <= bytes)) {
            ++kept;
            continue;
        }
        removed.push_back(std::move(record.id));
    }
    return removed;
}
