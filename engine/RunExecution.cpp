#include "engine/RunExecution.h"

#include "base/Text.h"
#include "fs/DirectoryPath.h"

namespace {

// A directory with one trailing backslash, as given for the file
// operations and folded (A-Z only) for the same-directory test and the
// messages. Building the operations' paths from the folded text would make
// a case-sensitive file system look each folder up again by scanning it.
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
    report.oldPath = from.folded + pair.oldName;
    report.newPath = to.folded + pair.newName;
    report.error = error;
    return report;
}

class NoObserver final : public RunObserver {};

}  // namespace

RunReport ExecutePlan(const Plan& plan, FileSystem& fs) {
    NoObserver none;
    return ExecutePlan(plan, fs, none);
}

RunReport ExecutePlan(const Plan& plan, FileSystem& fs, RunObserver& observer) {
    RunReport report;
    report.copying = plan.copyFiles;
    Prefix source;
    Prefix target;
    if (!MakePrefix(plan.sourceDirectory, source)) return DirectoryFailed(report, true);
    if (IsDriveRelative(plan.targetDirectory) || !MakePrefix(plan.targetDirectory, target)) return DirectoryFailed(report, false);
    const bool sameDirectory = source.folded == target.folded;
    const Prefix& into = sameDirectory ? source : target;

    // Every pair must name a file and fit its paths before anything is
    // touched; a blank name would move the source folder itself.
    for (const PlannedPair& pair : plan.pairs) {
        if (IsPlainFileName(pair.oldName) && IsPlainFileName(pair.newName) && FitsPath(source.given.size() + pair.oldName.size()) &&
            FitsPath(into.given.size() + pair.newName.size()))
            continue;
        return FileFailed(report, source, into, pair, 0);
    }

    // Copying into another directory leaves the source alone, so a
    // read-only source can still be copied from.
    const bool probeSource = sameDirectory || !report.copying;
    if (probeSource && !DirectoryPath(source.given).ProbeWritable(fs)) return DirectoryFailed(report, true);
    if (!sameDirectory && !DirectoryPath(target.given).ProbeWritable(fs)) return DirectoryFailed(report, false);

    std::wstring from;
    std::wstring to;
    for (std::size_t i = 0; i < plan.pairs.size(); ++i) {
        if (observer.ShouldStop()) {
            report.result = RunResult::stopped;
            return report;
        }
        const PlannedPair& pair = plan.pairs[i];
        observer.OnStep(i, pair);
        from = source.given + pair.oldName;
        to = into.given + pair.newName;
        CopyProgress* progress = report.copying ? observer.CopyProgressFor(i) : nullptr;
        const FileResult done =
            report.copying ? fs.CopyNoReplace(from.c_str(), to.c_str(), progress) : fs.MoveNoReplace(from.c_str(), to.c_str());
        if (progress && done.error == kErrorRequestAborted) {
            report.result = RunResult::stopped;
            return report;
        }
        if (!done.Ok()) return FileFailed(report, source, into, pair, done.error);
        report.done = i + 1;
        observer.OnDone(i);
    }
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
        case RunResult::fileFailed:
            message = report.copying ? texts.errorCopying : texts.errorMoving;
            message += L" \"" + report.oldPath + L"\" ";
            message += texts.to;
            message += L" \"" + report.newPath + L"\" !";
            if (!reason.empty()) {
                message += L'\n';
                message += reason;
            }
            return message;
    }
    return message;
}
