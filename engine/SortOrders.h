#pragma once
#include <cstdint>

#include "engine/EntryList.h"
#include "fs/FileSystem.h"

// Strict comparisons: true when a sorts before b.
bool AlphaBefore(const FileEntry& a, const FileEntry& b);
bool NumericBefore(const FileEntry& a, const FileEntry& b);

// Sorts stably: 3 by date (local time, whole seconds), 2 alphanumerically,
// any other value numerically. `fs` converts file times to local time.
void SortEntries(EntryList& list, std::int32_t sortOrder, FileSystem& fs);
