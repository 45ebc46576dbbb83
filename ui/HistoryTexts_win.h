#pragma once
// The history as the run history dialog and tlx show it: its records
// summed up, its words and its log in the user's language.
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/HistoryList.h"
#include "engine/Journal.h"
#include "engine/JournalFile_win.h"
#include "engine/RunHistory.h"
#include "fs/FileTime.h"

struct HistoryTexts {
    HistoryTexts();
    const std::wstring& Kind(RecordKind kind) const { return kinds[static_cast<std::size_t>(kind)]; }
    const std::wstring& State(RunState state) const { return states[static_cast<std::size_t>(state)]; }

    std::wstring kinds[4];   // by RecordKind
    std::wstring states[6];  // by RunState
    std::wstring files;      // "%s of %s"
};

// The history of every record's summary, its files counted.
HistoryModel SummarizeRecords(FileHistory& history);

// A file time in the local time zone.
SYSTEMTIME LocalTimeOf(FileTime time);
// The date and time in the user's own short forms, as the run history and
// the question before an undo name a run.
std::wstring LocalTimeText(FileTime time);
// When a record was last written, in local time, as the log gives it.
std::wstring LogTimeOf(FileTime time);
// A record's log as Save log writes it, its columns in the user's language.
std::string FormatLog(const Journal& journal, std::wstring_view time);
