#include "engine/HistoryList.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "base/NameFolding.h"
#include "engine/Preflight.h"
#include "fs/DirectoryPath.h"

std::vector<RecordPair> PairsOf(const Journal& journal, bool inPlace) {
    std::vector<RecordPair> pairs;
    const std::vector<FollowedFile> files = FollowFiles(journal, inPlace, journal.done.size());
    pairs.reserve(files.size());
    // A temporary name in between is left out; a file a stop took back to
    // its old name was not renamed.
    for (const FollowedFile& file : files)
        pairs.push_back({journal.steps[file.first].from, journal.steps[file.last].to, file.Done(journal)});
    return pairs;
}

namespace {

// The steps a record may have done: those recorded, or every one of a run
// cut short, whose last steps the names alone would tell.
std::size_t StepsTaken(const Journal& journal) {
    return journal.complete || journal.ended ? journal.done.size() : journal.steps.size();
}

}  // namespace

UndoCheck CheckUndoOf(RunHistory& history, const HistoryModel& model, FileSystem& fs, const std::wstring& id) {
    UndoCheck check;
    const std::size_t index = model.IndexOf(id);
    if (index == HistoryEntry::kNone || model.Entries()[index].kind == RecordKind::damaged) {
        check.refusal = UndoRefusal::damaged;
        check.damagedId = id;
        check.damage = index == HistoryEntry::kNone ? JournalDamage::missing : JournalDamage::malformed;
        return check;
    }
    const HistoryEntry& entry = model.Entries()[index];
    if (entry.kind == RecordKind::undo) {
        check.refusal = UndoRefusal::isUndo;
        return check;
    }
    if (entry.state == RunState::undone) {
        check.refusal = UndoRefusal::alreadyUndone;
        return check;
    }
    if (entry.record.planned == 0) {
        check.refusal = UndoRefusal::nothingToUndo;
        return check;
    }
    StoredRecord damaged;
    check.target = LoadUndoTarget(history, model, id, damaged);
    if (!check.target) {
        check.refusal = UndoRefusal::damaged;
        check.damagedId = std::move(damaged.id);
        check.damage = damaged.damage;
        return check;
    }
    // A newer move out of this run's target that took one of the names it
    // gave holds that file now: it goes back first, by its own undo.
    const Journal& run = check.target->run.journal;
    std::unordered_set<std::wstring> given;
    for (std::size_t i = 0; i < StepsTaken(run) && !run.removeCopies; ++i) given.insert(FoldName(run.steps[i].to));
    // The oldest of them is the one on top of this run.
    for (std::size_t at = index; at-- > 0;) {
        const HistoryEntry& newer = model.Entries()[at];
        if (newer.kind != RecordKind::moved || newer.state == RunState::undone) continue;
        if (!SameFolder(fs, newer.record.sourceDirectory, run.targetDirectory)) continue;
        StoredRecord record = history.Load(newer.record.id);
        if (record.damage != JournalDamage::none) continue;
        const std::size_t taken = StepsTaken(record.journal);
        bool holds = false;
        for (std::size_t i = 0; i < taken && !holds; ++i) holds = given.contains(FoldName(record.journal.steps[i].from));
        if (!holds) continue;
        check.refusal = UndoRefusal::laterRun;
        check.laterId = newer.record.id;
        check.later = std::move(record.journal);
        check.target.reset();
        return check;
    }
    return check;
}

std::string FormatRunLog(const Journal& journal, bool inPlace, std::wstring_view time, const LogTexts& texts) {
    std::string out = "\xEF\xBB\xBF";
    const auto row = [&out](std::initializer_list<std::wstring_view> fields) {
        bool first = true;
        for (const std::wstring_view field : fields) {
            if (!first) out += '\t';
            first = false;
            // Our texts and paths hold no TAB or line end; a broken name is left out, not cut.
            std::string cell;
            if (AppendUtf8(cell, field)) out += cell;
        }
        out += "\r\n";
    };
    row({texts.columns[0], texts.columns[1], texts.columns[2], texts.columns[3]});
    const std::wstring source = DirectoryPrefix(journal.sourceDirectory);
    const std::wstring target = DirectoryPrefix(journal.targetDirectory);
    for (const RecordPair& pair : PairsOf(journal, inPlace)) {
        // An undo of copies removes them: the copy is the old path, and it leaves no new one.
        const std::wstring to = journal.removeCopies ? std::wstring() : target + pair.newName;
        row({source + pair.oldName, to, pair.done ? texts.done : texts.notDone, time});
    }
    return out;
}

std::wstring LogTime(int year, int month, int day, int hour, int minute, int second) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}
