#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/RenameOptions.h"
#include "engine/SourceListing.h"

// Where a numbered series goes on: one step after the highest counter among
// the target's names made as the options make them (begin text, at least as
// many digits as the counter pattern, end text, an extension or none),
// compared as the platform compares names; the options' own start where no
// name is of that form, or where it is higher. A counter beyond 32 bits
// leaves the start at the largest value, which no counter width can show.
// `holder`, if given, gets the name that holds the highest counter (empty
// where none does).
std::int32_t ContinuedCounterStart(const RenameOptions& options, const SourceListing& target, std::wstring* holder = nullptr);

// The same in two parts, for a target counted a slice at a time: the
// highest counter among the names from `from` on, and the start after it.
std::optional<std::uint64_t> HighestCounter(const RenameOptions& options, const SourceListing& target, std::size_t from = 0,
                                            std::wstring* holder = nullptr);
std::int32_t StartAfter(const RenameOptions& options, std::optional<std::uint64_t> highest);

// The begin and end text of one name, its date fields filled.
struct NameText {
    std::wstring begin;
    std::wstring end;
};

// For each text, the highest counter among the target's names from `from`
// on that are made with it (as HighestCounter looks at the options' texts),
// in one pass over the target for each length of texts; `holders`, if
// given, gets for each text the name that holds its highest counter.
std::vector<std::optional<std::uint64_t>> HighestCounters(const std::vector<NameText>& texts, std::size_t width,
                                                          const SourceListing& target, std::size_t from = 0,
                                                          std::vector<std::wstring>* holders = nullptr);
