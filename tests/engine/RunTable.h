/*
 * Describes runs as data and checks each of them the same way on whatever file system a bench
 * provides. RunOne stages the folders and files of a row, builds a plan from it and executes that
 * with a recording observer and an in-memory journal. It then compares the report, the observed
 * events, the journal and the final folder contents with what it derives from the row. Rows state
 * only what differs from the defaults in RunCase, so changing a default changes the meaning of the
 * rows that rely on it.
 */
#pragma once
// The run cases that hold for every file system: RunExecutionTest.cpp runs
// them over the in-memory fake, RunExecutionTest_win.cpp over real folders
// under Wine, which keeps the fake honest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "engine/RunExecution.h"
#include "fs/DirectoryPath.h"

namespace runtable {

using Names = std::vector<std::wstring>;
using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

enum class Folder { source, target };

// How the case writes a directory text.
enum class DirectoryText {
    asMade,           // the folder as the bench made it
    sourceUpper,      // the source folder in upper case with a trailing backslash: the run stays in place
    sourceRespelled,  // the source folder through the target folder and back, with a dot: in place too
    missing,          // a folder that was never made
    empty,
    // Windows resolves this form against the current directory of drive C, so the text alone does
    // not say which folder it means.
    driveRelative,    // "C:Dst"
    tooLong,          // 259 characters: no room for the backslash
};

// Windows error values written out as numbers, so this header needs no Windows header for them.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
// A taken name: the platform's copy reports ERROR_FILE_EXISTS, its move
// ERROR_ALREADY_EXISTS.
inline constexpr std::uint32_t kErrorFileExists = 80;
inline constexpr std::uint32_t kErrorAlreadyExists = 183;

// The table fills this with designated initializers, which must follow the order of the members.
// Moving a member can therefore stop rows from compiling.
struct RunCase {
    const char* what;
    bool copy = false;
    DirectoryText source = DirectoryText::asMade;
    DirectoryText target = DirectoryText::asMade;
    Names sourceFiles = {L"a.txt", L"b.txt", L"c.txt"};  // each holds ContentOf(name)
    Names targetFiles;                                   // each holds "keep"
    Names sourceFolders;  // folders that took planned files' names, each holding inner.txt
    // Old name, then new name. The order counts: failedPair is an index into this list, and a row
    // without `steps` expects one step per pair in this order.
    Pairs plan = {{L"a.txt", L"n01.txt"}, {L"b.txt", L"n02.txt"}, {L"c.txt", L"n03.txt"}};
    // When set, the first pair's old name (and its file) or new name gets
    // the length that makes its whole path this long.
    std::size_t oldPathLength = 0;
    // Zero leaves the plan as written. The length counts folder, backslash and name without a
    // terminating null: 259 is the longest the rows expect to pass, 260 the first they expect to
    // be refused. Either length needs a plan with at least one pair.
    std::size_t newPathLength = 0;
    // Zero means the observer never asks to stop.
    std::size_t stopAfter = 0;  // the observer asks to stop once this many steps are done
    int abortCopy = -1;         // the observer aborts the copy of this step at its first progress
    // The steps' old names in order, when they are not the plan's; a name
    // "~" stands for a temporary name.
    Names steps;

    // Fake only.
    bool sourceWritable = true;
    bool targetWritable = true;
    int failingTransfer = 0;  // the n-th move or copy fails
    int probes = -1;          // probe files created, when it matters

