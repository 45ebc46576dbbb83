/*
 * Folds names unit by unit, with a shortcut for ASCII and a binary search in the upper-case ranges
 * for the rest.
 */
#include "base/NameFolding.h"

#include <algorithm>
#include <iterator>

#include "base/UpcaseTable.h"

wchar_t FoldNameUnit(wchar_t c) {
    // Most names are plain ASCII.
    if (c < 0x80) return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 0x20) : c;
    const unsigned unit = static_cast<unsigned>(c);
    const auto range = std::lower_bound(std::begin(kUpcaseRanges), std::end(kUpcaseRanges), unit,
                                        [](const UpcaseRange& r, unsigned u) { return r.last < u; });
    // The search gives the first range ending at or after the unit, which may still start beyond
    // it. With first 0x101 and step 2, 0x103 would fold and 0x102 stay.
    if (range == std::end(kUpcaseRanges) || unit < range->first || (unit - range->first) % range->step != 0) return c;
    return static_cast<wchar_t>(static_cast<int>(unit) + range->delta);
}

std::wstring FoldName(std::wstring_view name) {
    std::wstring folded(name);
    for (wchar_t& c : folded) c = FoldNameUnit(c);
    return folded;
}
