#pragma once
#include <windows.h>

#include <string>

#include "fs/FileTime.h"

// A file time in the local time zone.
SYSTEMTIME LocalTimeOf(FileTime time);
// The date and time in the user's own short forms, as the run history and
// the question before an undo name a run.
std::wstring LocalTimeText(FileTime time);
