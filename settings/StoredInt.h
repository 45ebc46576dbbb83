#pragma once
#include <cstdint>

// The form in which integers are kept in the registry. Settings written by
// every earlier version use it, so it must never change: a negative value is
// stored one lower (modulo 2^32), and 2147483647 reads back as -2147483648.
std::uint32_t ToStoredInt(std::int32_t value);
std::int32_t FromStoredInt(std::uint32_t stored);
