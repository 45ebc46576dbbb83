#pragma once
#include <cstddef>
#include <limits>
#include <list>
#include <string>
#include <string_view>

// Ordered texts, each held at its own length. With allowDuplicates false a
// text equal (code unit by code unit) to one already held is not added again.
class StringList {
public:
    static constexpr std::size_t kMaxTexts = std::numeric_limits<std::size_t>::max() / sizeof(std::wstring);

    explicit StringList(std::size_t maxTexts = kMaxTexts) : maxTexts_(maxTexts) {}
    StringList(const StringList&) = delete;
    StringList& operator=(const StringList&) = delete;

    // Throws std::length_error("list too long") when the list is full.
    void Append(std::wstring_view text);
    void Clear() { texts_.clear(); }
    std::size_t Count() const { return texts_.size(); }
    // The text at a position from 0 to Count()-1.
    std::wstring_view TextAt(std::size_t index) const;

    auto begin() const { return texts_.begin(); }
    auto end() const { return texts_.end(); }

    bool allowDuplicates = false;

private:
    std::list<std::wstring> texts_;
    std::size_t maxTexts_;
};
