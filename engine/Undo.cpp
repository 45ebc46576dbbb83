#include "engine/Undo.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/NameFolding.h"
#include "engine/FolderNames.h"
#include "engine/Preflight.h"
#include "engine/RunOrder.h"
#include "fs/DirectoryPath.h"

// The steps recorded, and after them as many as the names on the disk
// show: a crash of the process loses at most the record of the step it was
// in, a power cut every record not yet flushed. Each step takes a file off
// one name (a copy leaves it) and puts it under another, so each count of
// steps done leaves its own set of names (the journal is flushed before any
// step that could bring back the set of an earlier count). The count taken
// is the first that leaves the names as found, or, where files changed
// since, the first that leaves the fewest differences.
std::size_t CompletedSteps(const Journal& journal, FileSystem& fs, std::vector<StepRecord>& records) {
    records = journal.done;
    const std::wstring source = DirectoryPrefix(journal.sourceDirectory);
    const std::wstring target = DirectoryPrefix(journal.targetDirectory);
    const std::size_t recorded = journal.done.size();
    const std::size_t total = journal.steps.size();
    if (journal.complete || recorded >= total) return recorded;
    const bool inPlace = OneFolder(journal, fs);
    FolderNames inSource(fs, source);
    std::optional<FolderNames> ownTarget;
    if (!inPlace) ownTarget.emplace(fs, target);
    FolderNames& inTarget = inPlace ? inSource : *ownTarget;

    struct Name {
        bool found;
        bool expected;  // after the steps counted so far
    };
    std::unordered_map<std::wstring, Name> names;
    std::size_t differences = 0;
    // A name's first use after the records tells how it stood then: a file
    // leaves a name that is there and comes to one that is not.
    const auto track = [&](wchar_t side, const std::wstring& name, bool before, const FolderNames& taken) {
        const auto [it, added] = names.try_emplace(side + FoldName(name));
        if (added) {
            it->second = {taken.Has(name), before};
            differences += it->second.found != before;
        }
        return &it->second;
    };
    const auto expect = [&](Name& name, bool present) {
        differences -= name.found != name.expected;
        name.expected = present;
        differences += name.found != name.expected;
    };
    const wchar_t sourceSide = inPlace ? L't' : L's';
    std::vector<std::pair<Name*, Name*>> touched;
    touched.reserve(total - recorded);
    for (std::size_t i = recorded; i < total; ++i) {
        const RunStep& step = journal.steps[i];
        // A copy leaves its source, a removal its original.
        Name* from = journal.copyFiles ? nullptr : track(sourceSide, step.from, true, inSource);
        Name* to = journal.removeCopies ? nullptr : track(L't', step.to, false, inTarget);
        touched.emplace_back(from, to);
    }
    std::size_t done = recorded;
    std::size_t fewest = differences;
    for (std::size_t count = recorded; count < total && fewest > 0; ++count) {
        const auto [from, to] = touched[count - recorded];
        if (from) expect(*from, false);
        if (to) expect(*to, true);
        if (differences < fewest) {
            fewest = differences;
            done = count + 1;
        }
    }
    // A copy keeps its source's size and time; a copy cut short does not.
    // Of a move whose record was lost nothing is known.
    for (std::size_t i = recorded; i < done; ++i) {
        FileInfo original;
        StepRecord record;
        if (journal.copyFiles && fs.GetInfo((source + journal.steps[i].from).c_str(), original))
            record = {original.size, original.lastWriteTime};
        records.push_back(record);
    }
    return done;
}

JournalPairs FilesDone(const Journal& journal, FileSystem& fs) {
    std::vector<StepRecord> records;
    const std::size_t done = CompletedSteps(journal, fs, records);
    return CountPairs(journal, MovesInPlace(journal, fs), done);
}

namespace {

// Where each file of a move run is now: after the run's completed steps,
// then after those of each undo of it. A place is a side (the run's source
// or its target; one side in place) and a name.
class FilePlaces {
public:
    FilePlaces(bool inPlace) : inPlace_(inPlace) {}

    // A file of the run as its completed steps left it, in the run's target;
    // its record is of the file as the last of them left it.
    void Ran(const std::wstring& original, const std::wstring& current, const StepRecord& record) {
        byPlace_[Key(L't', current)] = files_.size();
        files_.push_back({original, L't', current, record});
    }
    // A step of an undo, which moves from the run's target to its source
    // and keeps the file as it was.
    void Undid(const ::RunStep& step) { Move(L't', step.from, L's', step.to); }

