/*
 * Orders the records of past runs by id and works out from their summaries which runs stand, which
 * were undone and which were left midway. Summaries enter the model newest first, and its
 * constructor links each undo or finishing run to the older run it names, then derives the states
 * that the queries below read without touching the history again. That order must hold, because an
 * entry's index stands for its age: a lower index is newer. Refreshing kept summaries goes through
 * the same constructor but summarizes just the records whose stamp changed. Loading a run to undo
 * goes back to the history for the whole journals.
 */
#include "engine/RunHistory.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {

// Drops leading zeros, so "00000042" gives "42"; an empty or all-zero id gives an empty view. The
// result points into the caller's text.
std::wstring_view Significant(std::wstring_view id) {
    const std::size_t first = id.find_first_not_of(L'0');
    return first == std::wstring_view::npos ? std::wstring_view() : id.substr(first);
}

constexpr std::size_t kIdDigits = 8;
// No record of ours ever gets near this; it bounds what a stray name costs.
constexpr std::size_t kLongestId = 64;

bool IsUndo(const RecordSummary& record) { return !record.undoes.empty(); }

RunState OwnState(const RecordSummary& record) {
    return record.end == RecordEnd::complete ? RunState::completed
           : record.end == RecordEnd::ended  ? RunState::stopped
                                             : RunState::cutShort;
}

}  // namespace

// Without leading zeros the longer number is the larger, and at equal length text order is number
// order: "9" comes before "10" by length, "19" before "20" by text. Nothing is converted to an
// integer, so no length overflows.
bool IdBefore(std::wstring_view a, std::wstring_view b) {
    const std::wstring_view x = Significant(a);
    const std::wstring_view y = Significant(b);
    if (x.size() != y.size()) return x.size() < y.size();
    if (x != y) return x < y;
    return a < b;  // the same number spelt with more zeros: any fixed order
}

bool IsRecordId(std::wstring_view id) {
    return !id.empty() && id.size() <= kLongestId && id.find_first_not_of(L"0123456789") == std::wstring_view::npos;
}

// With no ids the digits start empty, the increment puts in a 1, and the result is "00000001".
std::wstring IdAfter(const std::vector<std::wstring>& ids) {
    std::wstring highest;
    for (const std::wstring& id : ids)
        if (highest.empty() || IdBefore(highest, id)) highest = id;
    std::wstring next(Significant(highest));
    // Decimal increment, as long as it needs to be.
    std::size_t at = next.size();
    while (at > 0 && next[at - 1] == L'9') next[--at] = L'0';
    // Reaching the front means every digit was a nine, now turned to zero, or there were none:
    // "99999999" becomes "00000000" and then "100000000", while "199" stops at its 1 and becomes
    // "200".
    if (at == 0)
        next.insert(next.begin(), L'1');
    else
        ++next[at - 1];
    if (next.size() < kIdDigits) next.insert(0, kIdDigits - next.size(), L'0');
    return next;
}

std::vector<std::wstring> MemoryHistory::Ids() {
    std::vector<std::wstring> ids;
    // The map sorts by IdBefore, lowest first, so walking it backwards gives the newest first.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) ids.push_back(it->first);
    return ids;
}

std::vector<RecordStamp> MemoryHistory::Stamps() {
    std::vector<RecordStamp> stamps;
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        // A text changed without changing its length still gets another time this way, which is
        // what HistorySummaries::Refresh compares besides the size.
        const std::uint64_t hash = std::hash<std::string>{}(it->second);
        stamps.push_back({it->first, it->second.size(), {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(hash >> 32)}});
    }
    return stamps;
}

StoredRecord MemoryHistory::Load(const std::wstring& id) {
    StoredRecord record;
    record.id = id;
    const auto it = texts.find(id);
    if (it != texts.end()) bytesRead += it->second.size();
    record.damage = it == texts.end() ? JournalDamage::missing : ParseJournal(it->second, record.journal);
    return record;
}

