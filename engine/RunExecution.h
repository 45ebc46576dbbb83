#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Journal.h"
#include "engine/Plan.h"
#include "engine/Preflight.h"
#include "fs/FileSystem.h"

enum class RunResult {
    completed,             // every pair was moved or copied
    directoryNotWritable,  // a directory check failed; nothing was touched
    fileFailed,            // the step oldPath -> newPath failed or was refused; the run stopped there
    stopped,               // the observer asked to stop; the pairs in `pairsDone` are done
    refused,               // the preflight found conflicts (or no temporary name fits); nothing was touched
    journalFailed,         // the journal could not be written: before the first step (nothing was touched,
                           // stepsDone is 0), or after a step, and the run stopped there
};

struct RunReport {
    RunResult result = RunResult::completed;
    bool sourceDirectory = false;  // the directory that failed its check: source (3403) or target (3404)
    bool copying = false;
    bool removing = false;         // an undo of copies
    std::size_t done = 0;          // pairs of the plan the run moved or copied to their new names
    std::vector<bool> pairsDone;   // by pair of the plan once the run has started: which `done` counts
    std::size_t steps = 0;         // the steps of the run's order; with a plan in order, one per pair
    std::size_t stepsDone = 0;     // the steps the run took, those that took files back included
    std::size_t takenBack = 0;     // files a stop or failure took back to their old names (see ExecutePlan)
    std::wstring oldPath;          // the failed step or first conflict, directories as the plan gives them
    std::wstring newPath;
    std::uint32_t error = 0;       // the platform's error code; 0 when nothing was tried
    std::size_t conflicts = 0;     // with refused: pairs with a conflict, the first of kind `conflict`
    ConflictKind conflict = ConflictKind::none;
};

// Told of every step of a run, on the thread that runs it. A step serves
// one pair of the plan: in place a pair may take two (through a temporary
// name), the steps need not follow the plan's order, and a run that ends
// with a file parked takes steps back.
class RunObserver {
public:
    // Once the run has its steps, before the first.
    virtual void OnStart(std::size_t /*steps*/) {}
    // `step` counts steps; `names` are the step's own two names.
    virtual void OnStep(std::size_t /*step*/, std::size_t /*pair*/, const PlannedPair& /*names*/) {}
    // The step is done; `pairDone` when it left its pair's file under the
    // pair's new name (a step to a temporary name or back does not).
    virtual void OnDone(std::size_t /*step*/, std::size_t /*pair*/, bool /*pairDone*/) {}
    // Asked before each step of the plan: true ends the run there.
    virtual bool ShouldStop() { return false; }
    // Where the copy of step `step` reports its progress, if anywhere. A
    // copy aborted through it ends the run as stopped, that pair not done.
    virtual CopyProgress* CopyProgressFor(std::size_t /*step*/) { return nullptr; }

protected:
    ~RunObserver() = default;
};

// Moves or copies every pair of the plan into the target directory under
// its new name, never replacing a file, and stops at the first failure.
// An empty or drive-relative directory text fails its check; a plan whose
// preflight finds a conflict is refused as a whole. Otherwise the steps of
// OrderRun go to the journal before the first file is touched, each one is
// recorded once done, and the journal is completed at the end. A run that
// stops or fails inside a cycle, with a file parked under a temporary
// name, first takes the cycle's steps back (journalled), so that every
// file is under its old or its new name. A journal that cannot be written
// ends the run at once: no file is touched without its record.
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
    std::wstring_view conflicts = {};      // %s: how many, %s: the first conflict
    std::wstring_view conflictsOne = {};   // the same for one conflict
    std::wstring_view conflictNames[kConflictKinds] = {};  // by ConflictKind, after the pair's two names
    std::wstring_view journalFailed = {};   // the whole message, for a run that did not start
    std::wstring_view journalStopped = {};  // %s the journal's folder, %s pairs done, %s of how many
    std::wstring_view journalFolder = {};
    std::wstring_view undoHint = {};        // a line added after a failure once pairs are done
    std::wstring (*count)(std::size_t) = nullptr;  // a count as the user's language writes it; digits when null
    std::wstring_view errorRemoving = {};  // an undo's copy that could not be removed
};

// The message box text for a report; empty for a completed run. The
// platform's reason, where there is one, follows on a line of its own.
std::wstring FormatRunMessage(const RunReport& report, const RunTexts& texts, std::wstring_view reason = {});
