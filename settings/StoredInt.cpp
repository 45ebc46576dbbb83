/*
 * Converts between signed integers and their stored form: -5 is stored as 0xFFFFFFFA and reads
 * back as -5.
 */
#include "settings/StoredInt.h"

std::uint32_t ToStoredInt(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return value >= 0 ? bits : bits - 1u;
}

std::int32_t FromStoredInt(std::uint32_t stored) {
    if (stored <= 0x7FFFFFFEu) return static_cast<std::int32_t>(stored);
    return static_cast<std::int32_t>(stored + 1u);
}
