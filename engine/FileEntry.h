#pragma once
#include <cstdint>

#include "app/Text.h"

// A file time as the platform keeps it: 100-nanosecond intervals since
// 1 January 1601 UTC, low half first.
struct FileTime {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::uint64_t Ticks() const { return (static_cast<std::uint64_t>(high) << 32) | low; }
};

inline constexpr std::size_t kSortKeyCapacity = 50;

// One file of the source directory with the name planned for it. A blank
// entry has every text empty and every number zero.
struct FileEntry {
    PathText name;
    FileTime lastWriteTime;
    FileTime creationTime;
    std::uint32_t sizeLow = 0;
    PathText newName;
    FixedText<kSortKeyCapacity> sortKey;
};
