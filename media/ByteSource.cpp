/*
 * Bounds reads of a file's bytes at the end of what the source holds. MemorySource and ByteWindow
 * cut a read short there, and ReadUpTo likewise returns what it got, while ReadExactly and
 * ReadBlock refuse a range that does not fit whole. Limits are compared by subtracting from the
 * size after the offset is checked, because adding offsets taken from a file could wrap around.
 */
#include "media/ByteSource.h"

#include <algorithm>

std::size_t MemorySource::Read(std::uint64_t offset, std::span<std::uint8_t> into) {
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), bytes_.size() - offset));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
    return count;
}

ByteWindow::ByteWindow(ByteSource& source, std::uint64_t offset, std::uint64_t length)
    : source_(source), offset_(offset) {
    const std::uint64_t size = source.Size();
    // Clamping the offset first keeps the subtraction below from going negative. With a size of
    // 100, offset 90 and length 50 give a window of 10 bytes; offset 120 gives an empty one.
    offset_ = std::min(offset, size);
    length_ = std::min(length, size - offset_);
}

std::size_t ByteWindow::Read(std::uint64_t offset, std::span<std::uint8_t> into) {
    if (offset >= length_) return 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), length_ - offset));
    // The returned count is capped too, so a source that reports more than it was asked for cannot
    // push a caller past its buffer.
    return std::min(source_.Read(offset_ + offset, into.first(count)), count);
}

std::span<const std::uint8_t> ReadUpTo(ByteSource& source, std::uint64_t at, std::uint64_t end,
                                       std::span<std::uint8_t> buffer) {
    end = std::min(end, source.Size());
    if (at >= end) return {};
    const std::span<std::uint8_t> wanted =
        buffer.first(static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at)));
    return wanted.first(std::min(source.Read(at, wanted), wanted.size()));
}

bool ReadExactly(ByteSource& source, std::uint64_t at, std::span<std::uint8_t> into) {
    const std::uint64_t size = source.Size();
    if (at > size || into.size() > size - at) return false;
    return into.empty() || source.Read(at, into) == into.size();
}

bool ReadBlock(ByteSource& source, std::uint64_t at, std::uint64_t length, std::vector<std::uint8_t>& out) {
    const std::uint64_t size = source.Size();
    // Refused before the resize, so a length past the source's end allocates nothing and leaves
    // `out` alone.
    if (at > size || length > size - at) return false;
    out.resize(static_cast<std::size_t>(length));
    return ReadExactly(source, at, out);
}

std::uint64_t Bytes::Number(std::uint64_t offset, std::uint64_t width, bool bigEndian) const {
    std::uint64_t value = 0;
    // The first byte taken ends up highest: 01 02 reads as 0x0102 big-endian and 0x0201 otherwise.
    // Past a width of 8 the highest bytes are shifted out.
    for (std::uint64_t i = 0; i < width; ++i) value = (value << 8) | data_[offset + (bigEndian ? i : width - 1 - i)];
    return value;
}