    RunResult result = RunResult::completed;
    // Pairs and steps differ once a temporary name is used: a cycle of two has 2 pairs done after
    // 3 steps.
    std::size_t done = 0;  // pairs; with `steps` given, the run takes all of them
    bool sourceDirectory = false;  // with directoryNotWritable
    // With -1 both paths in the report must be empty. Refused rows set it too, to the first pair
    // in conflict.
    int failedPair = -1;           // with fileFailed: the pair the report names
    std::uint32_t error = 0;
    // Counts the pairs in conflict, not the distinct names: three pairs with one common new name
    // give 3.
    std::size_t conflicts = 0;  // with refused
    ConflictKind conflict = ConflictKind::none;
};

// Where a table runs: two folders on some file system.
class RunBench {
public:
    // Must reach the same files as the other methods, because RunOne stages and checks through the
    // bench but runs the plan through this.
    virtual FileSystem& Fs() = 0;
    // The folder without a trailing backslash.
    virtual std::wstring Path(Folder folder) const = 0;
    // Not called for the target when the row wants it missing, so Path has to work without it.
    virtual void MakeFolder(Folder folder) = 0;
    virtual void MakeFolderIn(Folder folder, const std::wstring& name) = 0;
    // The name may contain a backslash: RunOne passes a folder made by MakeFolderIn followed by
    // inner.txt.
    virtual void WriteFile(Folder folder, const std::wstring& name, const std::string& content) = 0;
    // Every file in the folder, sorted.
    virtual Names FileNames(Folder folder) = 0;
    virtual std::string ReadFile(Folder folder, const std::wstring& name) = 0;
    // Called after the folders are filled, before the run.
    virtual void Prepare(const RunCase& /*c*/) {}
    // Called last, after the shared checks, for what only one kind of bench can see.
    virtual void CheckAfter(const RunCase& /*c*/) {}

protected:
    // Protected and not virtual: a bench cannot be deleted through this base, so it is held as its
    // own type.
    ~RunBench() = default;
};

inline std::wstring Folded(std::wstring text) {
    for (wchar_t& c : text) c = FoldAscii(c);
    return text;
}

// Changes a to z only, so digits, backslashes and letters outside ASCII stay as they are: C:\Src
// becomes C:\SRC, which Windows takes as the same folder.
inline std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

// What a source file holds: its name, so a new file shows where it came from.
inline std::string ContentOf(const std::wstring& name) {
    // One byte per character, with a question mark for anything outside ASCII. Names that differ
    // only in such characters get equal contents, so rows with Greek names also differ in an ASCII
    // letter: x and y.
    std::string content = "old ";
    for (const wchar_t c : name) content += static_cast<char>(c < 0x80 ? c : '?');
    return content;
}

// A name of x characters that brings folder, backslash and name to pathLength. For C:\Src, 6
// characters, and 259 that is 252, since 6 + 1 + 252 = 259. The folder must be shorter than
// pathLength - 1, as the subtraction is unsigned, and long enough to keep the name within the 255
// characters a file name may have.
inline std::wstring NameForPath(const std::wstring& folder, std::size_t pathLength) {
    return std::wstring(pathLength - folder.size() - 1, L'x');
}

// Records the observer's calls, asks to stop after `stopAfter` pairs and
// aborts the copy of pair `abortCopy`.
class RecordingObserver final : public RunObserver, private CopyProgress {
public:
    RecordingObserver(std::size_t stopAfter, int abortCopy) : stopAfter_(stopAfter), abortCopy_(abortCopy) {}
    void OnStep(std::size_t step, std::size_t /*pair*/, const PlannedPair& names) override {
        events.push_back(L"step " + std::to_wstring(step) + L" " + names.oldName);
    }
    void OnDone(std::size_t step, std::size_t /*pair*/, bool /*pairDone*/) override {
        events.push_back(L"done " + std::to_wstring(step));
        // Counts every finished step, moves to and from a temporary name included, so it can run
        // ahead of the number of finished pairs.
        ++done_;
    }
    // The test for zero is needed because done_ starts at zero too; without it a row that wants no
    // stop would ask for one before any step was done.
    bool ShouldStop() override { return stopAfter_ != 0 && done_ == stopAfter_; }
    // A null result means no progress is wanted for this step. With abortCopy at -1 no real index
    // matches, and the observer hands itself out only for the one copy it is to abort.
    CopyProgress* CopyProgressFor(std::size_t index) override {
        return static_cast<int>(index) == abortCopy_ ? this : nullptr;
    }

    Names events;

private:
    // False tells the copy to give up, so the chosen copy ends at its first report, whatever the
    // amounts are.
    bool OnCopied(std::uint64_t, std::uint64_t) override { return false; }

