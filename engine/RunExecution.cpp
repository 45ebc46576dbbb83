#include "engine/RunExecution.h"

#include "base/Text.h"
#include "fs/DirectoryPath.h"

namespace {

// A directory with one trailing backslash, as given for the file
// operations and the messages, and folded (A-Z only) for the
// same-directory test alone. Building the operations' paths from the folded
// text would make a case-sensitive file system look each folder up again by
// scanning it, and a message would show a spelling the user never wrote.
struct Prefix {
    std::wstring given;
    std::wstring folded;
};

// False when the text is empty, which would name the current directory, or
// has no room for the backslash.
bool MakePrefix(std::wstring_view directory, Prefix& prefix) {
    if (directory.empty()) return false;
    prefix.given = DirectoryPrefix(directory);
    if (!FitsPath(prefix.given.size())) return false;
    prefix.folded = prefix.given;
    for (wchar_t& c : prefix.folded) c = FoldAscii(c);
    return true;
}

// "C:photos" names a folder below the drive's current directory, a place
// the user never sees. "C:" alone becomes its root through MakePrefix.
bool IsDriveRelative(std::wstring_view directory) {
    return directory.size() > 2 && directory[1] == L':' && directory[2] != L'\\';
}

RunReport DirectoryFailed(RunReport report, bool sourceDirectory) {
    report.result = RunResult::directoryNotWritable;
    report.sourceDirectory = sourceDirectory;
    return report;
}

RunReport FileFailed(RunReport report, const Prefix& from, const Prefix& to, const PlannedPair& pair, std::uint32_t error) {
    report.result = RunResult::fileFailed;
    report.oldPath = from.given + pair.oldName;
    report.newPath = to.given + pair.newName;
    report.error = error;
    return report;
}

// Nothing more goes to a journal that failed, not even its "ended" line:
// after a record cut off halfway it would make the journal unreadable.
RunReport JournalFailed(RunReport report) {
    report.result = RunResult::journalFailed;
    return report;
}

// A copy goes only while it and its original are still as the undo's
// check found them, in case either changed since.
FileResult RemoveCopy(FileSystem& fs, const std::wstring& copy, const std::wstring& original, const StepRecord& expected) {
    FileInfo info;
    if (!ReadAsRecorded(fs, copy, expected, info) || !expected.Is(info) ||
        !fs.GetInfo(original.c_str(), info) || !expected.Matches(info.size, info.lastWriteTime))
        return {kErrorFileChanged};
    return fs.RemoveFile(copy.c_str()) ? FileResult{} : FileResult{kErrorAccessDenied};
}

// An undo moves a file back only while it is still the one its check found.
FileResult MoveBack(FileSystem& fs, const std::wstring& from, const std::wstring& to, const StepRecord& expected) {
    FileInfo info;
    if (!ReadAsRecorded(fs, from, expected, info) || !expected.Is(info)) return {kErrorFileChanged};
    return fs.MoveNoReplace(from.c_str(), to.c_str());
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

class NoObserver final : public RunObserver {};

class NoJournal final : public RunJournal {
public:
    bool Begin(const Journal&) override { return true; }
    bool Record(std::size_t, const StepRecord&) override { return true; }
    bool Complete() override { return true; }
    bool TurnBack(const std::vector<RunStep>&) override { return true; }
};

enum class Taken { done, failed, aborted, unrecorded };

// Takes the steps of one run and keeps its report: the pairs done, and
// the step that failed.
class Steps {
public:
    Steps(const Plan& plan, FileSystem& fs, RunObserver& observer, RunJournal& journal, const Prefix& source, const Prefix& into,
          RunReport& report)
        : plan_(plan), fs_(fs), observer_(observer), journal_(journal), source_(source), into_(into), report_(report) {
        report_.pairsDone.assign(plan.pairs.size(), false);
    }

    // Moves or copies the file of one step, recorded as step `index`.
    Taken Take(std::size_t index, const RunStep& step) {
        names_.oldName = step.from;
        names_.newName = step.to;
        observer_.OnStep(index, step.pair, names_);
        from_ = source_.given + step.from;
        to_ = into_.given + step.to;
        CopyProgress* progress = report_.copying ? observer_.CopyProgressFor(index) : nullptr;
        const FileResult result = report_.removing  ? RemoveCopy(fs_, from_, to_, plan_.records[step.pair])
                                  : report_.copying ? fs_.CopyNoReplace(from_.c_str(), to_.c_str(), progress)
                                  : ChecksBefore(step) ? MoveBack(fs_, from_, to_, plan_.records[step.pair])
                                                       : fs_.MoveNoReplace(from_.c_str(), to_.c_str());
        if (progress && result.error == kErrorRequestAborted) return Taken::aborted;
        if (!result.Ok()) {
            report_ = FileFailed(std::move(report_), source_, into_, names_, result.error);
            return Taken::failed;
        }
        ++report_.stepsDone;
        const bool pairDone = step.to == plan_.pairs[step.pair].newName;
        if (report_.pairsDone[step.pair] != pairDone) {
            report_.pairsDone[step.pair] = pairDone;
            pairDone ? ++report_.done : --report_.done;
        }
        // A file is known again by its size and time, read where it now is
        // (another drive may keep times more coarsely). A record that cannot
        // be read is empty: no copy matches it, and a move back checks nothing.
        StepRecord record;
        FileInfo info;
        const bool twin = step.pair < plan_.twins.size() && plan_.twins[step.pair];
        if (!report_.removing && (twin ? fs_.GetIdentity(to_.c_str(), info) : fs_.GetInfo(to_.c_str(), info)))
            record = {info.size, info.lastWriteTime, info.identified, info.volume, info.index};
        const bool recorded = journal_.Record(index, record);
        observer_.OnDone(index, step.pair, pairDone);
        return recorded ? Taken::done : Taken::unrecorded;
    }

    // In a cycle in place only the step that parks a file gives it another
    // name than its pair's new one, and only the step that brings it to its
    // new name takes it from another than its old one.
    bool Parks(const RunStep& step) const { return step.to != plan_.pairs[step.pair].newName; }
    bool Unparks(const RunStep& step) const { return step.from != plan_.pairs[step.pair].oldName; }

private:
    // The step of an undo's move that takes a file the run left off that
    // name; on from a temporary name, the file is the one just checked.
    bool ChecksBefore(const RunStep& step) const {
        return step.pair < plan_.records.size() && plan_.records[step.pair].Known() && !Unparks(step);
    }

    const Plan& plan_;
    FileSystem& fs_;
    RunObserver& observer_;
    RunJournal& journal_;
    const Prefix& source_;
    const Prefix& into_;
    RunReport& report_;
    PlannedPair names_;
    std::wstring from_;
    std::wstring to_;
};

}  // namespace

RunReport ExecutePlan(const Plan& plan, FileSystem& fs) {
    NoObserver none;
    return ExecutePlan(plan, fs, none);
}

RunReport ExecutePlan(const Plan& plan, FileSystem& fs, RunObserver& observer) {
    NoJournal none;
    return ExecutePlan(plan, fs, observer, none);
}

RunReport ExecutePlan(const Plan& plan, FileSystem& fs, RunObserver& observer, RunJournal& journal) {
    RunReport report;
    report.copying = plan.copyFiles && !plan.removeCopies;
    report.removing = plan.removeCopies;
    Prefix source;
    Prefix target;
    if (!MakePrefix(plan.sourceDirectory, source)) return DirectoryFailed(report, true);
    if (IsDriveRelative(plan.targetDirectory) || !MakePrefix(plan.targetDirectory, target)) return DirectoryFailed(report, false);
    const bool sameDirectory = SameFolder(fs, plan.sourceDirectory, plan.targetDirectory);
    const Prefix& into = sameDirectory ? source : target;

    const PreflightReport preflight = Preflight(plan, fs);
    if (!preflight.Ok()) {
        report = FileFailed(report, source, into, plan.pairs[preflight.first], 0);
        report.result = RunResult::refused;
        report.conflicts = preflight.count;
        report.conflict = preflight.firstKind;
        return report;
    }
    RunOrder order = OrderRun(plan, fs);
    if (!order.ok) {
        report = FileFailed(report, source, into, plan.pairs[order.failedPair], 0);
        report.result = RunResult::refused;
        report.conflicts = 1;
        report.conflict = ConflictKind::pathTooLong;
        return report;
    }
    report.steps = order.steps.size();

    // Copying into another directory leaves the source alone, so a
    // read-only source can still be copied from; removing copies only
    // reads their originals.
    const bool probeSource = sameDirectory || !report.copying;
    if (probeSource && !DirectoryPath(source.given).ProbeWritable(fs)) return DirectoryFailed(report, true);
    if (!sameDirectory && !report.removing && !DirectoryPath(target.given).ProbeWritable(fs)) return DirectoryFailed(report, false);

    Journal planned;
    planned.undoes = plan.undoes;
    planned.finishes = plan.finishes;
    planned.copyFiles = report.copying;
    planned.removeCopies = report.removing;
    planned.sourceDirectory = plan.sourceDirectory;
    planned.targetDirectory = plan.targetDirectory;
    // Decided once, here, and kept with the record.
    planned.folders = sameDirectory ? Journal::Folders::one : Journal::Folders::two;
    planned.steps = std::move(order.steps);
    // Nothing is renamed without its journal.
    if (!journal.Begin(planned)) {
        report.result = RunResult::journalFailed;
        return report;
    }
    const std::vector<RunStep>& steps = planned.steps;
    Steps run(plan, fs, observer, journal, source, into, report);
    observer.OnStart(steps.size());

    std::size_t next = 0;
    std::size_t parkedAt = kNone;  // the step that parked the file of the cycle under way
    Taken taken = Taken::done;
    for (; next < steps.size(); ++next) {
        if (observer.ShouldStop()) {
            taken = Taken::aborted;
            break;
        }
        taken = run.Take(next, steps[next]);
        // A record that failed stops the run: a step without one would
        // leave recovery to guess.
        if (taken == Taken::unrecorded) return JournalFailed(std::move(report));
        if (taken != Taken::done) break;
        if (run.Parks(steps[next])) parkedAt = next;
        if (run.Unparks(steps[next])) parkedAt = kNone;
    }
    if (taken == Taken::done) {
        if (!journal.Complete()) report.result = RunResult::journalFailed;
        return report;
    }
    if (taken == Taken::aborted) report.result = RunResult::stopped;

    // The steps since the parking, the other way and last first: each file
    // of the cycle goes back to the name it left, the parked one last.
    if (parkedAt != kNone) {
        std::vector<RunStep> back;
        for (std::size_t i = next; i-- > parkedAt;) back.push_back({steps[i].to, steps[i].from, steps[i].pair});
        if (!journal.TurnBack(back)) return JournalFailed(std::move(report));
        for (std::size_t i = 0; i < back.size(); ++i) {
            const Taken again = run.Take(next + i, back[i]);
            if (again == Taken::unrecorded) return JournalFailed(std::move(report));
            if (again != Taken::done) break;
            ++report.takenBack;
        }
    }
    // Only a run cut short by a crash is offered for recovery.
    journal.End();
    return report;
}

std::wstring FormatRunMessage(const RunReport& report, const RunTexts& texts, std::wstring_view reason) {
    std::wstring message;
    const auto count = [&](std::size_t n) { return texts.count ? texts.count(n) : std::to_wstring(n); };
    switch (report.result) {
        case RunResult::completed:
        case RunResult::stopped:
            return message;
        case RunResult::directoryNotWritable:
            return FilledText(texts.directoryWarning, {report.sourceDirectory ? texts.sourceDirectory : texts.targetDirectory});
        case RunResult::journalFailed: {
            if (report.stepsDone == 0) return std::wstring(texts.journalFailed);
            return FilledText(texts.journalStopped, {texts.journalFolder, count(report.done), count(report.pairsDone.size())});
        }
        case RunResult::refused:
            if (!texts.conflicts.empty()) {
                std::wstring first = L"\"" + report.oldPath + L"\" " + std::wstring(texts.to) + L" \"" + report.newPath + L"\"";
                const std::wstring_view kind = texts.conflictNames[static_cast<std::size_t>(report.conflict)];
                if (!kind.empty()) first += L": " + std::wstring(kind);
                return FilledCountText(report.conflicts, texts.conflictsOne, texts.conflicts,
                                       {count(report.conflicts), first});
            }
            [[fallthrough]];
        case RunResult::fileFailed:
            if (report.removing && report.result == RunResult::fileFailed) {
                message = texts.errorRemoving;
                message += L" \"" + report.oldPath + L"\" !";
            } else {
                message = report.copying ? texts.errorCopying : texts.errorMoving;
                message += L" \"" + report.oldPath + L"\" ";
                message += texts.to;
                message += L" \"" + report.newPath + L"\" !";
            }
            if (!reason.empty()) {
                message += L'\n';
                message += reason;
            }
            if (report.result == RunResult::fileFailed && report.done > 0 && !texts.undoHint.empty()) {
                message += L"\n\n";
                message += texts.undoHint;
            }
            return message;
    }
    return message;
}
