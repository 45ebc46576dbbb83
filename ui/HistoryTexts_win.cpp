/*
 * Turns stored run records into what the user reads: summaries with their files counted, words for
 * kinds and states, local times and a log. SummarizeRecords and FormatLog both ask MovesInPlace,
 * with the platform's file system, whether a journal's run moves in place. FormatLog takes its
 * time as finished text, which LogTimeOf makes from a file time, so a caller converts the time
 * first.
 */
#include "ui/HistoryTexts_win.h"

#include <iterator>
#include <type_traits>

#include "base/Strings_win.h"
#include "base/UserFormats_win.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"

namespace {

// By RecordKind and RunState.
constexpr UINT kKindIds[] = {IDS_HISTORY_MOVED, IDS_HISTORY_COPIED, IDS_HISTORY_UNDO, IDS_HISTORY_DAMAGED};
constexpr UINT kStateIds[] = {IDS_HISTORY_COMPLETED, IDS_HISTORY_STOPPED,       IDS_HISTORY_CUT_SHORT,
                              IDS_HISTORY_UNDONE,    IDS_HISTORY_PARTLY_UNDONE, IDS_HISTORY_DAMAGED};
// The constructor's loops run to the length of these tables, so a table longer than its array
// would write past it and a shorter one would leave empty texts. Only the lengths are checked: the
// order of the ids must be kept in step with the enums by hand.
static_assert(std::size(kKindIds) == std::extent_v<decltype(HistoryTexts::kinds)>);
static_assert(std::size(kStateIds) == std::extent_v<decltype(HistoryTexts::states)>);

}  // namespace

HistoryTexts::HistoryTexts() : files(LoadStringText(IDS_HISTORY_FILES)) {
    for (std::size_t i = 0; i < std::size(kKindIds); ++i) kinds[i] = LoadStringText(kKindIds[i]);
    for (std::size_t i = 0; i < std::size(kStateIds); ++i) states[i] = LoadStringText(kStateIds[i]);
}

HistoryModel SummarizeRecords(FileHistory& history) {
    std::vector<RecordSummary> records;
    for (const std::wstring& id : history.Ids()) {
        records.push_back(history.Summarize(id));
        // Only a run in place that parked or took back files needs its
        // whole record for the count of its files.
        if (RecordSummary& record = records.back(); !record.damaged && !record.filesCounted) {
            // A record that fails to load whole stays in the list with the count its summary came
            // with.
            if (const StoredRecord stored = history.Load(id); stored.damage == JournalDamage::none)
                CountFilesOf(record, stored.journal, MovesInPlace(stored.journal, PlatformFileSystem()));
        }
    }
    return HistoryModel(std::move(records));
}

SYSTEMTIME LocalTimeOf(FileTime time) {
    const FILETIME utc{time.low, time.high};
    SYSTEMTIME system{};
    SYSTEMTIME local{};
    FileTimeToSystemTime(&utc, &system);
    // When the zone conversion fails the time is given in UTC rather than as all zeros.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &system, &local)) local = system;
    return local;
}

std::wstring LocalTimeText(FileTime time) { return LocalDateTime(LocalTimeOf(time)); }

std::wstring LogTimeOf(FileTime time) {
    const SYSTEMTIME local = LocalTimeOf(time);
    return LogTime(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond);
}

std::string FormatLog(const Journal& journal, std::wstring_view time) {
    const std::wstring oldPath = LoadStringText(IDS_LOG_OLD_PATH);
    const std::wstring newPath = LoadStringText(IDS_LOG_NEW_PATH);
    const std::wstring stateText = LoadStringText(IDS_COLUMN_STATE);
    const std::wstring timeText = LoadStringText(IDS_LOG_TIME);
    const std::wstring done = LoadStringText(IDS_STATE_DONE);
    const std::wstring notDone = LoadStringText(IDS_LOG_NOT_DONE);
    const LogTexts texts{{oldPath, newPath, stateText, timeText}, done, notDone};
    return FormatRunLog(journal, MovesInPlace(journal, PlatformFileSystem()), time, texts);
}
