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

// A run that stops or fails on its way says so in its journal, so that
// only a run cut short by a crash is offered for recovery.
RunReport Ended(RunReport report, RunResult result, RunJournal& journal) {
    report.result = result;
    journal.End();
    return report;
}

class NoObserver final : public RunObserver {};

class NoJournal final : public RunJournal {
public:
    bool Begin(const Journal&) override { return true; }
    bool Record(std::size_t, const StepRecord&) override { return true; }
    bool Complete() override { return true; }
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
    report.copying = plan.copyFiles;
    Prefix source;
    Prefix target;
    if (!MakePrefix(plan.sourceDirectory, source)) return DirectoryFailed(report, true);
    if (IsDriveRelative(plan.targetDirectory) || !MakePrefix(plan.targetDirectory, target)) return DirectoryFailed(report, false);
    const bool sameDirectory = source.folded == target.folded;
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
    // read-only source can still be copied from.
    const bool probeSource = sameDirectory || !report.copying;
    if (probeSource && !DirectoryPath(source.given).ProbeWritable(fs)) return DirectoryFailed(report, true);
    if (!sameDirectory && !DirectoryPath(target.given).ProbeWritable(fs)) return DirectoryFailed(report, false);

    Journal planned;
    planned.copyFiles = plan.copyFiles;
    planned.sourceDirectory = plan.sourceDirectory;
    planned.targetDirectory = plan.targetDirectory;
    planned.steps = std::move(order.steps);
    // Nothing is renamed without its journal.
    if (!journal.Begin(planned)) {
        report.result = RunResult::journalFailed;
        return report;
    }
    observer.OnStart(planned.steps.size());

    std::wstring from;
    std::wstring to;
    PlannedPair shown;
    for (std::size_t i = 0; i < planned.steps.size(); ++i) {
        if (observer.ShouldStop()) return Ended(report, RunResult::stopped, journal);
        const RunStep& step = planned.steps[i];
        shown.oldName = step.from;
        shown.newName = step.to;
        observer.OnStep(i, shown);
        from = source.given + step.from;
        to = into.given + step.to;
        CopyProgress* progress = report.copying ? observer.CopyProgressFor(i) : nullptr;
        const FileResult done =
            report.copying ? fs.CopyNoReplace(from.c_str(), to.c_str(), progress) : fs.MoveNoReplace(from.c_str(), to.c_str());
        if (progress && done.error == kErrorRequestAborted) return Ended(report, RunResult::stopped, journal);
        if (!done.Ok()) return Ended(FileFailed(report, source, into, shown, done.error), RunResult::fileFailed, journal);
        report.done = i + 1;
        // A copy is known again by its size and time; one that cannot be
        // read is recorded as empty and never matches, so undo leaves it.
        StepRecord record;
        FileInfo info;
        if (report.copying && fs.GetInfo(to.c_str(), info)) record = {info.size, info.lastWriteTime};
        if (!journal.Record(i, record)) {
            report.result = RunResult::journalFailed;
            return report;
        }
        observer.OnDone(i);
    }
    if (!journal.Complete()) report.result = RunResult::journalFailed;
    return report;
}

std::wstring FormatRunMessage(const RunReport& report, const RunTexts& texts, std::wstring_view reason) {
    std::wstring message;
    switch (report.result) {
        case RunResult::completed:
        case RunResult::stopped:
            return message;
        case RunResult::directoryNotWritable: {
            const std::wstring_view inserted = report.sourceDirectory ? texts.sourceDirectory : texts.targetDirectory;
            const std::size_t at = texts.directoryWarning.find(L"%s");
            if (at == std::wstring_view::npos) return std::wstring(texts.directoryWarning);
            message = texts.directoryWarning.substr(0, at);
            message += inserted;
            message += texts.directoryWarning.substr(at + 2);
            return message;
        }
        case RunResult::journalFailed:
            return std::wstring(texts.journalFailed);
        case RunResult::refused:
            if (!texts.conflicts.empty()) {
                std::wstring first = L"\"" + report.oldPath + L"\" " + std::wstring(texts.to) + L" \"" + report.newPath + L"\"";
                const std::wstring_view kind = texts.conflictNames[static_cast<std::size_t>(report.conflict)];
                if (!kind.empty()) first += L": " + std::wstring(kind);
                message = texts.conflicts;
                if (const std::size_t at = message.find(L"%u"); at != std::wstring::npos)
                    message.replace(at, 2, std::to_wstring(report.conflicts));
                if (const std::size_t at = message.find(L"%s"); at != std::wstring::npos) message.replace(at, 2, first);
                return message;
            }
            [[fallthrough]];
        case RunResult::fileFailed:
            message = report.copying ? texts.errorCopying : texts.errorMoving;
            message += L" \"" + report.oldPath + L"\" ";
            message += texts.to;
            message += L" \"" + report.newPath + L"\" !";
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