RecordSummary MemoryHistory::Summarize(const std::wstring& id) {
    RecordSummary summary;
    // Stands when the id is unknown; otherwise the summary is replaced as a whole below.
    summary.damaged = true;
    const auto it = texts.find(id);
    if (it != texts.end()) {
        const std::string_view text = it->second;
        const auto read = [this, text](std::uint64_t at, std::size_t count, std::string& out) {
            // The offset is checked first so that the subtraction cannot wrap. With 10 bytes, a
            // read of 3 at offset 8 fails because only 2 are left.
            if (at > text.size() || count > text.size() - at) return false;
            out.assign(text.substr(static_cast<std::size_t>(at), count));
            bytesRead += count;
            return true;
        };
        summary = SummarizeEnds(text.size(), read, tailBytes);
        if (summary.needsWhole) {
            const StoredRecord whole = Load(id);
            summary = SummarizeJournal(whole.journal, whole.damage, whole.journal.folders == Journal::Folders::one &&
                                                                        !whole.journal.copyFiles && !whole.journal.removeCopies);
        }
        summary.bytes = text.size();
    }
    // Set last, since each assignment of a whole summary above would overwrite it.
    summary.id = id;
    return summary;
}

HistoryModel::HistoryModel(std::vector<RecordSummary> newestFirst) {
    entries_.reserve(newestFirst.size());
    std::unordered_map<std::wstring, std::size_t> byId;
    for (RecordSummary& record : newestFirst) {
        HistoryEntry entry;
        entry.record = std::move(record);
        const RecordSummary& r = entry.record;
        // A damaged record keeps the entry's defaults, kind and state both damaged, and the later
        // passes leave it out of every link.
        if (!r.damaged) {
            entry.kind = IsUndo(r) ? RecordKind::undo : r.copyFiles ? RecordKind::copied : RecordKind::moved;
            entry.state = OwnState(r);
        }
        // The current size is the index the entry is about to get. The id has to be read before
        // the entry is moved into the list.
        byId.emplace(entry.record.id, entries_.size());
        entries_.push_back(std::move(entry));
    }
    // An undo, or a run that finished another, is newer than the run it names.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        // Going from the oldest to the newest puts a run's undos in order of age and lets the
        // newest finishing run overwrite an earlier one in finishedBy.
        HistoryEntry& entry = entries_[i];
        if (entry.kind == RecordKind::damaged) continue;
        const std::wstring& named = IsUndo(entry.record) ? entry.record.undoes : entry.record.finishes;
        if (named.empty()) continue;
        const auto it = byId.find(named);
        // A link is kept only if it leads to a higher index, that is to an older record. This
        // rules out a record naming itself and any circle of records, which Group needs in order
        // to end.
        if (it == byId.end() || it->second <= i || entries_[it->second].kind == RecordKind::damaged ||
            entries_[it->second].kind == RecordKind::undo)
            continue;
        entry.run = it->second;
        if (IsUndo(entry.record))
            entries_[entry.run].undos.push_back(i);
        else
            entries_[entry.run].finishedBy = i;
    }
    for (HistoryEntry& entry : entries_) {
        if (entry.kind == RecordKind::damaged || entry.kind == RecordKind::undo) continue;
        bool undone = false;
        // One completed undo is enough, whatever became of the others: a stopped undo followed by
        // a completed one leaves the run undone.
        for (const std::size_t undo : entry.undos) undone = undone || entries_[undo].record.end == RecordEnd::complete;
        if (undone)
            entry.state = RunState::undone;
        else if (!entry.undos.empty())
            entry.state = RunState::partlyUndone;
        else if (entry.state == RunState::cutShort && entry.finishedBy != HistoryEntry::kNone)
            entry.state = OwnState(entries_[entry.finishedBy].record);
        entry.settled = entry.state != RunState::cutShort && entry.state != RunState::partlyUndone;
    }
    // Needs a pass of its own: an undo stands before its run in the list, so in the loop above the
    // run's settled would not yet be known. An undo whose run was not found goes by its own state.
    for (HistoryEntry& entry : entries_)
        if (entry.kind == RecordKind::undo)
            entry.settled = entry.run != HistoryEntry::kNone ? entries_[entry.run].settled : entry.state != RunState::cutShort;
}

// Compares the text and not the number, so "7" does not find "00000007".
std::size_t HistoryModel::IndexOf(std::wstring_view id) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].record.id == id) return i;
    return HistoryEntry::kNone;
}

// The pointer leads into the model's own list and is good only as long as the model is neither
// destroyed nor assigned to.
const HistoryEntry* HistoryModel::Find(std::wstring_view id) const {
    const std::size_t index = IndexOf(id);
    return index == HistoryEntry::kNone ? nullptr : &entries_[index];
}

