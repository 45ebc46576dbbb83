#pragma once
// The bytes of one file as the capture-time readers ask for them, and the
// bounded reads they make of them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class ByteSource {
public:
    // Copies up to into.size() bytes from `offset` on and returns how many
    // it copied: fewer at the end of the file or where reading failed.
    virtual std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
    virtual std::uint64_t Size() = 0;

protected:
    ~ByteSource() = default;
};

// Bytes already in memory.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> into) override;
    std::uint64_t Size() override { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
};

// A part of another source, from `offset` on for `length` bytes (or what of
// them the source holds); its offsets count from the part's start.
class ByteWindow final : public ByteSource {
public:
    ByteWindow(ByteSource& source, std::uint64_t offset, std::uint64_t length);
    std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> into) override;
    std::uint64_t Size() override { return length_; }

private:
    ByteSource& source_;
    std::uint64_t offset_;
    std::uint64_t length_;
};

// Reads what of `buffer` lies between `at` and `end` (headers whose length
// is not known yet); returns the part filled.
std::span<const std::uint8_t> ReadUpTo(ByteSource& source, std::uint64_t at, std::uint64_t end,
                                       std::span<std::uint8_t> buffer);
// Fills `into` from `at` on; false where the source ends first.
bool ReadExactly(ByteSource& source, std::uint64_t at, std::span<std::uint8_t> into);
// `length` bytes from `at` into `out`, a length its caller has bounded;
// false where the source ends first.
bool ReadBlock(ByteSource& source, std::uint64_t at, std::uint64_t length, std::vector<std::uint8_t>& out);

// Bytes read from a file, each range checked before it is used.
class Bytes {
public:
    Bytes() = default;
    explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}

    std::uint64_t Size() const { return data_.size(); }
    bool Has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= data_.size() && length <= data_.size() - offset;
    }

    // The accessors below take ranges that Has accepted.
    std::uint8_t At(std::uint64_t offset) const { return data_[offset]; }
    std::uint64_t Number(std::uint64_t offset, std::uint64_t width, bool bigEndian) const;
    std::string_view Text(std::uint64_t offset, std::uint64_t length) const {
        return {reinterpret_cast<const char*>(data_.data() + offset), static_cast<std::size_t>(length)};
    }
    Bytes Part(std::uint64_t offset, std::uint64_t length) const { return Bytes(data_.subspan(offset, length)); }
    // What lies from `offset` on; nothing where it lies past the end.
    Bytes From(std::uint64_t offset) const { return Has(offset, 0) ? Part(offset, Size() - offset) : Bytes(); }

    bool Starts(std::uint64_t offset, std::string_view text) const {
        return Has(offset, text.size()) && Text(offset, text.size()) == text;
    }
    std::span<const std::uint8_t> Span() const { return data_; }

private:
    std::span<const std::uint8_t> data_;
};
