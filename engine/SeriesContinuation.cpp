/*
 * Works out where a numbered series goes on by reading the counters out of the target's names.
 * Names and texts are folded first; each name is then cut at the lengths of the wanted begin and
 * end texts, and the two pieces are looked up as one hash key, so many texts of the same lengths
 * cost no more than one. ContinuedCounterStart gets the highest counter through HighestCounter,
 * which is HighestCounters for a single text, and StartAfter turns it into a start.
 */
#include "engine/SeriesContinuation.h"

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/Text.h"
#include "base/NameFolding.h"

namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::int32_t>::max();

// The counter of digits of at least `width`, or none.
std::optional<std::uint64_t> CounterOf(std::wstring_view digits, std::size_t width) {
    // The empty check matters for a width of 0, where a name without digits would otherwise count
    // as 0.
    if (digits.empty() || digits.size() < width) return std::nullopt;
    std::uint64_t value = 0;
    for (const wchar_t c : digits) {
        if (!IsAsciiDigit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
        // Capping after each digit keeps a run of any length from overflowing 64 bits: 99999999999
        // ends as 2147483648.
        if (value > kLargest) value = kLargest + 1;  // beyond every start; stays so
    }
    return value;
}

struct KeyHash {
    using is_transparent = void;
    // Stored strings and views hash alike through this one call, so a lookup by view builds no
    // string.
    std::size_t operator()(std::wstring_view key) const { return std::hash<std::wstring_view>{}(key); }
};

// A folded begin text, a separator no name holds, and a folded end text.
void MakeKey(std::wstring& key, std::wstring_view begin, std::wstring_view end) {
    key.assign(begin).append(1, L'\0').append(end);
}

}  // namespace

std::vector<std::optional<std::uint64_t>> HighestCounters(const std::vector<NameText>& texts, std::size_t width,
                                                          const SourceListing& target, std::size_t from,
                                                          std::vector<std::wstring>* holders) {
    std::vector<std::optional<std::uint64_t>> highest(texts.size());
    if (holders) holders->assign(texts.size(), std::wstring());
    // The texts by the lengths of their begin and end: a name is cut once
    // for each length.
    std::map<std::pair<std::size_t, std::size_t>, std::unordered_map<std::wstring, std::size_t, KeyHash, std::equal_to<>>> byLength;
    std::wstring key;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const std::wstring begin = FoldName(texts[t].begin);
        const std::wstring end = FoldName(texts[t].end);
        MakeKey(key, begin, end);
        byLength[{begin.size(), end.size()}].emplace(key, t);
    }
    std::size_t i = from;
    // Reads `i` of the loop below, which is why `i` is declared ahead of it. An equal counter does
    // not replace the holder, so the first name with the highest counter stays.
    const auto take = [&](std::size_t t, std::optional<std::uint64_t> counter) {
        if (!counter || (highest[t] && *counter <= *highest[t])) return;
        highest[t] = counter;
        if (holders) (*holders)[t] = target.files[i].name;
    };
    std::wstring name;
    for (; i < target.files.size(); ++i) {
        name = FoldName(target.files[i].name);
        const std::wstring_view folded = name;
        for (const auto& [lengths, wanted] : byLength) {
            const auto [beginLength, endLength] = lengths;
            // Keeps begin and end from overlapping in a short name, and the cuts of `rest` below
            // from running past its start.
            if (folded.size() < beginLength + endLength) continue;
            const std::wstring_view begin = folded.substr(0, beginLength);
            const std::wstring_view rest = folded.substr(beginLength);
            const std::wstring_view extension = ExtensionPart(rest);
            // The end text may hold a dot of its own: the whole rest is
            // tried too, for a text whose end the stem does not show.
            std::optional<std::size_t> stemText;
            // With end text "_x" and width 3, a rest of "012_x.jpg" has the stem "012_x"; its last
            // two characters match the end, and "012" before them gives counter 12.
            const std::wstring_view stem = rest.substr(0, rest.size() - extension.size());
            if (stem.size() >= endLength) {
                MakeKey(key, begin, stem.substr(stem.size() - endLength));
                if (const auto found = wanted.find(std::wstring_view(key)); found != wanted.end()) {
                    const std::optional<std::uint64_t> counter = CounterOf(stem.substr(0, stem.size() - endLength), width);
                    if (counter) stemText = found->second;
                    take(found->second, counter);
                }
            }
            // Without an extension the stem is the whole rest, and the second try would only
            // repeat the first.
            if (extension.empty()) continue;
            MakeKey(key, begin, rest.substr(rest.size() - endLength));
            // A text already counted through the stem is not read again; an empty `stemText`
            // differs from every index, so then the try goes ahead.
            if (const auto found = wanted.find(std::wstring_view(key)); found != wanted.end() && stemText != found->second)
                take(found->second, CounterOf(rest.substr(0, rest.size() - endLength), width));
        }
    }
    return highest;
}

std::optional<std::uint64_t> HighestCounter(const RenameOptions& options, const SourceListing& target, std::size_t from,
                                            std::wstring* holder) {
    std::vector<std::wstring> holders;
    const std::optional<std::uint64_t> highest =
        HighestCounters({{options.beginText, options.endText}}, options.counterPattern.size(), target, from, holder ? &holders : nullptr)
            .front();
    // Where no name counts, the caller's holder keeps what it had; ContinuedCounterStart therefore
    // clears it beforehand.
    if (holder && highest) *holder = holders.front();
    return highest;
}

std::int32_t StartAfter(const RenameOptions& options, std::optional<std::uint64_t> highest) {
    if (!highest) return options.counterStart;
    // Added in 64 bits, so a counter near the 32-bit limit cannot wrap. A highest of 41 with step
    // 2 gives 43 for a start of 1, but a start of 100 stays 100.
    const std::int64_t next = static_cast<std::int64_t>(*highest) + options.counterStep;
    if (next > static_cast<std::int64_t>(kLargest)) return static_cast<std::int32_t>(kLargest);
    return next > options.counterStart ? static_cast<std::int32_t>(next) : options.counterStart;
}

std::int32_t ContinuedCounterStart(const RenameOptions& options, const SourceListing& target, std::wstring* holder) {
    if (holder) holder->clear();
    return StartAfter(options, HighestCounter(options, target, 0, holder));
}