// Walks from the newest record and returns at the first that qualifies. If record 7 is a completed
// undo of 6, both 7 and 6 are passed over and 5 is picked.
LastRunPick HistoryModel::LastRunToUndo() const {
    LastRunPick pick;
    for (const HistoryEntry& entry : entries_) {
        if (entry.kind == RecordKind::damaged) {
            if (pick.damagedNewer.empty()) pick.damagedNewer = entry.record.id;
            continue;
        }
        if (entry.kind == RecordKind::undo) {
            // An undo that did not complete is gone on with before any older run.
            if (entry.state == RunState::completed || entry.run == HistoryEntry::kNone) continue;
            const HistoryEntry& run = entries_[entry.run];
            // Another undo of the same run did complete, so this one has nothing left to go on
            // with.
            if (run.state == RunState::undone) continue;
            pick.run = run.record.id;
            pick.goesOnWith = entry.record.id;
            return pick;
        }
        const RecordSummary& r = entry.record;
        // A step is recorded only after it is done, so a record left open with no step done may
        // still have moved a file; one that was closed with none done has nothing to take back.
        if (entry.state == RunState::undone || r.planned == 0 || (r.done == 0 && r.end != RecordEnd::open)) continue;
        pick.run = r.id;
        return pick;
    }
    // A damaged record is reported only as newer than a picked run, and here no run was picked.
    pick.damagedNewer.clear();
    return pick;
}

PendingRecord HistoryModel::CutShortRecord() const {
    PendingRecord pending;
    if (entries_.empty()) return pending;
    // Only the newest record is looked at; an older one left open is not reported here.
    const HistoryEntry& newest = entries_.front();
    pending.id = newest.record.id;
    if (newest.kind == RecordKind::damaged) {
        pending.kind = CutShort::damaged;
    } else if (newest.record.end == RecordEnd::open && newest.record.planned > 0) {
        if (newest.kind != RecordKind::undo) {
            pending.kind = CutShort::run;
            pending.run = newest.record.id;
        } else if (newest.run != HistoryEntry::kNone && entries_[newest.run].state != RunState::undone) {
            pending.kind = CutShort::undo;
            pending.run = entries_[newest.run].record.id;
        }
    }
    // The id was filled in before the kind was known.
    if (pending.kind == CutShort::none) pending.id.clear();
    return pending;
}

// A partly undone run still qualifies, so an undo that stopped can be gone on with.
bool HistoryModel::MayUndo(std::size_t index) const {
    if (index >= entries_.size()) return false;
    const HistoryEntry& entry = entries_[index];
    return (entry.kind == RecordKind::moved || entry.kind == RecordKind::copied) && entry.state != RunState::undone &&
           entry.record.planned > 0;
}

// If run 6 finished run 5 but was itself cut short, 5 stays cut short yet is not offered again; 6
// is the one to finish.
bool HistoryModel::MayFinish(std::size_t index) const {
    if (index >= entries_.size()) return false;
    const HistoryEntry& entry = entries_[index];
    return (entry.kind == RecordKind::moved || entry.kind == RecordKind::copied) && entry.state == RunState::cutShort &&
           entry.finishedBy == HistoryEntry::kNone && entry.record.planned > 0;
}

// A run with its undos and the runs that finished it: removed and kept together.
std::size_t HistoryModel::Group(std::size_t index) const {
    while (entries_[index].run != HistoryEntry::kNone) index = entries_[index].run;
    // No record is named by this one, or the name was not accepted as a link, so it stands for its
    // group.
    return index;
}

std::vector<std::wstring> HistoryModel::RemovedWith(std::size_t index) const {
    std::vector<std::wstring> ids;
    // Also checks the range, which Group does not.
    if (!MayRemove(index)) return ids;
    const std::size_t group = Group(index);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (Group(i) == group) ids.push_back(entries_[i].record.id);
    return ids;
}

std::vector<std::wstring> HistoryModel::ToRemove(std::size_t runs, std::uint64_t bytes) const {
    struct Kept {
        std::uint64_t bytes = 0;
        bool settled = true;
        bool newest = false;
    };
    std::vector<Kept> groups(entries_.size());
    std::vector<std::size_t> groupOf(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Groups are stored at the index of their run, so the slots of other records stay unused.
        Kept& group = groups[groupOf[i] = Group(i)];
        group.bytes += entries_[i].record.bytes;
        group.settled = group.settled && entries_[i].settled;
        group.newest = group.newest || i == 0;
    }
    std::vector<bool> removed(entries_.size(), false);
    std::uint64_t taken = 0;
    std::size_t kept = 0;
    // The group of the newest record first, as it always stays; then each
    // group where its run stands, newest first.
    std::vector<std::size_t> heads;
    if (!entries_.empty()) heads.push_back(groupOf[0]);
    for (std::size_t head = 0; head < entries_.size(); ++head)
        if (groupOf[head] == head && head != groupOf[0]) heads.push_back(head);
    for (const std::size_t head : heads) {
        const Kept& group = groups[head];
        if (!group.settled) continue;
        // Counted even if the group then goes, so after the limit is first passed no smaller,
        // older group slips in. With a limit of 100 and groups of 60, 50 and 10, the sums are 60,
        // 110 and 120: the first stays and both others go.
        taken += group.bytes;
        if (group.newest || (kept < runs && taken <= bytes)) {
            ++kept;
            continue;
        }
        removed[head] = true;
    }
    std::vector<std::wstring> ids;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (removed[groupOf[i]]) ids.push_back(entries_[i].record.id);
    return ids;
}

