/*
 * Appends texts to a bounded linked list and reads one back by walking to its position.
 */
#include "engine/StringList.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

void StringList::Append(std::wstring_view text) {
    // Duplicates return before the limit check, so repeating a text on a full list does not throw.
    if (!allowDuplicates && std::find(texts_.begin(), texts_.end(), text) != texts_.end()) return;
    if (texts_.size() >= maxTexts_) throw std::length_error("list too long");
    texts_.emplace_back(text);
}

std::wstring_view StringList::TextAt(std::size_t index) const {
    return *std::next(texts_.begin(), static_cast<std::ptrdiff_t>(index));
}
