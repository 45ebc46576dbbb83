/*
 * Appends, clears and indexes the list, keeping the last looked-up position and its iterator so
 * that forward walks resume there.
 */
#include "engine/EntryList.h"

#include <stdexcept>

void EntryList::Append(const FileEntry& entry) {
    if (entries_.size() >= maxEntries_) throw std::length_error("list too long");
    entries_.push_back(entry);
}

void EntryList::Clear() {
    entries_.clear();
    ForgetLookup();
}

FileEntry& EntryList::EntryAt(std::size_t index) {
    // Stepping only goes forward: after index 5, index 7 takes two steps, while index 3 restarts
    // at the front.
    if (!lookupValid_ || index < lookupIndex_) {
        lookup_ = entries_.begin();
        lookupIndex_ = 0;
        lookupValid_ = true;
    }
    while (lookupIndex_ < index) {
        ++lookup_;
        ++lookupIndex_;
    }
    return *lookup_;
}

FileEntry& EntryList::CurrentEntry() {
    if (cursor >= 0 && static_cast<std::size_t>(cursor) < entries_.size()) return EntryAt(static_cast<std::size_t>(cursor));
    outside_ = FileEntry{};
    return outside_;
}