    struct File {
        std::wstring original;
        wchar_t side;
        std::wstring current;
        StepRecord record;
    };
    const std::vector<File>& Files() const { return files_; }
    // A change of letter case alone is a change the undo takes back too.
    bool IsBack(const File& file) const { return Side(file.side) == Side(L's') && file.current == file.original; }

private:
    wchar_t Side(wchar_t side) const { return inPlace_ ? L's' : side; }
    std::wstring Key(wchar_t side, const std::wstring& name) const { return Side(side) + FoldName(name); }

    void Move(wchar_t fromSide, const std::wstring& from, wchar_t toSide, const std::wstring& to) {
        const auto it = byPlace_.find(Key(fromSide, from));
        if (it == byPlace_.end()) return;  // not a file of the run
        const std::size_t index = it->second;
        byPlace_.erase(it);
        files_[index].side = toSide;
        files_[index].current = to;
        byPlace_[Key(toSide, to)] = index;
    }

    bool inPlace_;
    std::vector<File> files_;
    std::unordered_map<std::wstring, std::size_t> byPlace_;
};

enum class Reason { gone, changed, nameTaken };

void LeaveAlone(UndoPlan& undo, std::wstring path, Reason why) {
    undo.leftAlone.push_back(std::move(path));
    auto& counts = undo.leftAloneWhy;
    ++(why == Reason::gone ? counts.gone : why == Reason::changed ? counts.changed : counts.nameTaken);
}

Reason ReasonOf(ConflictKind kind) {
    if (kind == ConflictKind::sourceMissing) return Reason::gone;
    return kind == ConflictKind::targetExists ? Reason::nameTaken : Reason::changed;
}

// A file that is not the one the run left, or whose old name is taken by
// another since, stays where it is, and then its own name is in the way
// of the file that wanted it: one check marks them all. Any other
// conflict is left for ExecutePlan to refuse; what is left is checked as
// a whole again when it runs.
void LeaveAloneWhatCannotGoBack(UndoPlan& undo, const std::wstring& at, FileSystem& fs, const std::atomic<bool>* stop) {
    PreflightReport check = PreflightUndo(undo.plan, fs, stop);
    if (check.stopped || check.count == 0) {
        undo.check = std::move(check);
        return;
    }
    std::vector<PlannedPair> kept;
    std::vector<StepRecord> keptRecords;
    PreflightReport rest;
    for (std::size_t i = 0; i < check.conflicts.size(); ++i) {
        const ConflictKind kind = check.conflicts[i];
        if (LeftAloneByUndo(kind)) {
            LeaveAlone(undo, at + undo.plan.pairs[i].oldName, ReasonOf(kind));
            continue;
        }
        if (kind != ConflictKind::none && rest.count++ == 0) {
            rest.first = kept.size();
            rest.firstKind = kind;
        }
        rest.conflicts.push_back(kind);
        kept.push_back(std::move(undo.plan.pairs[i]));
        keptRecords.push_back(undo.plan.records[i]);
    }
    undo.plan.pairs = std::move(kept);
    undo.plan.records = std::move(keptRecords);
    undo.check = std::move(rest);
}

void PlanCopyRemovals(UndoPlan& undo, const Journal& run, std::size_t completed, const std::vector<StepRecord>& records,
                      const std::vector<const Journal*>& undos, FileSystem& fs, const std::atomic<bool>* stop) {
    const std::wstring source = DirectoryPrefix(run.sourceDirectory);
    const std::wstring target = DirectoryPrefix(run.targetDirectory);
    std::unordered_set<std::wstring> removed;
    for (const Journal* earlier : undos) {
        std::vector<StepRecord> unused;
        const std::size_t done = CompletedSteps(*earlier, fs, unused);
        for (std::size_t i = 0; i < done; ++i) removed.insert(FoldName(earlier->steps[i].from));
    }
    undo.plan.removeCopies = true;
    for (std::size_t i = completed; i-- > 0;) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            undo.check.stopped = true;
            return;
        }
        const RunStep& step = run.steps[i];
        if (removed.contains(FoldName(step.to))) {
            ++undo.alreadyBack;
            continue;
        }
        // The copy is the run's own only while it is as the run made it,
        // and it may go only while its original is still there as it was.
        FileInfo copy;
        FileInfo original;
        const bool there = ReadAsRecorded(fs, target + step.to, records[i], copy);
        const bool same = there && !(copy.attributes & kAttributeDirectory) && records[i].Is(copy) &&
                          fs.GetInfo((source + step.from).c_str(), original) && !(original.attributes & kAttributeDirectory) &&
                          records[i].Matches(original.size, original.lastWriteTime);
        if (!same) {
            LeaveAlone(undo, target + step.to, there ? Reason::changed : Reason::gone);
            continue;
        }
        undo.plan.pairs.push_back({step.to, step.from});
        undo.plan.records.push_back(records[i]);
    }
}