    std::size_t stopAfter_;
    int abortCopy_;
    std::size_t done_ = 0;
};

inline std::wstring DirectoryFor(DirectoryText form, RunBench& bench, Folder folder) {
    const std::wstring made = bench.Path(folder);
    switch (form) {
        case DirectoryText::asMade:
        // The same text as for a folder that exists; the difference is that RunOne does not create
        // this one.
        case DirectoryText::missing:
            return made;
        case DirectoryText::sourceUpper:
            // Uses the source path whatever `folder` says, which is how a target written this way
            // puts the run in place.
            return Upper(bench.Path(Folder::source)) + L"\\";
        case DirectoryText::sourceRespelled: {
            const std::wstring source = bench.Path(Folder::source);
            return bench.Path(Folder::target) + L"\\..\\" + source.substr(source.rfind(L'\\') + 1) + L"\\.\\";
        }
        case DirectoryText::empty:
            return L"";
        case DirectoryText::driveRelative:
            return L"C:Dst";
        case DirectoryText::tooLong:
            // Pads with one more folder name: C:\Src has 6 characters, so 6 + 1 + 252 makes 259,
            // and a closing backslash would make 260. No such folder is created.
            return made + L"\\" + std::wstring(259 - made.size() - 1, L'l');
    }
    return made;
}

// Looks at the two ends only, because the part between them may vary, as in ~tlx1.tmp.
inline bool IsTemporary(const std::wstring& name) { return name.starts_with(L"~tlx") && name.ends_with(L".tmp"); }

// Needs a fresh bench: the closing checks compare complete folder listings, so a file from an
// earlier case would fail them. The checks do not stop at the first mismatch, so a failing row
// shows all that went wrong.
inline void RunOne(const RunCase& c, RunBench& bench) {
    bench.MakeFolder(Folder::source);
    if (c.target != DirectoryText::missing) bench.MakeFolder(Folder::target);

    // Working copies, because the path lengths below replace names while the row itself is shared
    // and constant.
    Pairs pairs = c.plan;
    Names sourceFiles = c.sourceFiles;
    if (c.oldPathLength != 0) {
        const std::wstring longName = NameForPath(bench.Path(Folder::source), c.oldPathLength);
        // The staged file takes the long name along with the plan, so the row tests the length and
        // not a missing source. This has to come before the pair is changed, since it searches for
        // the old name.
        std::replace(sourceFiles.begin(), sourceFiles.end(), pairs[0].first, longName);
        pairs[0].first = longName;
    }
    const bool inPlace = c.target == DirectoryText::sourceUpper || c.target == DirectoryText::sourceRespelled;
    // The folder where new names end up. It also sets the base from which the length of a new path
    // is measured.
    const Folder into = inPlace ? Folder::source : Folder::target;
    if (c.newPathLength != 0) pairs[0].second = NameForPath(bench.Path(into), c.newPathLength);

    for (const std::wstring& name : sourceFiles) bench.WriteFile(Folder::source, name, ContentOf(name));
    for (const std::wstring& name : c.targetFiles) bench.WriteFile(Folder::target, name, "keep");
    for (const std::wstring& name : c.sourceFolders) {
        bench.MakeFolderIn(Folder::source, name);
        bench.WriteFile(Folder::source, name + L"\\inner.txt", "inner");
    }
    // Comes after all staging, so a failure or a write protection that a bench sets up here cannot
    // hit the staging itself.
    bench.Prepare(c);

    Plan plan;
    plan.sourceDirectory = DirectoryFor(c.source, bench, Folder::source);
    plan.targetDirectory = DirectoryFor(c.target, bench, Folder::target);
    plan.copyFiles = c.copy;
    for (const auto& [oldName, newName] : pairs) plan.pairs.push_back({oldName, newName});

    RecordingObserver observer(c.stopAfter, c.abortCopy);
    MemoryJournal journal;
    const RunReport report = ExecutePlan(plan, bench.Fs(), observer, journal);

    // With the steps given the run takes every one.
    const std::size_t stepsDone = c.steps.empty() ? c.done : c.steps.size();
    EXPECT_EQ(report.result, c.result);
    EXPECT_EQ(report.done, c.done);
    EXPECT_EQ(report.stepsDone, stepsDone);
    // Checks the marks per pair against the plain count, which the report keeps separately.
    EXPECT_EQ(static_cast<std::size_t>(std::count(report.pairsDone.begin(), report.pairsDone.end(), true)), c.done);
    EXPECT_EQ(report.copying, c.copy);
    EXPECT_EQ(report.error, c.error);
    EXPECT_EQ(report.conflicts, c.conflicts);
    EXPECT_EQ(report.conflict, c.conflict);
    // Compared for this result alone; other rows leave the expectation at its default.
    if (c.result == RunResult::directoryNotWritable) {
        EXPECT_EQ(report.sourceDirectory, c.sourceDirectory);
    }
    if (c.failedPair >= 0) {
        // Taken from the working copy, not from the row, so that a name lengthened above is
        // expected in its long form.
        const auto& [oldName, newName] = pairs[static_cast<std::size_t>(c.failedPair)];
        // The directories as the plan spells them; in place both are the source's.
        EXPECT_EQ(report.oldPath, DirectoryPrefix(plan.sourceDirectory) + oldName);
        EXPECT_EQ(report.newPath, DirectoryPrefix(inPlace ? plan.sourceDirectory : plan.targetDirectory) + newName);
    } else {
        EXPECT_EQ(report.oldPath, L"");
        EXPECT_EQ(report.newPath, L"");
    }

    // Every done step was stepped and finished in order; a step that the
    // platform refused was stepped only.
    Names stepNames = c.steps;
    // Without explicit steps the run is expected to follow the plan, one step per pair. A row that
    // reorders, skips or parks a file has to list its steps.
    if (stepNames.empty())
        for (const auto& pair : pairs) stepNames.push_back(pair.first);
    Names events;
    for (std::size_t i = 0; i < stepsDone; ++i) {
        events.push_back(L"step " + std::to_wstring(i) + L" " + stepNames[i]);
        events.push_back(L"done " + std::to_wstring(i));
    }
    // A last step that began but did not finish: the platform reported an error, or the copy was
    // aborted. Aborting copy 1 after one finished pair gives step 0, done 0, step 1. A failed file
    // with error 0 is expected to leave no such event.
    if ((c.result == RunResult::fileFailed && c.error != 0) || (c.copy && c.abortCopy >= 0)) {
        events.push_back(L"step " + std::to_wstring(stepsDone) + L" " + stepNames[stepsDone]);
    }
    for (std::wstring& event : observer.events) {
        // The name starts after the last space, so names in the table must contain none. In a done
        // event this part is the step number, which is never taken for a temporary name.
        const std::size_t name = event.rfind(L' ') + 1;
        // Turns "step 2 ~tlx1.tmp" into "step 2 ~", the form in which the rows write it.
        if (IsTemporary(event.substr(name))) event.replace(name, std::wstring::npos, L"~");
    }
    EXPECT_EQ(observer.events, events);

    // The journal holds every step before the first ran and each done one;
    // a refused plan writes none.
    Journal written;
    // Refused plans and unusable directories end before the first step, so the journal must have
    // stayed empty.
    const bool started = c.result == RunResult::completed || c.result == RunResult::fileFailed || c.result == RunResult::stopped;
    if (!started) {
        EXPECT_EQ(journal.text, "");
    } else {
        EXPECT_EQ(ParseJournal(journal.text, written), JournalDamage::none);
        // Compared with all the steps of the run, not with those taken: a stop after two of three
        // moves leaves 3 steps, 2 of them done, and no completion mark.
        EXPECT_EQ(written.steps.size(), report.steps);
        EXPECT_EQ(written.done.size(), stepsDone);
        EXPECT_EQ(written.complete, c.result == RunResult::completed);
        EXPECT_EQ(written.copyFiles, c.copy);
    }

    // With the steps given the run ends with every pair done; else the
    // pairs [0, done) moved or copied. Nothing else changed.
    const std::size_t pairsDone = c.steps.empty() ? c.done : pairs.size();
    if (c.result == RunResult::completed) {
        // Unchanged pairs have an entry as well, which stays false, as the count of marks above
        // requires.
        EXPECT_EQ(report.pairsDone.size(), pairs.size());
    }
    Names sourceAfter = sourceFiles;
    Names targetAfter = c.targetFiles;
    // All old names go before any new name is added. For a swap, adding b.txt for the first pair
    // and then erasing b.txt for the second would lose a file from the expected list. A copy keeps
    // its sources, so nothing is erased.
    if (!c.copy)
        for (std::size_t i = 0; i < pairsDone; ++i) std::erase(sourceAfter, pairs[i].first);
    for (std::size_t i = 0; i < pairsDone; ++i) (inPlace ? sourceAfter : targetAfter).push_back(pairs[i].second);
    std::sort(sourceAfter.begin(), sourceAfter.end());
    std::sort(targetAfter.begin(), targetAfter.end());
    // Comparing whole listings also catches a temporary file left behind or a file that should not
    // have been created.
    EXPECT_EQ(bench.FileNames(Folder::source), sourceAfter);
    // A missing target has no listing to compare, and in place the new names were added to the
    // source list.
    if (c.target != DirectoryText::missing && !inPlace) {
        EXPECT_EQ(bench.FileNames(Folder::target), targetAfter);
    }
    for (std::size_t i = 0; i < pairsDone; ++i) {
        // The content names the file it came from, so this shows that each file got its own new
        // name and not that of another pair.
        EXPECT_EQ(bench.ReadFile(into, pairs[i].second), ContentOf(pairs[i].first));
    }
    // Files that were in the target beforehand must survive every outcome, a refusal over their
    // names included.
    for (const std::wstring& name : c.targetFiles) EXPECT_EQ(bench.ReadFile(Folder::target, name), "keep");
    for (const std::wstring& name : c.sourceFolders) EXPECT_EQ(bench.ReadFile(Folder::source, name + L"\\inner.txt"), "inner");
    bench.CheckAfter(c);
}

// The order in `steps` shows how names are freed. Shift by one runs c to d, b to c, a to b, so
// each name is free before it is needed. In a cycle no name is free, so one file is parked: the
// cycle of three runs x to y, a to a temporary name, c to a, b to c, and last the temporary name
// to b. A change of letter case alone also parks its file, in two steps.
inline const std::vector<RunCase>& SharedCases() {
    static const std::vector<RunCase> cases = {
        {.what = "move into an empty target", .done = 3},
        {.what = "copy into an empty target", .copy = true, .done = 3},
        {.what = "in place, directory written in another case", .target = DirectoryText::sourceUpper, .done = 3},
        {.what = "copy in place", .copy = true, .target = DirectoryText::sourceUpper, .done = 3},
        {.what = "existing target name refuses the move",
         .targetFiles = {L"n02.txt"},
         .result = RunResult::refused,
         .failedPair = 1,
         .conflicts = 1,
         .conflict = ConflictKind::targetExists},
        {.what = "existing target name refuses the copy",
         .copy = true,
         .targetFiles = {L"N02.TXT"},
         .result = RunResult::refused,
         .failedPair = 1,
         .conflicts = 1,
         .conflict = ConflictKind::targetExists},
        {.what = "in place, new name still held by a later file: the holder goes first",
         .target = DirectoryText::sourceUpper,
         .plan = {{L"a.txt", L"z.txt"}, {L"b.txt", L"c.txt"}, {L"c.txt", L"y.txt"}},
         .steps = {L"a.txt", L"c.txt", L"b.txt"},
         .done = 3},
        {.what = "in place, shift by one",
         .target = DirectoryText::sourceUpper,
         .plan = {{L"a.txt", L"b.txt"}, {L"b.txt", L"c.txt"}, {L"c.txt", L"d.txt"}},
         .steps = {L"c.txt", L"b.txt", L"a.txt"},
         .done = 3},
        {.what = "in place, the folder spelled another way: shift by one",
         .target = DirectoryText::sourceRespelled,
         .plan = {{L"a.txt", L"b.txt"}, {L"b.txt", L"c.txt"}, {L"c.txt", L"d.txt"}},
         .steps = {L"c.txt", L"b.txt", L"a.txt"},
         .done = 3},
        {.what = "in place, a cycle of two",
         .target = DirectoryText::sourceUpper,
         .sourceFiles = {L"a.txt", L"b.txt"},
         .plan = {{L"a.txt", L"b.txt"}, {L"b.txt", L"a.txt"}},
         .steps = {L"a.txt", L"b.txt", L"~"},
         .done = 2},
        {.what = "in place, a cycle of three beside a chain",
         .target = DirectoryText::sourceUpper,
         .sourceFiles = {L"a.txt", L"b.txt", L"c.txt", L"x.txt"},
         .plan = {{L"a.txt", L"b.txt"}, {L"b.txt", L"c.txt"}, {L"c.txt", L"a.txt"}, {L"x.txt", L"y.txt"}},
         .steps = {L"x.txt", L"a.txt", L"c.txt", L"b.txt", L"~"},
         .done = 4},
        {.what = "in place, letter case alone goes through a temporary name",
         .target = DirectoryText::sourceUpper,
         .sourceFiles = {L"a.txt"},
         .plan = {{L"a.txt", L"A.TXT"}},
         .steps = {L"a.txt", L"~"},
         .done = 1},
        {.what = "in place, an unchanged name needs no step",
         .target = DirectoryText::sourceUpper,
         .plan = {{L"a.txt", L"a.txt"}, {L"b.txt", L"n.txt"}},
         .steps = {L"b.txt"},
         .done = 1},
        {.what = "copy in place onto a name of the plan",
         .copy = true,
         .target = DirectoryText::sourceUpper,
         .plan = {{L"a.txt", L"b.txt"}, {L"b.txt", L"n.txt"}},
         .result = RunResult::refused,
         .failedPair = 0,
         .conflicts = 1,
         .conflict = ConflictKind::targetExists},
        {.what = "equal new names from step 0",
         .plan = {{L"a.txt", L"n1.txt"}, {L"b.txt", L"n1.txt"}, {L"c.txt", L"n1.txt"}},
         .result = RunResult::refused,
         .failedPair = 0,
         .conflicts = 3,
         .conflict = ConflictKind::duplicateName},
        {.what = "new names equal but for letter case",
         .plan = {{L"a.txt", L"datei0122.txt"}, {L"b.txt", L"n.txt"}, {L"c.txt", L"Datei0122.TXT"}},
         .result = RunResult::refused,
         .failedPair = 0,
         .conflicts = 2,
         .conflict = ConflictKind::duplicateName},
        {.what = "new names equal but for the case of a Greek letter",
         .sourceFiles = {L"x.\u03A3", L"y.\u03C3"},
         .plan = {{L"x.\u03A3", L"Datei0122.\u03A3"}, {L"y.\u03C3", L"Datei0122.\u03C3"}},
         .result = RunResult::refused,
         .failedPair = 0,
         .conflicts = 2,
         .conflict = ConflictKind::duplicateName},
        {.what = "a target name taken under a Cyrillic capital",
         .sourceFiles = {L"a.\u0436"},
         .targetFiles = {L"Datei0122.\u0416"},
         .plan = {{L"a.\u0436", L"Datei0122.\u0436"}},
         .result = RunResult::refused,
         .failedPair = 0,
         .conflicts = 1,
         .conflict = ConflictKind::targetExists},
        {.what = "in place, the case of a Greek letter alone goes through a temporary name",
         .target = DirectoryText::sourceUpper,
         .sourceFiles = {L"x.\u03C3"},
         .plan = {{L"x.\u03C3", L"x.\u03A3"}},
         .steps = {L"x.\u03C3", L"~"},
         .done = 1},
        {.what = "reserved device name with an extension",
         .plan = {{L"a.txt", L"n.txt"}, {L"b.txt", L"COM1.txt"}},
         .result = RunResult::refused,
         .failedPair = 1,
         .conflicts = 1,
         .conflict = ConflictKind::reservedName},
        {.what = "source file vanished after planning",
         .sourceFiles = {L"a.txt", L"c.txt"},
         .result = RunResult::refused,
         .failedPair = 1,
         .conflicts = 1,
         .conflict = ConflictKind::sourceMissing},
        {.what = "a folder took a planned file's name",
         .sourceFiles = {L"a.txt", L"c.txt"},
         .sourceFolders = {L"b.txt"},
         .result = RunResult::refused,
         .failedPair = 1,
         .conflicts = 1,
         .conflict = ConflictKind::sourceFolder},
        {.what = "in place, a folder took a planned file's name",
         .target = DirectoryText::sourceUpper,
         .sourceFiles = {L"a.txt", L"c.txt"},
         .sourceFolders = {L"b.txt"},
         .result = RunResult::refused,
         .failedPair = 1,
         .conflicts = 1,
         .conflict = ConflictKind::sourceFolder},
        {.what = "observer stops after two pairs", .stopAfter = 2, .result = RunResult::stopped, .done = 2},
        {.what = "moves ask for no copy progress", .abortCopy = 1, .done = 3},
        {.what = "empty plan", .plan = {}},

        {.what = "target that cannot be written",
         .target = DirectoryText::missing,
         .result = RunResult::directoryNotWritable},
        {.what = "empty source text",
         .source = DirectoryText::empty,
         .result = RunResult::directoryNotWritable,
         .sourceDirectory = true},
        {.what = "empty target text", .target = DirectoryText::empty, .result = RunResult::directoryNotWritable},
        {.what = "drive-relative target", .target = DirectoryText::driveRelative, .result = RunResult::directoryNotWritable},
        {.what = "source text without room for its backslash",
         .source = DirectoryText::tooLong,
         .result = RunResult::directoryNotWritable,
         .sourceDirectory = true},
        {.what = "target text without room for its backslash",
         .target = DirectoryText::tooLong,
         .result = RunResult::directoryNotWritable},

        {.what = "source path of 259 characters", .oldPathLength = 259, .done = 3},
        {.what = "source path of 260 characters",
         .oldPathLength = 260,
         .result = RunResult::refused,
         .failedPair = 0,
         .conflicts = 1,
         .conflict = ConflictKind::pathTooLong},
        {.what = "target path of 259 characters", .newPathLength = 259, .done = 3},
        {.what = "target path of 260 characters",
         .newPathLength = 260,
         .result = RunResult::refused,
         .failedPair = 0,
         .conflicts = 1,
         .conflict = ConflictKind::pathTooLong},
        {.what = "copied to a path of 259 characters", .copy = true, .newPathLength = 259, .done = 3},
        {.what = "in place, new path of 260 characters",
         .target = DirectoryText::sourceUpper,
         .newPathLength = 260,
         .result = RunResult::refused,
         .failedPair = 0,
         .conflicts = 1,
         .conflict = ConflictKind::pathTooLong},
        {.what = "refused pair late in the plan touches nothing",
         .plan = {{L"a.txt", L"n01.txt"}, {L"b.txt", L"n02.txt"}, {L"c.txt", L"..\\c.txt"}},
         .result = RunResult::refused,
         .failedPair = 2,
         .conflicts = 1,
         .conflict = ConflictKind::invalidName},
        {.what = "blank old name would move the source folder",
         .plan = {{L"a.txt", L"n01.txt"}, {L"", L"n02.txt"}},
         .result = RunResult::refused,
         .failedPair = 1,
         .conflicts = 1,
         .conflict = ConflictKind::invalidName},
        {.what = "blank new name",
         .plan = {{L"a.txt", L""}},
         .result = RunResult::refused,
         .failedPair = 0,
         .conflicts = 1,
         .conflict = ConflictKind::invalidName},
    };
    // The table is built once on the first call and lasts until the program ends, so callers may
    // keep references to its rows.
    return cases;
}

}  // namespace runtable
