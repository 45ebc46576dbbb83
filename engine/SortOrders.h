#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/SourceListing.h"

// Strict comparisons: true when a sorts before b.
bool AlphaBefore(std::wstring_view a, std::wstring_view b);
// Digit runs compare by value; only a's character decides whether the names
// are compared as numbers at the first difference.
bool NumericBefore(std::wstring_view a, std::wstring_view b);
bool DateBefore(const DateKey& a, const DateKey& b);

// Sorts the positions of listed files stably: 3 by date (local time, whole
// seconds), 4 by date taken (the listing's taken times, sub-seconds too,
// equal times in numeric order), 2 alphanumerically, any other value
// numerically. A file moves ahead of an earlier one only when it sorts
// strictly before it.
void SortFiles(std::vector<std::size_t>& order, const SourceListing& listing, std::int32_t sortOrder);
