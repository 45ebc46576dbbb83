#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <list>

#include "engine/FileEntry.h"

// The ordered entries of a plan, with a cursor used as the naming position.
// Entries sit in a doubly linked list: appending never moves an entry and
// sorting relinks them without copying.
class EntryList {
public:
    using Iterator = std::list<FileEntry>::iterator;
    using ConstIterator = std::list<FileEntry>::const_iterator;

    static constexpr std::size_t kMaxEntries = std::numeric_limits<std::size_t>::max() / sizeof(FileEntry);

    explicit EntryList(std::size_t maxEntries = kMaxEntries) : maxEntries_(maxEntries) {}
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    // Stores a copy at the end; throws std::length_error("list too long")
    // when the list is full. Nothing catches it: it marks a broken invariant.
    void Append(const FileEntry& entry);
    // Destroys every entry; the cursor keeps its value.
    void Clear();

    std::size_t Count() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.empty(); }

    // The entry at a position from 0 to Count()-1. Consecutive positions
    // are reached from the last one looked up, so a walk by index is linear.
    FileEntry& EntryAt(std::size_t index);
    // The entry under the cursor, or a blank entry that belongs to no list.
    FileEntry& CurrentEntry();

    Iterator begin() { return entries_.begin(); }
    Iterator end() { return entries_.end(); }
    ConstIterator begin() const { return entries_.begin(); }
    ConstIterator end() const { return entries_.end(); }

    // Stable top-down merge sort over the links. before(x, y) is asked with
    // x from the later run and y from the earlier one, and an entry of the
    // later run moves ahead only when it sorts strictly before.
    template <typename Before>
    void SortStable(Before before);

    std::int32_t cursor = -1;

private:
    template <typename Before>
    Iterator SortRange(Iterator& first, std::size_t n, Before& before);
    template <typename Before>
    void Merge(Iterator& first, Iterator mid, Iterator last, Before& before);
    void ForgetLookup() { lookupValid_ = false; }

    std::list<FileEntry> entries_;
    std::size_t maxEntries_;
    FileEntry outside_;
    bool lookupValid_ = false;
    std::size_t lookupIndex_ = 0;
    Iterator lookup_;
};

template <typename Before>
void EntryList::SortStable(Before before) {
    ForgetLookup();
    Iterator first = entries_.begin();
    SortRange(first, entries_.size(), before);
}

template <typename Before>
EntryList::Iterator EntryList::SortRange(Iterator& first, std::size_t n, Before& before) {
    if (n == 0) return first;
    if (n == 1) return std::next(first);
    Iterator mid = SortRange(first, n / 2, before);
    Iterator last = SortRange(mid, n - n / 2, before);
    Merge(first, mid, last, before);
    return last;
}

template <typename Before>
void EntryList::Merge(Iterator& first, Iterator mid, Iterator last, Before& before) {
    Iterator earlier = first;
    if (before(*mid, *earlier)) {
        first = mid;
    } else {
        do {
            ++earlier;
            if (earlier == mid) return;
        } while (!before(*mid, *earlier));
    }
    for (;;) {
        const Iterator blockStart = mid;
        while (mid != last && before(*mid, *earlier)) ++mid;
        entries_.splice(earlier, entries_, blockStart, mid);
        if (mid == last) return;
        do {
            ++earlier;
            if (earlier == mid) return;
        } while (!before(*mid, *earlier));
    }
}
