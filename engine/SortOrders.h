#pragma once
#include <cstdint>

#include "engine/EntryList.h"
#include "fs/FileSystem.h"

// Strict comparisons: true when a sorts before b.
bool AlphaBefore(const FileEntry& a, const FileEntry& b);
bool NumericBefore(const FileEntry& a, const FileEntry& b);
// Compares the date keys that FormDateKey wrote into the two entries.
bool DateBefore(const FileEntry& a, const FileEntry& b);

// Writes the entry's date key into its sortKey: the local last-write time
// as year, month, day, hour, minute and second ("%02d" each, the year in
// full). A time the platform cannot convert gives the empty key, which sorts
// before every other.
void FormDateKey(FileEntry& entry, FileSystem& fs);

// Sorts stably: 3 by date (local time, whole seconds), 2 alphanumerically,
// any other value numerically. `fs` converts file times to local time.
void SortEntries(EntryList& list, std::int32_t sortOrder, FileSystem& fs);
