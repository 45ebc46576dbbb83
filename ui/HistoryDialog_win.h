#pragma once
#include <windows.h>

#include "engine/RunHistory.h"

// The run history (template 136), modal over `owner`: one line per record,
// newest first; a run's pairs, its undo after a check, its log saved, and a
// settled record removed, a run cut short finished. True when an action
// from it touched files. The summaries are refreshed, never read anew, and
// the files of a record that only its whole text counts are counted, and a
// record its action needs whole is read, on a thread of their own.
bool ShowHistoryDialog(HWND owner, HistorySummaries& summaries);
