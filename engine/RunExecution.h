#pragma once
#include <string_view>

#include "app/AppState.h"
#include "fs/FileSystem.h"

enum class RunResult {
    completed,            // every entry was moved or copied
    directoryNotWritable, // a directory check failed; nothing was touched
    fileFailed,           // the pair oldPath -> newPath failed; the run stopped there
};

struct RunOutcome {
    RunResult result = RunResult::completed;
    bool sourceDirectory = false;  // the directory that failed its check: source (3403) or target (3404)
    bool copying = false;
    PathText oldPath;
    PathText newPath;
};

// Moves or copies every entry of the working list into the target
// directory under its new name, in list order, never replacing a file; the
// working list is empty afterwards.
RunOutcome ApplyNewNames(AppState& state, FileSystem& fs);

// Strings 3402 to 3407 in the user's language.
struct RunTexts {
    std::wstring_view directoryWarning;  // 3402, with one %s
    std::wstring_view sourceDirectory;   // 3403
    std::wstring_view targetDirectory;   // 3404
    std::wstring_view errorMoving;       // 3405
    std::wstring_view errorCopying;      // 3406
    std::wstring_view to;                // 3407
};

inline constexpr std::size_t kRunMessageCapacity = 3 * kPathCapacity;

// The message box text for an outcome; empty for a completed run.
void FormatRunMessage(const RunOutcome& outcome, const RunTexts& texts, FixedText<kRunMessageCapacity>& out);
