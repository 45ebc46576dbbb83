#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Journal.h"
#include "engine/Plan.h"
#include "engine/Preflight.h"
#include "fs/FileSystem.h"

enum class RunResult {
    completed,             // every pair was moved or copied
    directoryNotWritable,  // a directory check failed; nothing was touched
    fileFailed,            // the pair oldPath -> newPath failed or was refused; the run stopped there
    stopped,               // the observer asked to stop; the steps before `done` are done
    refused,               // the preflight found conflicts (or no temporary name fits); nothing was touched
    journalFailed,         // the journal could not be written: before the first step, or after step done - 1
};

struct RunReport {
    RunResult result = RunResult::completed;
    bool sourceDirectory = false;  // the directory that failed its check: source (3403) or target (3404)
    bool copying = false;
    std::size_t done = 0;          // the steps [0, done) of the run were moved or copied
    std::size_t steps = 0;         // the steps of the run; with a plan in order, one per pair
    std::wstring oldPath;          // the failed step or first conflict, directories as the plan gives them
    std::wstring newPath;
    std::uint32_t error = 0;       // the platform's error code; 0 when nothing was tried
    std::size_t conflicts = 0;     // with refused: pairs with a conflict, the first of kind `conflict`
    ConflictKind conflict = ConflictKind::none;
};

// Told of every step of a run, on the thread that runs it.
class RunObserver {
public:
    // Once the run has its steps, before the first.
    virtual void OnStart(std::size_t /*steps*/) {}
    // `index` counts steps; the pair holds the step's two names.
    virtual void OnStep(std::size_t /*index*/, const PlannedPair& /*pair*/) {}
    virtual void OnDone(std::size_t /*index*/) {}
    // Asked before each step: true ends the run there.
    virtual bool ShouldStop() { return false; }
    // Where the copy of pair `index` reports its progress, if anywhere. A
    // copy aborted through it ends the run as stopped, that pair not done.
    virtual CopyProgress* CopyProgressFor(std::size_t /*index*/) { return nullptr; }

protected:
    ~RunObserver() = default;
};

// Moves or copies every pair of the plan into the target directory under
// its new name, never replacing a file, and stops at the first failure.
// An empty or drive-relative directory text fails its check; a plan whose
// preflight finds a conflict is refused as a whole. Otherwise the steps of
// OrderRun go to the journal before the first file is touched, each one is
// recorded once done, and the journal is completed at the end.
RunReport ExecutePlan(const Plan& plan, FileSystem& fs, RunObserver& observer, RunJournal& journal);
// Without a journal.
RunReport ExecutePlan(const Plan& plan, FileSystem& fs, RunObserver& observer);
RunReport ExecutePlan(const Plan& plan, FileSystem& fs);

// Strings 3402 to 3407 in the user's language.
struct RunTexts {
    std::wstring_view directoryWarning;  // 3402, with one %s
    std::wstring_view sourceDirectory;   // 3403
    std::wstring_view targetDirectory;   // 3404
    std::wstring_view errorMoving;       // 3405
    std::wstring_view errorCopying;      // 3406
    std::wstring_view to;                // 3407
    // The texts of a safe run. A refusal without `conflicts` reads as a
    // failure of its first pair.
    std::wstring_view conflicts = {};      // %u: how many, %s: the first conflict
    std::wstring_view conflictNames[7] = {};  // by ConflictKind, after the pair's two names
    std::wstring_view journalFailed = {};  // the whole message
    std::wstring_view undoHint = {};       // a line added after a failure once steps are done
};

// The message box text for a report; empty for a completed run. The
// platform's reason, where there is one, follows on a line of its own.
std::wstring FormatRunMessage(const RunReport& report, const RunTexts& texts, std::wstring_view reason = {});