void PlanMovesBack(UndoPlan& undo, const Journal& run, std::size_t completed, const std::vector<StepRecord>& records,
                   const std::vector<const Journal*>& undos, FileSystem& fs, const std::atomic<bool>* stop) {
    const std::wstring target = DirectoryPrefix(run.targetDirectory);
    const bool inPlace = MovesInPlace(run, fs);
    FilePlaces places(inPlace);
    for (const FollowedFile& file : FollowFiles(run, inPlace, completed))
        if (file.at != Journal::kNoStep) places.Ran(run.steps[file.first].from, run.steps[file.at].to, records[file.at]);
    for (const Journal* earlier : undos) {
        std::vector<StepRecord> unused;
        const std::size_t done = CompletedSteps(*earlier, fs, unused);
        for (std::size_t i = 0; i < done; ++i) places.Undid(earlier->steps[i]);
    }
    FolderNames inTarget(fs, target, stop);
    // A listing cut short would have each name asked for one by one.
    if (stop && stop->load(std::memory_order_relaxed)) {
        undo.check.stopped = true;
        return;
    }
    const auto& files = places.Files();
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (places.IsBack(*it)) {
            ++undo.alreadyBack;
            continue;
        }
        // Into another folder a file comes back only from the target; in
        // place a file may wait under a temporary name.
        if ((!inPlace && it->side != L't') || !inTarget.Has(it->current)) {
            LeaveAlone(undo, target + it->current, Reason::gone);
            continue;
        }
        undo.plan.pairs.push_back({it->current, it->original});
        undo.plan.records.push_back(it->record);
    }
    LeaveAloneWhatCannotGoBack(undo, target, fs, stop);
}

}  // namespace

UndoPlan BuildUndoPlan(const RunRecord& run, const std::vector<const Journal*>& undos, FileSystem& fs, const std::atomic<bool>* stop) {
    UndoPlan undo;
    const Journal& journal = run.journal;
    undo.plan.sourceDirectory = journal.targetDirectory;
    undo.plan.targetDirectory = journal.sourceDirectory;
    undo.plan.copyFiles = false;
    undo.plan.undoes = run.id;
    std::vector<StepRecord> records;
    const std::size_t completed = CompletedSteps(journal, fs, records);
    if (journal.copyFiles) {
        PlanCopyRemovals(undo, journal, completed, records, undos, fs, stop);
        if (!undo.check.stopped) undo.check = Preflight(undo.plan, fs);
    } else {
        PlanMovesBack(undo, journal, completed, records, undos, fs, stop);
    }
    return undo;
}

bool RecordNothingLeft(const Plan& plan, FileSystem& fs, RunJournal& journal) {
    Journal planned;
    planned.undoes = plan.undoes;
    planned.finishes = plan.finishes;
    planned.copyFiles = plan.copyFiles && !plan.removeCopies;
    planned.removeCopies = plan.removeCopies;
    planned.sourceDirectory = plan.sourceDirectory;
    planned.targetDirectory = plan.targetDirectory;
    planned.folders = SameFolder(fs, plan.sourceDirectory, plan.targetDirectory) ? Journal::Folders::one : Journal::Folders::two;
    return journal.Begin(planned) && journal.Complete();
}

RunReport ExecuteUndo(const UndoPlan& undo, FileSystem& fs, RunObserver& observer, RunJournal& journal) {
    if (!undo.plan.pairs.empty()) return ExecutePlan(undo.plan, fs, observer, journal);
    RunReport report;
    report.removing = undo.plan.removeCopies;
    if (!RecordNothingLeft(undo.plan, fs, journal)) report.result = RunResult::journalFailed;
    return report;
}

Plan BuildFinishPlan(const RunRecord& run, FileSystem& fs) {
    const Journal& journal = run.journal;
    Plan plan;
    plan.sourceDirectory = journal.sourceDirectory;
    plan.targetDirectory = journal.targetDirectory;
    plan.copyFiles = journal.copyFiles;
    plan.finishes = run.id;
    std::vector<StepRecord> records;
    const std::size_t completed = CompletedSteps(journal, fs, records);
    const bool inPlace = MovesInPlace(journal, fs);
    for (const FollowedFile& file : FollowFiles(journal, inPlace, completed)) {
        const std::wstring& target = journal.steps[file.last].to;
        if (file.at == Journal::kNoStep) {
            plan.pairs.push_back({journal.steps[file.first].from, target});
            continue;
        }
        // Into another folder a step moves its file where it belongs at once.
        if (inPlace && journal.steps[file.at].to != target) plan.pairs.push_back({journal.steps[file.at].to, target});
    }
    return plan;
}
