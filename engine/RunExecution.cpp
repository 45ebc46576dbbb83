#include "engine/RunExecution.h"

#include "engine/NameGeneration.h"
#include "fs/DirectoryPath.h"

namespace {

// A directory with one trailing backslash, as given for the file
// operations and folded (A-Z only) for the same-directory test and the
// messages. Building the operations' paths from the folded text would make
// a case-sensitive file system look each folder up again by scanning it.
struct DirectoryPrefix {
    PathText given;
    PathText folded;
};

// False when the text is empty, which would name the current directory, or
// has no room for the backslash.
bool MakePrefix(std::wstring_view directory, DirectoryPrefix& prefix) {
    if (directory.empty() || !prefix.given.Assign(directory)) return false;
    if (directory.back() != L'\\' && !prefix.given.Append(L'\\')) return false;
    prefix.folded = prefix.given;
    prefix.folded.FoldLower();
    return true;
}

// "C:photos" names a folder below the drive's current directory, a place
// the user never sees. "C:" alone becomes its root through MakePrefix.
bool IsDriveRelative(std::wstring_view directory) {
    return directory.size() > 2 && directory[1] == L':' && directory[2] != L'\\';
}

bool FitsPath(const PathText& prefix, const PathText& name) { return prefix.Length() + name.Length() < kPathCapacity; }

RunOutcome DirectoryFailed(RunOutcome outcome, bool sourceDirectory) {
    outcome.result = RunResult::directoryNotWritable;
    outcome.sourceDirectory = sourceDirectory;
    return outcome;
}

RunOutcome FileFailed(RunOutcome outcome, const DirectoryPrefix& fromDirectory, const PathText& fromName,
                      const DirectoryPrefix& toDirectory, const PathText& toName) {
    outcome.result = RunResult::fileFailed;
    outcome.oldPath.Assign(fromDirectory.folded.View());
    outcome.oldPath.Append(fromName.View());
    outcome.newPath.Assign(toDirectory.folded.View());
    outcome.newPath.Append(toName.View());
    return outcome;
}

RunOutcome Run(AppState& state, FileSystem& fs) {
    RunOutcome outcome;
    outcome.copying = state.copyFiles;
    DirectoryPrefix source;
    DirectoryPrefix target;
    if (!MakePrefix(state.sourceDirectory.View(), source)) return DirectoryFailed(outcome, true);
    if (IsDriveRelative(state.targetDirectory.View()) || !MakePrefix(state.targetDirectory.View(), target))
        return DirectoryFailed(outcome, false);
    const bool sameDirectory = source.folded.View() == target.folded.View();
    const DirectoryPrefix& into = sameDirectory ? source : target;

    // Every entry must name a file and fit its paths before anything is
    // touched; a blank entry would move the source folder itself.
    for (const FileEntry& entry : state.workingList) {
        if (IsPlainFileName(entry.name.View()) && IsPlainFileName(entry.newName.View()) && FitsPath(source.given, entry.name) &&
            FitsPath(into.given, entry.newName))
            continue;
        return FileFailed(outcome, source, entry.name, into, entry.newName);
    }

    // Copying into another directory leaves the source alone, so a
    // read-only source can still be copied from.
    const bool probeSource = sameDirectory || !outcome.copying;
    if (probeSource && !DirectoryPath(source.given.View()).ProbeWritable(fs)) return DirectoryFailed(outcome, true);
    if (!sameDirectory && !DirectoryPath(target.given.View()).ProbeWritable(fs)) return DirectoryFailed(outcome, false);

    for (const FileEntry& entry : state.workingList) {
        PathText from = source.given;
        PathText to = into.given;
        from.Append(entry.name.View());
        to.Append(entry.newName.View());
        const FileResult done =
            outcome.copying ? fs.CopyNoReplace(from.Data(), to.Data()) : fs.MoveNoReplace(from.Data(), to.Data());
        if (!done.Ok()) return FileFailed(outcome, source, entry.name, into, entry.newName);
    }
    return outcome;
}

}  // namespace

RunOutcome ApplyNewNames(AppState& state, FileSystem& fs) {
    const RunOutcome outcome = Run(state, fs);
    state.workingList.Clear();
    return outcome;
}

void FormatRunMessage(const RunOutcome& outcome, const RunTexts& texts, FixedText<kRunMessageCapacity>& out) {
    out.Clear();
    switch (outcome.result) {
        case RunResult::completed:
            return;
        case RunResult::directoryNotWritable: {
            // The table's text is not terminated where the view ends.
            const FixedText<kRunMessageCapacity> format(texts.directoryWarning);
            out.Format(format.Data(), outcome.sourceDirectory ? texts.sourceDirectory : texts.targetDirectory);
            return;
        }
        case RunResult::fileFailed:
            out.Format(L"%s \"%s\" %s \"%s\" !", outcome.copying ? texts.errorCopying : texts.errorMoving,
                       outcome.oldPath.View(), texts.to, outcome.newPath.View());
            return;
    }
}
