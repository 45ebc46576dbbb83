#include "engine/Undo.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/Preflight.h"
#include "engine/RunOrder.h"
#include "fs/DirectoryPath.h"

namespace {

bool Exists(FileSystem& fs, const std::wstring& path) {
    std::uint32_t attributes = 0;
    return fs.GetAttributes(path.c_str(), attributes);
}

// Which names of a folder are taken, from one listing: under Wine each
// lookup of a name that is not there reads the whole folder.
class TakenNames final : private ListingVisitor {
public:
    TakenNames(FileSystem& fs, const std::wstring& prefix) : fs_(fs), prefix_(prefix) {
        listed_ = fs.List(prefix.c_str(), *this);
    }
    bool Has(const std::wstring& name) { return listed_ ? names_.contains(FoldName(name)) : Exists(fs_, prefix_ + name); }

private:
    bool Visit(const FoundFile& file) override {
        names_.insert(FoldName(file.name));
        return true;
    }

    FileSystem& fs_;
    const std::wstring& prefix_;
    std::unordered_set<std::wstring> names_;
    bool listed_ = false;
};

// The steps recorded, and after them as many as the names on the disk
// show: a crash of the process loses at most the record of the step it was
// in, a power cut every record not yet flushed. Each step takes a file off
// one name (a copy leaves it) and puts it under another, so each count of
// steps done leaves its own set of names (the journal is flushed before any
// step that could bring back the set of an earlier count). The count taken
// is the first that leaves the names as found, or, where files changed
// since, the first that leaves the fewest differences.
std::size_t CompletedSteps(const Journal& journal, FileSystem& fs, const std::wstring& source, const std::wstring& target,
                           std::vector<StepRecord>& records) {
    records = journal.done;
    const std::size_t recorded = journal.done.size();
    const std::size_t total = journal.steps.size();
    if (journal.complete || recorded >= total) return recorded;
    const bool inPlace = FoldName(source) == FoldName(target);
    TakenNames inSource(fs, source);
    std::optional<TakenNames> ownTarget;
    if (!inPlace) ownTarget.emplace(fs, target);
    TakenNames& inTarget = inPlace ? inSource : *ownTarget;

    struct Name {
        bool found;
        bool expected;  // after the steps counted so far
    };
    std::unordered_map<std::wstring, Name> names;
    std::size_t differences = 0;
    // A name's first use after the records tells how it stood then: a file
    // leaves a name that is there and comes to one that is not.
    const auto track = [&](wchar_t side, const std::wstring& name, bool before, TakenNames& taken) {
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
        Name* from = journal.copyFiles ? nullptr : track(sourceSide, step.from, true, inSource);
        touched.emplace_back(from, track(L't', step.to, false, inTarget));
    }
    std::size_t done = recorded;
    std::size_t fewest = differences;
    for (std::size_t count = recorded; count < total && fewest > 0; ++count) {
        const auto [from, to] = touched[count - recorded];
        if (from) expect(*from, false);
        expect(*to, true);
        if (differences < fewest) {
            fewest = differences;
            done = count + 1;
        }
    }
    // A copy keeps its source's size and time; a copy cut short does not.
    for (std::size_t i = recorded; journal.copyFiles && i < done; ++i) {
        FileInfo original;
        StepRecord record;
        if (fs.GetInfo((source + journal.steps[i].from).c_str(), original)) record = {original.size, original.lastWriteTime};
        records.push_back(record);
    }
    return done;
}

struct Moved {
    std::wstring original;
    std::wstring current;
};

}  // namespace

