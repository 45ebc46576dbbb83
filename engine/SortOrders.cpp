#include "engine/SortOrders.h"

#include <utility>

#include "base/Text.h"
#include "engine/RenameOptions.h"

namespace {

// A text as a comparison sees it: `pad` zeros inserted at `at` (none but in
// the numeric order). The padded text is never built.
struct PaddedText {
    std::wstring_view text;
    std::size_t at = 0;
    std::size_t pad = 0;

    std::size_t Length() const { return text.size() + pad; }
    wchar_t operator[](std::size_t i) const {
        if (i < at) return text[i];
        if (i < at + pad) return L'0';
        return text[i - pad];
    }
};

// `from`: where the texts may first differ; before it they are the same.
bool FoldedBefore(const PaddedText& a, const PaddedText& b, std::size_t from) {
    const std::size_t n = a.Length() < b.Length() ? a.Length() : b.Length();
    for (std::size_t i = from; i < n; ++i) {
        const wchar_t ca = FoldAscii(a[i]);
        const wchar_t cb = FoldAscii(b[i]);
        if (ca != cb) return static_cast<std::uint16_t>(ca) < static_cast<std::uint16_t>(cb);
    }
    return a.Length() < b.Length();
}

std::size_t SamePrefix(std::wstring_view a, std::wstring_view b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

std::size_t DigitRun(std::wstring_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && IsAsciiDigit(text[end])) ++end;
    return end - from;
}

// Top-down merge sort with the split and the merge rule of a linked-list
// merge, so that even the numeric order's uneven comparisons give the same
// order they always gave. Never reads outside the ranges whatever `before`
// answers.
template <typename Before>
void MergeSort(std::size_t* first, std::size_t n, std::size_t* scratch, Before& before) {
    if (n < 2) return;
    const std::size_t half = n / 2;
    MergeSort(first, half, scratch, before);
    MergeSort(first + half, n - half, scratch, before);
    for (std::size_t i = 0; i < half; ++i) scratch[i] = first[i];
    std::size_t left = 0;
    std::size_t right = half;
    std::size_t out = 0;
    while (left < half && right < n) {
        if (before(first[right], scratch[left])) first[out++] = first[right++];
        else first[out++] = scratch[left++];
    }
    while (left < half) first[out++] = scratch[left++];
}

// A date key as three words that order as its digits do: big-endian, and
// padded with zero bytes, which sort before any digit just as a shorter key
// sorts before a longer one it begins.
struct PackedDate {
    std::uint64_t words[3] = {};

    explicit PackedDate(const DateKey& key) {
        static_assert(sizeof key.digits <= sizeof words);
        for (std::size_t i = 0; i < key.length && i < sizeof key.digits; ++i)
            words[i / 8] |= std::uint64_t{static_cast<unsigned char>(key.digits[i])} << (56 - 8 * (i % 8));
    }
    bool operator<(const PackedDate& other) const {
        for (int i = 0; i < 3; ++i)
            if (words[i] != other.words[i]) return words[i] < other.words[i];
        return false;
    }
};

template <typename Before>
void SortStable(std::vector<std::size_t>& order, Before before) {
    std::vector<std::size_t> scratch(order.size() / 2 + 1);
    MergeSort(order.data(), order.size(), scratch.data(), before);
}

}  // namespace

bool AlphaBefore(std::wstring_view a, std::wstring_view b) {
    return FoldedBefore(PaddedText{a}, PaddedText{b}, SamePrefix(a, b));
}

// The keys hold digits only, so their plain order is the folded one, and
// their packed order is the plain one.
bool DateBefore(const DateKey& a, const DateKey& b) { return PackedDate(a) < PackedDate(b); }

bool NumericBefore(std::wstring_view a, std::wstring_view b) {
    PaddedText pa{a};
    PaddedText pb{b};
    const std::size_t i = SamePrefix(a, b);
    std::size_t from = i;
    if (i < a.size() && IsAsciiDigit(a[i])) {
        std::size_t s = i;
        while (s > 0 && IsAsciiDigit(a[s - 1])) --s;
        const std::size_t ja = DigitRun(a, s);
        const std::size_t jb = DigitRun(b, s);
        PaddedText& shorter = ja < jb ? pa : pb;
        shorter.at = s;
        shorter.pad = ja < jb ? jb - ja : ja - jb;
        from = s;  // the padding goes in where the run begins
    }
    return FoldedBefore(pa, pb, from);
}

void SortFiles(std::vector<std::size_t>& order, const SourceListing& listing, std::int32_t sortOrder) {
    const std::vector<ListedFile>& files = listing.files;
    if (sortOrder == kSortByDate) {
        // Packed once, side by side: a sort compares each key some twenty times.
        std::vector<PackedDate> keys;
        keys.reserve(order.size());
        for (const std::size_t i : order) keys.emplace_back(listing.DateKeyOf(i));
        std::vector<std::size_t> at(order.size());
        for (std::size_t k = 0; k < at.size(); ++k) at[k] = k;
        SortStable(at, [&](std::size_t x, std::size_t y) { return keys[x] < keys[y]; });
        for (std::size_t& k : at) k = order[k];
        order = std::move(at);
    } else if (sortOrder == kSortByDateTaken) {
        const std::vector<TakenTime>& taken = listing.takenTimes;
        auto ticks = [&](std::size_t i) { return i < taken.size() ? taken[i].Ticks() : 0; };
        SortStable(order, [&](std::size_t x, std::size_t y) {
            const std::uint64_t tx = ticks(x);
            const std::uint64_t ty = ticks(y);
            return tx != ty ? tx < ty : NumericBefore(files[x].name, files[y].name);
        });
    } else if (sortOrder == kSortAlphanumeric) {
        SortStable(order, [&](std::size_t x, std::size_t y) { return AlphaBefore(files[x].name, files[y].name); });
    } else {
        SortStable(order, [&](std::size_t x, std::size_t y) { return NumericBefore(files[x].name, files[y].name); });
    }
}
