#pragma once
#include <string_view>

#include "app/AppState.h"
#include "fs/FileSystem.h"

enum class RunResult {
    completed,            // every entry was moved or copied
    directoryNotWritable, // a directory check failed; nothing was touched
    fileFailed,           // the pair oldPath -> newPath failed or was refused; the run stopped there
};

// A directory prefix and a file name of up to 259 characters each, so that
// a path refused for its length can still be shown whole.
inline constexpr std::size_t kRunPathCapacity = 2 * kPathCapacity;

struct RunOutcome {
    RunResult result = RunResult::completed;
    bool sourceDirectory = false;  // the directory that failed its check: source (3403) or target (3404)
    bool copying = false;
    FixedText<kRunPathCapacity> oldPath;
    FixedText<kRunPathCapacity> newPath;
};

// Moves or copies every entry of the working list into the target
// directory under its new name, in list order, never replacing a file; the
// working list is empty afterwards. An empty or drive-relative directory
// text fails its check, and an entry without a plain name or whose path
// does not fit is refused before any file is touched.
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

// Room for both paths and the texts around them.
inline constexpr std::size_t kRunMessageCapacity = 2 * kRunPathCapacity + kPathCapacity;

// The message box text for an outcome; empty for a completed run.
void FormatRunMessage(const RunOutcome& outcome, const RunTexts& texts, FixedText<kRunMessageCapacity>& out);
