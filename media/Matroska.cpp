#include "media/Matroska.h"

#include <algorithm>
#include <array>

#include "media/Dates.h"

namespace {

constexpr int kMostElements = 1024;
constexpr std::uint32_t kIdEbml = 0x1A45DFA3;
constexpr std::uint32_t kIdSegment = 0x18538067;
constexpr std::uint32_t kIdInfo = 0x1549A966;
constexpr std::uint32_t kIdDateUtc = 0x4461;
// Nanoseconds since 2001 began, in UTC.
constexpr std::int64_t kSeconds1601To2001 = DaysSince1601(2001, 1, 1) * static_cast<std::int64_t>(kSecondsPerDay);

struct Element {
    std::uint32_t id = 0;
    std::uint64_t content = 0;
    std::uint64_t end = 0;  // of its parent where its size is unknown
    bool sized = true;
};

// A variable-length number: its first byte's leading zeros give its
// length past that byte. An ID keeps its marker bit, a size loses it.
struct VarInt {
    std::uint64_t value = 0;
    std::uint64_t length = 0;
    bool allOnes = false;
};

std::optional<VarInt> ReadVarInt(const Bytes& bytes, std::uint64_t at, std::uint64_t mostLength, bool keepMarker) {
    if (!bytes.Has(at, 1) || bytes.At(at) == 0) return std::nullopt;
    std::uint64_t length = 1;
    while (!(bytes.At(at) & (0x80 >> (length - 1)))) ++length;
    if (length > mostLength || !bytes.Has(at, length)) return std::nullopt;
    const std::uint64_t value = bytes.Number(at, length, true);
    const std::uint64_t bits = 7 * length;
    const std::uint64_t mask = bits >= 64 ? ~0ull : (1ull << bits) - 1;
    return VarInt{keepMarker ? value : value & mask, length, (value & mask) == mask};
}

std::optional<Element> ElementAt(ByteSource& file, std::uint64_t at, std::uint64_t end) {
    std::array<std::uint8_t, 12> buffer{};
    const Bytes header(ReadUpTo(file, at, end, buffer));
    const std::optional<VarInt> id = ReadVarInt(header, 0, 4, true);
    if (!id) return std::nullopt;
    const std::optional<VarInt> size = ReadVarInt(header, id->length, 8, false);
    if (!size) return std::nullopt;
    const std::uint64_t content = at + id->length + size->length;
    if (content > end) return std::nullopt;
    if (size->allOnes) return Element{static_cast<std::uint32_t>(id->value), content, end, false};
    // A file cut short, as a download may be, keeps what of it is there.
    const std::uint64_t length = std::min(size->value, end - content);
    return Element{static_cast<std::uint32_t>(id->value), content, content + length, true};
}

// The first element of `id` among those side by side; an element of
// unknown size before it ends the walk, as its end cannot be known.
std::optional<Element> FindElement(ByteSource& file, std::uint64_t begin, std::uint64_t end, std::uint32_t id) {
    std::uint64_t at = begin;
    for (int i = 0; i < kMostElements; ++i) {
        const std::optional<Element> element = ElementAt(file, at, end);
        if (!element || element->id == id) return element;
        if (!element->sized) return std::nullopt;
        at = element->end;
    }
    return std::nullopt;
}

}  // namespace

std::optional<CaptureTime> TimeFromMatroska(ByteSource& file) {
    const std::uint64_t size = file.Size();
    const std::optional<Element> header = ElementAt(file, 0, size);
    if (!header || header->id != kIdEbml || !header->sized) return std::nullopt;
    const std::optional<Element> segment = FindElement(file, header->end, size, kIdSegment);
    if (!segment) return std::nullopt;
    const std::optional<Element> info = FindElement(file, segment->content, segment->end, kIdInfo);
    if (!info || !info->sized) return std::nullopt;
    const std::optional<Element> date = FindElement(file, info->content, info->end, kIdDateUtc);
    if (!date || !date->sized || date->end - date->content != 8) return std::nullopt;
    std::array<std::uint8_t, 8> value{};
    if (!ReadExactly(file, date->content, value)) return std::nullopt;
    const auto nanoseconds = static_cast<std::int64_t>(Bytes(value).Number(0, 8, true));
    // Floor division: a date before 2001 counts back from it.
    std::int64_t seconds = nanoseconds / 1'000'000'000;
    std::int64_t below = nanoseconds % 1'000'000'000;
    if (below < 0) {
        below += 1'000'000'000;
        --seconds;
    }
    if (seconds < -kSeconds1601To2001) return std::nullopt;
    return UtcTime(static_cast<std::uint64_t>(seconds + kSeconds1601To2001), static_cast<std::uint32_t>(below / 100));
}
