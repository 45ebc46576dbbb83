#pragma once
#include <windows.h>

#include <string>

#include "engine/RunExecution.h"

// The texts of a run's messages in the user's language, the preflight's
// conflicts, the journal's failure and the hint at undo included.
struct RunMessageTexts {
    RunMessageTexts();
    std::wstring strings[6];
    std::wstring conflicts;
    std::wstring conflictNames[kConflictKinds];
    std::wstring journalFailed;
    std::wstring journalStopped;
    std::wstring journalFolder;
    std::wstring undoHint;
    RunTexts View() const;
};

// Shows the message for a run that did not complete, as a warning for a
// directory that cannot be written and as an error otherwise.
void ReportRunFailure(HWND owner, const RunReport& report);

// True when the last run's journal holds completed steps to undo.
bool CanUndoLastRun();
// Turns the last run back and says how many files were restored and which
// were left alone.
void UndoLastRun(HWND owner);
// At start-up: a damaged journal is reported and set aside; a run cut short
// is named and offered for undo (caption `title`).
void OfferRecovery(HWND owner, const std::wstring& title);
