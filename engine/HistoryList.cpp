#include "engine/HistoryList.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "base/NameFolding.h"
#include "engine/Preflight.h"
#include "fs/DirectoryPath.h"

namespace {

constexpr std::string_view kStepsKey = "\nsteps\t";

bool ParseCount(std::string_view text, std::size_t& value) {
    if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

// "done<TAB>n", with the file's size and time after it where the record gives them.
bool ParseDoneLine(std::string_view line, bool withFile, std::size_t& index) {
    if (!line.starts_with("done\t")) return false;
    line.remove_prefix(5);
    const std::size_t tab = line.find('\t');
    if ((tab != std::string_view::npos) != withFile) return false;
    return ParseCount(line.substr(0, tab), index);
}

bool Ended(const Journal& journal) { return journal.complete || journal.ended; }

std::wstring FolderKey(const std::wstring& directory) { return FoldName(DirectoryPrefix(directory)); }

// The steps a record may have done: those recorded, or every one of a run
// cut short, whose last steps the names alone would tell.
std::size_t StepsTaken(const Journal& journal) { return Ended(journal) ? journal.done.size() : journal.steps.size(); }

}  // namespace

void CountFilesOf(RecordSummary& summary, const Journal& whole) {
    const JournalPairs pairs = CountPairs(whole);
    summary.files = pairs.pairs;
    summary.filesDone = pairs.done;
    summary.filesCounted = true;
}

std::size_t RecordHeaderEnd(std::string_view head) {
    const std::size_t steps = head.find(kStepsKey);
    if (steps == std::string_view::npos) return std::string_view::npos;
    const std::size_t lf = head.find('\n', steps + kStepsKey.size());
    return lf == std::string_view::npos ? lf : lf + 1;
}

RecordSummary SummarizeRecord(std::string_view head, std::string_view tail, std::size_t tailAt) {
    RecordSummary summary;
    summary.damaged = true;
    const std::size_t headerEnd = RecordHeaderEnd(head);
    if (headerEnd == std::string_view::npos) return summary;
    const std::size_t stepsAt = head.find(kStepsKey) + kStepsKey.size();
    if (!ParseCount(head.substr(stepsAt, headerEnd - 1 - stepsAt), summary.planned)) return summary;
    // The head read as a journal of no steps, as strictly as any.
    std::string header(head.substr(0, stepsAt));
    header += "0\nrun\n";
    Journal journal;
    if (ParseJournal(header, journal) != JournalDamage::none) return summary;

    // The tail's first line may start before it.
    if (tailAt > 0) {
        const std::size_t lf = tail.find('\n');
        if (lf == std::string_view::npos) return summary;
        tail.remove_prefix(lf + 1);
    }
    // A last line without its LF is a record the crash cut off.
    if (!tail.empty() && tail.back() != '\n') tail.remove_suffix(tail.size() - (tail.rfind('\n') + 1));
    const auto lastLine = [&tail]() -> std::optional<std::string_view> {
        if (tail.empty()) return std::nullopt;
        tail.remove_suffix(1);
        const std::size_t lf = tail.rfind('\n');
        const std::string_view line = lf == std::string_view::npos ? tail : tail.substr(lf + 1);
        tail.remove_suffix(line.size());
        return line;
    };
    std::optional<std::string_view> line = lastLine();
    if (line == "complete") {
        summary.end = RecordEnd::complete;
        line = lastLine();
    } else if (line == "ended") {
        summary.end = RecordEnd::ended;
        line = lastLine();
    }
    if (!line) return summary;
    std::size_t index = 0;
    // Steps taken back stand in for those a run stopped before, and are at
    // most as many as it had done: the records may number up to twice the
    // steps planned.
    if (*line == "run")
        summary.done = 0;
    else if (ParseDoneLine(*line, RecordsFiles(journal), index) && index / 2 < summary.planned)
        summary.done = index + 1;
    else
        return summary;
    if (summary.end == RecordEnd::complete && summary.done != summary.planned) return summary;
    if (journal.files > summary.planned) return summary;
    // A record of no file count has a step for each file.
    summary.files = journal.files != 0 ? journal.files : summary.planned;
    summary.filesDone = std::min(summary.done, summary.files);  // until the whole record is counted
    summary.filesCounted = summary.files == summary.planned && summary.done <= summary.planned;

    summary.damaged = false;
    summary.undoes = std::move(journal.undoes);
    summary.copyFiles = journal.copyFiles;
    summary.removeCopies = journal.removeCopies;
    summary.sourceDirectory = std::move(journal.sourceDirectory);
    summary.targetDirectory = std::move(journal.targetDirectory);
    return summary;
}

std::vector<HistoryLine> HistoryLines(const std::vector<RecordSummary>& newestFirst) {
    // Undos come after their runs: by the time a run is reached, every undo of it has been seen.
    std::unordered_set<std::wstring> undone;
    std::unordered_set<std::wstring> begun;
    std::vector<HistoryLine> lines;
    lines.reserve(newestFirst.size());
    for (const RecordSummary& record : newestFirst) {
        HistoryLine line;
        if (record.damaged) {
            lines.push_back(line);
            continue;
        }
        const RunState own = record.end == RecordEnd::complete ? RunState::completed
                             : record.end == RecordEnd::ended  ? RunState::stopped
                                                               : RunState::cutShort;
        if (!record.undoes.empty()) {
            line.kind = RecordKind::undo;
            line.state = own;
            (record.end == RecordEnd::complete ? undone : begun).insert(record.undoes);
        } else {
            line.kind = record.copyFiles ? RecordKind::copied : RecordKind::moved;
            line.state = undone.contains(record.id)  ? RunState::undone
                         : begun.contains(record.id) ? RunState::partlyUndone
                                                     : own;
        }
        lines.push_back(line);
    }
    return lines;
}

// As FindRunToUndo decides from whole records: undos come after their
// runs, and a run is passed over once undone, without steps, or ended
// with none done.
bool HasRunToUndo(const std::vector<std::wstring>& newestFirst,
                  const std::function<RecordSummary(const std::wstring& id)>& summarize) {
    std::unordered_set<std::wstring> undone;
    for (const std::wstring& id : newestFirst) {
        const RecordSummary record = summarize(id);
        if (record.damaged) continue;
        if (!record.undoes.empty()) {
            if (record.end == RecordEnd::complete) undone.insert(record.undoes);
            continue;
        }
        if (undone.contains(id) || record.planned == 0 || (record.done == 0 && record.end != RecordEnd::open)) continue;
        return true;
    }
    return false;
}

std::vector<RecordPair> PairsOf(const Journal& journal) {
    std::vector<RecordPair> pairs;
    pairs.reserve(journal.steps.size());
    // In place a file may pass through a temporary name: its next step goes on from there.
    const bool inPlace = !journal.copyFiles && !journal.removeCopies &&
                         FolderKey(journal.sourceDirectory) == FolderKey(journal.targetDirectory);
    std::unordered_map<std::wstring, std::size_t> byNewName;
    for (std::size_t i = 0; i < journal.steps.size(); ++i) {
        const RunStep& step = journal.steps[i];
        const bool done = i < journal.done.size();
        if (inPlace) {
            if (const auto it = byNewName.find(FoldName(step.from)); it != byNewName.end()) {
                const std::size_t index = it->second;
                byNewName.erase(it);
                pairs[index].newName = step.to;
                pairs[index].done = pairs[index].done && done;
                byNewName[FoldName(step.to)] = index;
                continue;
            }
            byNewName[FoldName(step.to)] = pairs.size();
        }
        pairs.push_back({step.from, step.to, done});
    }
    // A file a stop took back to its old name was not renamed.
    for (RecordPair& pair : pairs)
        if (pair.newName == pair.oldName) pair.done = false;
    return pairs;
}

UndoCheck CheckUndoOf(RunHistory& history, FileSystem& fs, const std::wstring& id) {
    UndoCheck check;
    std::unordered_set<std::wstring> undone;
    std::vector<Journal> begun;  // of this run, newest first
    std::vector<StoredRecord> later;  // newer runs not undone, newest first
    bool found = false;
    for (const std::wstring& at : history.Ids()) {
        StoredRecord record = history.Load(at);
        if (at != id) {
            if (record.damage != JournalDamage::none) continue;
            Journal& journal = record.journal;
            if (journal.undoes == id) {
                if (journal.complete) {
                    check.refusal = UndoRefusal::alreadyUndone;
                    return check;
                }
                begun.push_back(std::move(journal));
            } else if (!journal.undoes.empty()) {
                if (journal.complete) undone.insert(journal.undoes);
            } else if (!undone.contains(at) && !journal.copyFiles && StepsTaken(journal) > 0) {
                later.push_back(std::move(record));
            }
            continue;
        }
        found = true;
        if (record.damage != JournalDamage::none) {
            check.refusal = UndoRefusal::damaged;
            return check;
        }
        if (!record.journal.undoes.empty()) {
            check.refusal = UndoRefusal::isUndo;
            return check;
        }
        if (record.journal.steps.empty()) {
            check.refusal = UndoRefusal::nothingToUndo;
            return check;
        }
        check.target = UndoTarget{{id, std::move(record.journal)}, {}};
        break;
    }
    if (!found) {
        check.refusal = UndoRefusal::damaged;
        return check;
    }
    // A newer move out of this run's target that took one of the names it
    // gave holds that file now: it goes back first, by its own undo.
    const Journal& run = check.target->run.journal;
    std::unordered_set<std::wstring> given;
    for (std::size_t i = 0; i < StepsTaken(run) && !run.removeCopies; ++i) given.insert(FoldName(run.steps[i].to));
    // The oldest of them is the one on top of this run.
    for (auto it = later.rbegin(); it != later.rend(); ++it) {
        const Journal& newer = it->journal;
        if (!SameFolder(fs, newer.sourceDirectory, run.targetDirectory)) continue;
        const std::size_t taken = StepsTaken(newer);
        bool holds = false;
        for (std::size_t i = 0; i < taken && !holds; ++i) holds = given.contains(FoldName(newer.steps[i].from));
        if (!holds) continue;
        check.refusal = UndoRefusal::laterRun;
        check.laterId = it->id;
        check.later = newer;
        check.target.reset();
        return check;
    }
    std::reverse(begun.begin(), begun.end());
    check.target->undos = std::move(begun);
    return check;
}

std::string FormatRunLog(const Journal& journal, std::wstring_view time, const LogTexts& texts) {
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
    for (const RecordPair& pair : PairsOf(journal)) {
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
