#pragma once
// What the run history dialog shows and checks: each record summed up from
// its first and last bytes alone, the state of each run, the pairs of a
// record, the check before a run is undone, and its log as a table.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Journal.h"
#include "engine/Plan.h"
#include "engine/RunHistory.h"
#include "fs/FileSystem.h"
#include "fs/FileTime.h"

// How many bytes of a record's start a summary needs: up to and including
// its "steps" line; npos when `head` does not hold all of it yet.
std::size_t RecordHeaderEnd(std::string_view head);

// How far a record got, by its last lines.
enum class RecordEnd { open, ended, complete };

// A record as the list shows it, read without its steps.
struct RecordSummary {
    std::wstring id;
    bool damaged = false;
    std::wstring undoes;
    bool copyFiles = false;
    bool removeCopies = false;
    std::wstring sourceDirectory;
    std::wstring targetDirectory;
    std::size_t planned = 0;  // steps
    std::size_t done = 0;
    // The files its plan renames and those it did. Where steps went through
    // temporary names or took files back, only the whole record tells
    // (`filesCounted` false until CountFilesOf has read it).
    std::size_t files = 0;
    std::size_t filesDone = 0;
    bool filesCounted = true;
    RecordEnd end = RecordEnd::open;
    FileTime lastWrite;  // when the record was last written
};

// `head` holds the record's start through its "steps" line, `tail` its last
// bytes; `tailAt` is where the tail starts in the record (0: the tail is the
// whole record). The head is read as strictly as a whole journal is.
RecordSummary SummarizeRecord(std::string_view head, std::string_view tail, std::size_t tailAt);
// The files of the summary counted from its whole record.
void CountFilesOf(RecordSummary& summary, const Journal& whole);

enum class RecordKind { moved, copied, undo, damaged };
// An undo's own line says completed, stopped or cut short; a run's says
// undone once an undo of it completed, partly undone once one began.
enum class RunState { completed, stopped, cutShort, undone, partlyUndone, damaged };

struct HistoryLine {
    RecordKind kind = RecordKind::damaged;
    RunState state = RunState::damaged;
};

// One line per summary, newest first as given.
std::vector<HistoryLine> HistoryLines(const std::vector<RecordSummary>& newestFirst);

// Whether Undo last run finds a run to undo (FindRunToUndo), told from the
// summaries of the records, newest first, read only as far as it takes.
bool HasRunToUndo(const std::vector<std::wstring>& newestFirst,
                  const std::function<RecordSummary(const std::wstring& id)>& summarize);

// The pairs a record renamed, old name to new, a temporary name in between
// left out, with whether each was done.
struct RecordPair {
    std::wstring oldName;
    std::wstring newName;
    bool done = false;
};
std::vector<RecordPair> PairsOf(const Journal& journal);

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
};

// Whether the run of record `id` can be undone now, and with which undos
// of it so far. Reads the records from the newest down to it; a later run
// out of this run's target is known by its folder's identity.
UndoCheck CheckUndoOf(RunHistory& history, FileSystem& fs, const std::wstring& id);

// The log of a record: a header row, then each pair's old and new full
// path, its state and the time, tab-separated in UTF-8 with a byte-order
// mark and CRLF line ends, which spreadsheets split into columns whatever
// their list separator.
struct LogTexts {
    std::wstring_view columns[4];  // old path, new path, state, time
    std::wstring_view done;
    std::wstring_view notDone;
};
std::string FormatRunLog(const Journal& journal, std::wstring_view time, const LogTexts& texts);

// A time as the log gives it, one form for every locale: 2026-12-21 05:50:59.
std::wstring LogTime(int year, int month, int day, int hour, int minute, int second);
