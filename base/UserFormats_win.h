#pragma once
// Counts, dates and times as the user's locale writes them: every text of
// the program that shows one goes through these.

#include <windows.h>

#include <cstddef>
#include <string>

// A count in the user's own digit grouping ("10,000", "10.000").
std::wstring GroupedCount(std::size_t value);
// A local date and time in the user's short date and time formats
// ("4.1.2027 19:03:24", "1/4/2027 7:03:24 PM"); empty when the platform
// cannot write it.
std::wstring LocalDateTime(const SYSTEMTIME& local);