UndoPlan BuildUndoPlan(const Journal& journal, FileSystem& fs) {
    UndoPlan undo;
    undo.copyRun = journal.copyFiles;
    const std::wstring source = DirectoryPrefix(journal.sourceDirectory);
    const std::wstring target = DirectoryPrefix(journal.targetDirectory);
    std::vector<StepRecord> records;
    undo.completedSteps = CompletedSteps(journal, fs, source, target, records);

    if (journal.copyFiles) {
        for (std::size_t i = undo.completedSteps; i-- > 0;) {
            const std::wstring copy = target + journal.steps[i].to;
            FileInfo info;
            const bool same = fs.GetInfo(copy.c_str(), info) && info.size == records[i].size &&
                              info.lastWriteTime.Ticks() == records[i].lastWriteTime.Ticks() && records[i].lastWriteTime.Ticks() != 0;
            (same ? undo.removals : undo.leftAlone).push_back(copy);
        }
        return undo;
    }

    // Follow each file through the steps; in place a file may pass through
    // a temporary name first.
    const bool inPlace = FoldName(source) == FoldName(target);
    std::vector<Moved> moved;
    std::unordered_map<std::wstring, std::size_t> byCurrent;
    for (std::size_t i = 0; i < undo.completedSteps; ++i) {
        const RunStep& step = journal.steps[i];
        const auto it = inPlace ? byCurrent.find(FoldName(step.from)) : byCurrent.end();
        if (it == byCurrent.end()) {
            byCurrent[FoldName(step.to)] = moved.size();
            moved.push_back({step.from, step.to});
            continue;
        }
        const std::size_t file = it->second;
        byCurrent.erase(it);
        moved[file].current = step.to;
        byCurrent[FoldName(step.to)] = file;
    }

    undo.moveBack.sourceDirectory = journal.targetDirectory;
    undo.moveBack.targetDirectory = journal.sourceDirectory;
    undo.moveBack.copyFiles = false;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        // Into another folder a file may keep its name and still has to go back.
        if (inPlace && it->current == it->original) continue;
        if (!Exists(fs, target + it->current)) {
            undo.leftAlone.push_back(target + it->current);
            continue;
        }
        undo.moveBack.pairs.push_back({it->current, it->original});
    }
    // A file whose old name is taken by another since stays where it is,
    // and then its own name is in the way of the file that wanted it.
    for (;;) {
        const PreflightReport check = Preflight(undo.moveBack, fs);
        if (check.Ok()) break;
        std::vector<PlannedPair> kept;
        for (std::size_t i = 0; i < check.conflicts.size(); ++i) {
            const PlannedPair& pair = undo.moveBack.pairs[i];
            const ConflictKind kind = check.conflicts[i];
            if (kind == ConflictKind::targetExists || kind == ConflictKind::sourceMissing || kind == ConflictKind::sourceFolder)
                undo.leftAlone.push_back(target + pair.oldName);
            else
                kept.push_back(pair);
        }
        // Any other conflict is left for ExecutePlan to refuse.
        if (kept.size() == undo.moveBack.pairs.size()) break;
        undo.moveBack.pairs = std::move(kept);
    }
    return undo;
}

UndoReport ExecuteUndo(const UndoPlan& undo, FileSystem& fs, RunObserver& observer, RunJournal& journal) {
    UndoReport report;
    if (!undo.copyRun) {
        report.run = ExecutePlan(undo.moveBack, fs, observer, journal);
        report.restored = report.run.done;
        return report;
    }
    report.run.copying = true;
    report.run.steps = undo.removals.size();
    observer.OnStart(undo.removals.size());
    PlannedPair shown;
    for (std::size_t i = 0; i < undo.removals.size(); ++i) {
        if (observer.ShouldStop()) {
            report.run.result = RunResult::stopped;
            break;
        }
        shown.oldName = undo.removals[i];
        shown.newName.clear();
        observer.OnStep(i, i, shown);
        if (!fs.RemoveFile(undo.removals[i].c_str())) {
            report.run.result = RunResult::fileFailed;
            report.run.oldPath = undo.removals[i];
            break;
        }
        report.run.done = i + 1;
        observer.OnDone(i, i, true);
    }
    report.restored = report.run.done;
    return report;
}
