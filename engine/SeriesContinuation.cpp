#include "engine/SeriesContinuation.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/Text.h"
#include "base/NameFolding.h"

namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::int32_t>::max();

// The counter of a name's stem (the name after the begin text, without or
// with its extension): digits of at least `width`, then the end text.
std::optional<std::uint64_t> CounterOf(std::wstring_view stem, std::wstring_view end, std::size_t width) {
    if (stem.size() < end.size() || stem.substr(stem.size() - end.size()) != end) return std::nullopt;
    const std::wstring_view digits = stem.substr(0, stem.size() - end.size());
    if (digits.empty() || digits.size() < width) return std::nullopt;
    std::uint64_t value = 0;
    for (const wchar_t c : digits) {
        if (!IsAsciiDigit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
        if (value > kLargest) value = kLargest + 1;  // beyond every start; stays so
    }
    return value;
}

}  // namespace

std::optional<std::uint64_t> HighestCounter(const RenameOptions& options, const SourceListing& target, std::size_t from,
                                            std::wstring* holder) {
    const std::wstring begin = FoldName(options.beginText);
    const std::wstring end = FoldName(options.endText);
    const std::size_t width = options.counterPattern.size();
    std::optional<std::uint64_t> highest;
    for (std::size_t i = from; i < target.files.size(); ++i) {
        const std::wstring name = FoldName(target.files[i].name);
        if (name.size() < begin.size() || std::wstring_view(name).substr(0, begin.size()) != begin) continue;
        const std::wstring_view rest = std::wstring_view(name).substr(begin.size());
        const std::wstring_view extension = ExtensionPart(rest);
        // The end text may hold a dot of its own: the whole rest is tried too.
        std::optional<std::uint64_t> counter = CounterOf(rest.substr(0, rest.size() - extension.size()), end, width);
        if (!counter && !extension.empty()) counter = CounterOf(rest, end, width);
        if (counter && (!highest || *counter > *highest)) {
            highest = counter;
            if (holder) *holder = target.files[i].name;
        }
    }
    return highest;
}

std::int32_t StartAfter(const RenameOptions& options, std::optional<std::uint64_t> highest) {
    if (!highest) return options.counterStart;
    const std::int64_t next = static_cast<std::int64_t>(*highest) + options.counterStep;
    if (next > static_cast<std::int64_t>(kLargest)) return static_cast<std::int32_t>(kLargest);
    return next > options.counterStart ? static_cast<std::int32_t>(next) : options.counterStart;
}

std::int32_t ContinuedCounterStart(const RenameOptions& options, const SourceListing& target, std::wstring* holder) {
    if (holder) holder->clear();
    return StartAfter(options, HighestCounter(options, target, 0, holder));
}
