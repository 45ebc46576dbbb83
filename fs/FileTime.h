#pragma once
#include <cstdint>

// A file time as the platform keeps it: 100-nanosecond intervals since
// 1 January 1601 UTC, low half first.
struct FileTime {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::uint64_t Ticks() const { return (static_cast<std::uint64_t>(high) << 32) | low; }
};
