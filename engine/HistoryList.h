#pragma once
// What the run history dialog shows and checks of a record: its pairs, the
// check before its run is undone (as the history model names its undos),
// and its log as a table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Journal.h"
#include "engine/Plan.h"
#include "engine/RunHistory.h"
#include "fs/FileSystem.h"
#include "fs/FileTime.h"

// The pairs a record renamed, old name to new, a temporary name in between
// left out, with whether each was done (`inPlace` as MovesInPlace says).
struct RecordPair {
    std::wstring oldName;
    std::wstring newName;
    bool done = false;
};
std::vector<RecordPair> PairsOf(const Journal& journal, bool inPlace);

enum class UndoRefusal {
    none,
    damaged,        // the record cannot be read
    isUndo,         // an undo is never undone
    alreadyUndone,  // an undo of it completed
    nothingToUndo,  // no step was planned
    laterRun,       // a newer run, not undone, took files from its new names
};

struct UndoCheck {
    UndoRefusal refusal = UndoRefusal::none;
    std::optional<UndoTarget> target;  // with none
    std::wstring laterId;              // with laterRun
    Journal later;
    std::wstring damagedId;            // with damaged: the record that cannot be read
    JournalDamage damage = JournalDamage::none;  // and how
};

// Whether the run of record `id` can be undone now, and with which undos
// of it so far, as the model names them. Reads the run, its undos and the
// newer runs out of its target whole; a later run out of this run's target
// is known by its folder's identity.
UndoCheck CheckUndoOf(RunHistory& history, const HistoryModel& model, FileSystem& fs, const std::wstring& id);

// The log of a record: a header row, then each pair's old and new full
// path, its state and the time, tab-separated in UTF-8 with a byte-order
// mark and CRLF line ends, which spreadsheets split into columns whatever
// their list separator.
struct LogTexts {
    std::wstring_view columns[4];  // old path, new path, state, time
    std::wstring_view done;
    std::wstring_view notDone;
};
std::string FormatRunLog(const Journal& journal, bool inPlace, std::wstring_view time, const LogTexts& texts);

// A time as the log gives it, one form for every locale: 2026-12-21 05:50:59.
std::wstring LogTime(int year, int month, int day, int hour, int minute, int second);
