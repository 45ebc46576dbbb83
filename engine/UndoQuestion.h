#pragma once
// The question an undo asks before it touches a file: which run it takes
// back, how many files that run moved or copied, and how many of them it
// leaves alone and why. The decision itself (BuildUndoPlan, then
// ExecuteUndo) needs no question; a caller that asks shows this text.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Journal.h"
#include "engine/Undo.h"

struct UndoQuestionTexts {
    // %s the run's time, %s how many files, %s its source, %s its target.
    std::wstring_view moved;
    std::wstring_view movedOne;
    std::wstring_view copied;
    std::wstring_view copiedOne;
    std::wstring_view leaves;       // %s of them left alone; a line of its own
    std::wstring_view gone;         // each %s of them, on a line below it
    std::wstring_view changed;
    std::wstring_view nameTaken;
    std::wstring_view alreadyBack;  // %s an earlier undo restored; a line of its own
    std::wstring (*count)(std::size_t) = nullptr;  // as the user's language writes it; digits when null
};

// `run` is the record of the run the undo takes back, `when` its time as
// the user reads it.
std::wstring FormatUndoQuestion(const UndoQuestionTexts& texts, const Journal& run, const UndoPlan& undo, std::wstring_view when);