// Damaged records count too, so their ids are not given out again.
std::wstring HistoryModel::NextId() const {
    std::vector<std::wstring> ids;
    ids.reserve(entries_.size());
    for (const HistoryEntry& entry : entries_) ids.push_back(entry.record.id);
    return IdAfter(ids);
}

HistoryModel ReadHistory(RunHistory& history) {
    std::vector<RecordSummary> summaries;
    for (const std::wstring& id : history.Ids()) summaries.push_back(history.Summarize(id));
    return HistoryModel(std::move(summaries));
}

HistoryModel HistorySummaries::Refresh(RunHistory& history) {
    // Built afresh from the listing, so a summary whose record is gone is dropped.
    std::map<std::wstring, RecordSummary> kept;
    std::vector<RecordSummary> summaries;
    for (const RecordStamp& stamp : history.Stamps()) {
        const auto it = byId_.find(stamp.id);
        if (it != byId_.end() && it->second.bytes == stamp.bytes && it->second.lastWrite.Ticks() == stamp.lastWrite.Ticks()) {
            summaries.push_back(it->second);
        } else {
            // The record is read after it was listed. If it grew in between, it keeps the older
            // stamp, and the next refresh sees the difference and summarizes it again.
            summaries.push_back(history.Summarize(stamp.id));
            // Known again by the stamp it was listed with.
            summaries.back().bytes = stamp.bytes;
            summaries.back().lastWrite = stamp.lastWrite;
            ++summarized_;
        }
        kept.emplace(stamp.id, summaries.back());
    }
    byId_ = std::move(kept);
    return HistoryModel(std::move(summaries));
}

// Reaches a model only with the next Refresh, as models already handed out hold copies. A record
// that changes is summarized anew and loses these counts; an id not kept here is ignored.
void HistorySummaries::Counted(const std::wstring& id, std::size_t files, std::size_t filesDone) {
    const auto it = byId_.find(id);
    if (it == byId_.end()) return;
    it->second.files = files;
    it->second.filesDone = filesDone;
    it->second.filesCounted = true;
}

// The pointers lead into this target's own journals and must not outlive it or a change to its
// undos.
std::vector<const Journal*> UndoTarget::Undos() const {
    std::vector<const Journal*> pointers;
    for (const Journal& undo : undos) pointers.push_back(&undo);
    return pointers;
}

std::optional<UndoTarget> LoadUndoTarget(RunHistory& history, const HistoryModel& model, const std::wstring& runId,
                                         StoredRecord& damaged) {
    const HistoryEntry* entry = model.Find(runId);
    StoredRecord run = history.Load(runId);
    if (!entry || run.damage != JournalDamage::none) {
        // A run the model does not know is reported as missing, even if the history could load it.
        damaged = {runId, entry ? run.damage : JournalDamage::missing, {}};
        return std::nullopt;
    }
    UndoTarget target{{runId, std::move(run.journal)}, {}};
    // Follows the model's order, oldest first. One unreadable undo gives up the whole target,
    // since the run would otherwise be acted on without knowing what that undo took back.
    for (const std::size_t undo : entry->undos) {
        const std::wstring& id = model.Entries()[undo].record.id;
        StoredRecord record = history.Load(id);
        if (record.damage != JournalDamage::none) {
            damaged = {id, record.damage, {}};
            return std::nullopt;
        }
        target.undos.push_back(std::move(record.journal));
    }
    return target;
}

std::optional<UndoTarget> LoadLastRunToUndo(RunHistory& history) {
    const HistoryModel model = ReadHistory(history);
    const LastRunPick pick = model.LastRunToUndo();
    if (pick.run.empty()) return std::nullopt;
    StoredRecord damaged;
    // The pick rests on summaries, often made from a record's ends alone, so reading the journals
    // whole can still fail here.
    return LoadUndoTarget(history, model, pick.run, damaged);
}
