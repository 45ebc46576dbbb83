#pragma once
#include <string_view>

#include "app/AppState.h"
#include "fs/FileSystem.h"

inline constexpr std::size_t kPreviewCapacity = 1560;

// A name that can stand in a folder: not empty, and without '\', '/' or ':',
// which would leave the folder or name a stream.
bool IsPlainFileName(std::wstring_view name);

// Writes the new name of every entry of `list`; an empty list gets six
// sample entries first. A counter too wide for its pattern, or any name
// that cannot be generated, empties the list.
void GenerateNames(const AppState& state, EntryList& list, FileSystem& fs);

// Empties the working list, collects the matching files of the source
// directory, sorts them and names them.
void RebuildWorkingList(AppState& state, FileSystem& fs);

// The six sample names joined by line feeds. False when they cannot be
// generated; the caller then shows string 3408.
bool BuildPreviewText(const AppState& state, FileSystem& fs, FixedText<kPreviewCapacity>& out);
