#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Plan.h"
#include "fs/FileSystem.h"

enum class RunResult {
    completed,             // every pair was moved or copied
    directoryNotWritable,  // a directory check failed; nothing was touched
    fileFailed,            // the pair oldPath -> newPath failed or was refused; the run stopped there
    stopped,               // the observer asked to stop; the pairs before `done` are done
};

struct RunReport {
    RunResult result = RunResult::completed;
    bool sourceDirectory = false;  // the directory that failed its check: source (3403) or target (3404)
    bool copying = false;
    std::size_t done = 0;          // the pairs [0, done) of the plan were moved or copied
    std::wstring oldPath;          // the failed pair, directories folded as the messages show them
    std::wstring newPath;
    std::uint32_t error = 0;       // the platform's error code; 0 when the pair was refused before any file was touched
};

// Told of every step of a run, on the thread that runs it.
class RunObserver {
public:
    virtual void OnStep(std::size_t /*index*/, const PlannedPair& /*pair*/) {}
    virtual void OnDone(std::size_t /*index*/) {}
    // Asked before each pair: true ends the run there.
    virtual bool ShouldStop() { return false; }
    // Where the copy of pair `index` reports its progress, if anywhere. A
    // copy aborted through it ends the run as stopped, that pair not done.
    virtual CopyProgress* CopyProgressFor(std::size_t /*index*/) { return nullptr; }

protected:
    ~RunObserver() = default;
};

// Moves or copies every pair of the plan into the target directory under
// its new name, in plan order, never replacing a file, and stops at the
// first failure. An empty or drive-relative directory text fails its
// check, and a pair without a plain name or whose path does not fit is
// refused before any file is touched.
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
};

// The message box text for a report; empty for a completed run. The
// platform's reason, where there is one, follows on a line of its own.
std::wstring FormatRunMessage(const RunReport& report, const RunTexts& texts, std::wstring_view reason = {});
