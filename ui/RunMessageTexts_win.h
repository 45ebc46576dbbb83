#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "engine/Preflight.h"
#include "engine/RunExecution.h"
#include "engine/Undo.h"

// The texts of a run's messages in the user's language, the preflight's
// conflicts, the journal's failure and the hint at undo included.
struct RunMessageTexts {
    // The text of an unknown date field names `dateField`, or keeps its %s.
    explicit RunMessageTexts(std::wstring_view dateField = {});
    std::wstring strings[6];
    std::wstring conflicts;
    std::wstring conflictsOne;
    std::wstring conflictNames[kConflictKinds];
    std::wstring journalFailed;
    std::wstring journalStopped;
    std::wstring journalFolder;
    std::wstring undoHint;
    std::wstring errorRemoving;
    RunTexts View() const;
};

// What an undo did, once it ran to its end: how many files came back (or
// copies went) and which were left alone.
std::wstring UndoDoneText(const UndoPlan& undo, std::size_t done);
// A run or undo of `plan` stopped by its user: how far it got, and the
// hint at undo where files were renamed.
std::wstring StoppedRunText(const Plan& plan, const RunReport& report, std::wstring_view undoHint);
