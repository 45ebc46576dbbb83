#include "engine/CaptureTime.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

// Cameras write their EXIF in the first 64 KiB; a file whose structure runs
// past them is read again, as far as kMostRead. The same bound holds for a
// `meta` box and for an EXIF item or chunk read on their own.
constexpr std::uint64_t kFirstRead = 64 * 1024;
constexpr std::uint64_t kMostRead = 256 * 1024;
// Boxes or chunks visited side by side in one walk, and pieces of one item.
constexpr int kMostBoxes = 1024;
constexpr std::uint64_t kMostExtents = 16;

constexpr std::uint16_t kTagDateTime = 0x0132;
constexpr std::uint16_t kTagExifIfd = 0x8769;
constexpr std::uint16_t kTagDateTimeOriginal = 0x9003;
constexpr std::uint16_t kTagDateTimeDigitized = 0x9004;
constexpr std::uint16_t kTagOffsetTime = 0x9010;
constexpr std::uint16_t kTagOffsetTimeOriginal = 0x9011;
constexpr std::uint16_t kTagOffsetTimeDigitized = 0x9012;
constexpr std::uint16_t kTagSubSecTime = 0x9290;
constexpr std::uint16_t kTagSubSecTimeOriginal = 0x9291;
constexpr std::uint16_t kTagSubSecTimeDigitized = 0x9292;
constexpr std::uint64_t kTypeAscii = 2;
constexpr std::uint64_t kTypeLong = 4;
constexpr std::uint64_t kTypeIfd = 13;

constexpr std::uint32_t FourCc(std::string_view code) {
    std::uint32_t value = 0;
    for (const char c : code) value = (value << 8) | static_cast<std::uint8_t>(c);
    return value;
}

// Days since 1 January 1601 of a date in the Gregorian calendar, and back:
// the civil-from-days arithmetic over 400-year eras, whose years start on
// 1 March so that a leap day ends them. It holds for every year from 1601 on.
constexpr std::int64_t kEraDaysTo1601 = 584694;  // from 1 March of the year 0

constexpr std::int64_t DaysSince1601(int year, int month, int day) {
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = y / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - kEraDaysTo1601;
}
static_assert(DaysSince1601(1601, 1, 1) == 0 && DaysSince1601(1970, 1, 1) == 134774);

void SetDate(std::int64_t daysSince1601, CalendarTime& out) {
    const std::int64_t days = daysSince1601 + kEraDaysTo1601;
    const std::int64_t era = days / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    out.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    out.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    out.year = static_cast<int>(yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0));
}

constexpr std::uint64_t kSecondsPerDay = 86400;
constexpr std::uint64_t kSeconds1601To1904 = DaysSince1601(1904, 1, 1) * kSecondsPerDay;
// The first second of the year 10000, past every date a file may name.
constexpr std::uint64_t kSecondsPastLastYear = DaysSince1601(10000, 1, 1) * kSecondsPerDay;

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool IsRealTime(const CalendarTime& t) {
    return t.year >= 1601 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
           t.second >= 0 && t.second <= 59;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// EXIF's "YYYY:MM:DD HH:MM:SS"; anything after it is ignored.
std::optional<CaptureTime> ParseExifDate(std::string_view text) {
    constexpr std::string_view kShape = "dddd:dd:dd dd:dd:dd";
    if (text.size() < kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] == 'd' ? !IsDigit(text[i]) : text[i] != kShape[i]) return std::nullopt;
    }
    const auto number = [text](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    CaptureTime time;
    time.calendar = {number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    if (!IsRealTime(time.calendar)) return std::nullopt;
    return time;
}

// The leading digits of a SubSecTime value as a fraction of a second;
// digits past the seventh are below 100 ns.
std::uint32_t ParseSubSecond(std::string_view text) {
    std::uint32_t fraction = 0;
    std::uint32_t scale = 10'000'000;
    for (const char c : text) {
        if (!IsDigit(c) || scale == 1) break;
        scale /= 10;
        fraction += static_cast<std::uint32_t>(c - '0') * scale;
    }
    return fraction;
}

// An offset from UTC as "+HH:MM" or "-HH:MM", within the zones' -14:00 and
// +14:00; none for anything else, such as the blanks of a camera that
// knows no zone.
std::optional<std::int16_t> ParseOffset(std::string_view text) {
    if (text.size() < 6 || (text[0] != '+' && text[0] != '-') || !IsDigit(text[1]) || !IsDigit(text[2]) ||
        text[3] != ':' || !IsDigit(text[4]) || !IsDigit(text[5])) {
        return std::nullopt;
    }
    const int hours = (text[1] - '0') * 10 + (text[2] - '0');
    const int minutes = (text[4] - '0') * 10 + (text[5] - '0');
    const int total = hours * 60 + minutes;
    if (minutes > 59 || total > 14 * 60) return std::nullopt;
    return static_cast<std::int16_t>(text[0] == '-' ? -total : total);
}

// Keeps an offset only where the moment it makes lies after 1601 began.
void SetOffset(CaptureTime& time, std::optional<std::int16_t> offset) {
    if (offset && static_cast<std::int64_t>(time.Ticks() / 10'000'000) < std::int64_t{*offset} * 60) return;
    time.offsetMinutes = offset;
}

// Bytes read from a file. Where `goesOn`, the file holds more past their
// end, and a look past it is noted in `ranOff`, so that the caller can read
// further and try again.
class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}
    Bytes(std::span<const std::uint8_t> data, bool goesOn, bool& ranOff)
        : data_(data), goesOn_(goesOn), ranOff_(&ranOff) {}

    std::uint64_t Size() const { return data_.size(); }

    bool Has(std::uint64_t offset, std::uint64_t length) const {
        if (offset <= data_.size() && length <= data_.size() - offset) return true;
        if (goesOn_) *ranOff_ = true;
        return false;
    }

    // The accessors below take ranges that Has accepted.
    std::uint8_t At(std::uint64_t offset) const { return data_[offset]; }

    std::uint64_t Number(std::uint64_t offset, std::uint64_t width, bool bigEndian) const {
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < width; ++i) {
            value = (value << 8) | data_[offset + (bigEndian ? i : width - 1 - i)];
        }
        return value;
    }

    std::string_view Text(std::uint64_t offset, std::uint64_t length) const {
        return {reinterpret_cast<const char*>(data_.data() + offset), static_cast<std::size_t>(length)};
    }

    bool Starts(std::uint64_t offset, std::string_view text) const {
        return Has(offset, text.size()) && Text(offset, text.size()) == text;
    }

    // A part is whole: a look past its end finds nothing further on.
    Bytes Part(std::uint64_t offset, std::uint64_t length) const { return Bytes(data_.subspan(offset, length)); }

private:
    std::span<const std::uint8_t> data_;
    bool goesOn_ = false;
    bool* ranOff_ = nullptr;
};

// Reads what of `buffer` lies before `end`; returns the part filled.
std::span<const std::uint8_t> ReadUpTo(ByteSource& file, std::uint64_t at, std::uint64_t end,
                                       std::span<std::uint8_t> buffer) {
    if (at >= end) return {};
    const std::span<std::uint8_t> wanted =
        buffer.first(static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at)));
    return wanted.first(std::min(file.Read(at, wanted), wanted.size()));
}

// Appends `length` bytes from `at`, or what of them the file gives; true
// when it gave all of them.
bool AppendRead(ByteSource& file, std::uint64_t at, std::uint64_t length, std::vector<std::uint8_t>& out) {
    const std::size_t old = out.size();
    out.resize(old + static_cast<std::size_t>(length));
    const std::size_t got = std::min(file.Read(at, std::span(out).subspan(old)), static_cast<std::size_t>(length));
    out.resize(old + got);
    return got == length;
}

// A TIFF structure: offsets count from its first byte, numbers in the byte
// order its header names.
struct Tiff {
    Bytes bytes;
    bool bigEndian = false;

    std::uint64_t Number(std::uint64_t offset, std::uint64_t width) const {
        return bytes.Number(offset, width, bigEndian);
    }
};

// Where the 12-byte entry of `tag` starts in the IFD at `ifd`; none where
// the IFD lacks it or does not fit.
std::optional<std::uint64_t> FindEntry(const Tiff& tiff, std::uint64_t ifd, std::uint16_t tag) {
    if (!tiff.bytes.Has(ifd, 2)) return std::nullopt;
    const std::uint64_t count = tiff.Number(ifd, 2);
    if (!tiff.bytes.Has(ifd + 2, count * 12)) return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t entry = ifd + 2 + i * 12;
        if (tiff.Number(entry, 2) == tag) return entry;
    }
    return std::nullopt;
}

// An ASCII value up to its first NUL; empty where there is none that fits.
std::string_view AsciiValue(const Tiff& tiff, std::uint64_t ifd, std::uint16_t tag) {
    const std::optional<std::uint64_t> entry = FindEntry(tiff, ifd, tag);
    if (!entry || tiff.Number(*entry + 2, 2) != kTypeAscii) return {};
    const std::uint64_t count = tiff.Number(*entry + 4, 4);
    // Values of up to four bytes lie in the entry itself.
    const std::uint64_t at = count <= 4 ? *entry + 8 : tiff.Number(*entry + 8, 4);
    if (!tiff.bytes.Has(at, count)) return {};
    const std::string_view text = tiff.bytes.Text(at, count);
    return text.substr(0, text.find('\0'));
}

std::optional<std::uint64_t> ExifIfd(const Tiff& tiff, std::uint64_t ifd0) {
    const std::optional<std::uint64_t> entry = FindEntry(tiff, ifd0, kTagExifIfd);
    if (!entry) return std::nullopt;
    const std::uint64_t type = tiff.Number(*entry + 2, 2);
    if ((type != kTypeLong && type != kTypeIfd) || tiff.Number(*entry + 4, 4) != 1) return std::nullopt;
    return tiff.Number(*entry + 8, 4);
}

std::optional<CaptureTime> TimeFromTiff(Bytes bytes) {
    if (!bytes.Has(0, 8)) return std::nullopt;
    // Plain TIFF and its raw variants: ORF marks itself "IIRO", "IIRS" or
    // "MMOR", RW2 "IIU\0".
    const std::string_view mark = bytes.Text(0, 4);
    bool bigEndian = false;
    if (mark == "MM\0*"sv || mark == "MMOR"sv) {
        bigEndian = true;
    } else if (mark != "II*\0"sv && mark != "IIRO"sv && mark != "IIRS"sv && mark != "IIU\0"sv) {
        return std::nullopt;
    }
    const Tiff tiff{bytes, bigEndian};
    const std::uint64_t ifd0 = tiff.Number(4, 4);
    const std::optional<std::uint64_t> exif = ExifIfd(tiff, ifd0);
    // The first of these that holds a real date names the time; each has
    // its own sub-seconds and offset, which lie in the EXIF IFD.
    struct Source {
        std::uint16_t tag;
        bool inExif;
        std::uint16_t subSecondTag;
        std::uint16_t offsetTag;
    };
    constexpr Source kSources[] = {
        {kTagDateTimeOriginal, true, kTagSubSecTimeOriginal, kTagOffsetTimeOriginal},
        {kTagDateTimeDigitized, true, kTagSubSecTimeDigitized, kTagOffsetTimeDigitized},
        {kTagDateTime, false, kTagSubSecTime, kTagOffsetTime},
    };
    for (const Source& source : kSources) {
        if (source.inExif && !exif) continue;
        std::optional<CaptureTime> time = ParseExifDate(AsciiValue(tiff, source.inExif ? *exif : ifd0, source.tag));
        if (!time) continue;
        if (exif) {
            time->fraction = ParseSubSecond(AsciiValue(tiff, *exif, source.subSecondTag));
            SetOffset(*time, ParseOffset(AsciiValue(tiff, *exif, source.offsetTag)));
        }
        return time;
    }
    return std::nullopt;
}

std::optional<CaptureTime> TimeFromJpeg(Bytes file) {
    std::uint64_t at = 2;
    while (file.Has(at, 2) && file.At(at) == 0xFF) {
        const std::uint8_t marker = file.At(at + 1);
        if (marker == 0xFF) {  // a fill byte before the marker
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // markers without a length
        // The image data starts at SOS; EXIF comes before it.
        if (marker == 0xD9 || marker == 0xDA || !file.Has(at, 2)) return std::nullopt;
        const std::uint64_t length = file.Number(at, 2, true);
        if (length < 2) return std::nullopt;
        if (marker == 0xE1 && length >= 8 && file.Has(at, length) && file.Text(at + 2, 6) == "Exif\0\0"sv) {
            if (std::optional<CaptureTime> time = TimeFromTiff(file.Part(at + 8, length - 8))) return time;
        }
        at += length;
    }
    return std::nullopt;
}

std::optional<CaptureTime> TimeFromPng(Bytes file) {
    // eXIf comes before the image data.
    for (std::uint64_t at = 8; file.Has(at, 8);) {
        const std::uint64_t length = file.Number(at, 4, true);
        const std::string_view type = file.Text(at + 4, 4);
        if (type == "IDAT" || type == "IEND") return std::nullopt;
        if (type == "eXIf") return file.Has(at + 8, length) ? TimeFromTiff(file.Part(at + 8, length)) : std::nullopt;
        at += 12 + length;
    }
    return std::nullopt;
}

// The EXIF chunk of an extended WebP file, which comes after the image
// data; chunks are walked by their headers up to `end`, the RIFF's end.
std::optional<CaptureTime> TimeFromWebp(ByteSource& file, std::uint64_t end) {
    std::uint64_t at = 12;
    for (int i = 0; i < kMostBoxes; ++i) {
        std::array<std::uint8_t, 8> buffer{};
        const Bytes header(ReadUpTo(file, at, end, buffer));
        if (!header.Has(0, 8)) return std::nullopt;
        const std::string_view type = header.Text(0, 4);
        const std::uint64_t size = header.Number(4, 4, false);
        // Only the extended format, which starts with VP8X, holds metadata.
        if ((i == 0 && type != "VP8X") || size > end - at - 8) return std::nullopt;
        if (type == "EXIF") {
            std::vector<std::uint8_t> data;
            if (!AppendRead(file, at + 8, std::min(size, kMostRead), data)) return std::nullopt;
            // Some writers put JPEG's "Exif\0\0" before the TIFF header.
            const Bytes exif(data);
            const std::uint64_t tiff = exif.Starts(0, "Exif\0\0"sv) ? 6 : 0;
            return TimeFromTiff(exif.Part(tiff, exif.Size() - tiff));
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

struct Box {
    std::uint32_t type = 0;
    std::uint64_t content = 0;  // where its content starts
    std::uint64_t end = 0;
};

// The box whose header starts at `at` in a container ending at `end`;
// none where it does not fit in the container.
std::optional<Box> BoxAt(ByteSource& file, std::uint64_t at, std::uint64_t end) {
    std::array<std::uint8_t, 16> buffer{};
    const Bytes header(ReadUpTo(file, at, end, buffer));
    if (!header.Has(0, 8)) return std::nullopt;
    std::uint64_t size = header.Number(0, 4, true);
    std::uint64_t headerSize = 8;
    if (size == 1) {  // a 64-bit size follows the type
        if (!header.Has(8, 8)) return std::nullopt;
        size = header.Number(8, 8, true);
        headerSize = 16;
    } else if (size == 0) {  // the box runs to the end of the file, or here of its container
        size = end - at;
    }
    if (size < headerSize || size > end - at) return std::nullopt;
    return Box{static_cast<std::uint32_t>(header.Number(4, 4, true)), at + headerSize, at + size};
}

// The first box of `type` among those side by side from `begin` to `end`.
std::optional<Box> FindBox(ByteSource& file, std::uint64_t begin, std::uint64_t end, std::uint32_t type) {
    std::uint64_t at = begin;
    for (int i = 0; i < kMostBoxes; ++i) {
        const std::optional<Box> box = BoxAt(file, at, end);
        if (!box || box->type == type) return box;
        at = box->end;
    }
    return std::nullopt;
}

// Bytes already read, walked as boxes by the same code as the file's own.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> into) override {
        if (offset >= bytes_.size()) return 0;
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), bytes_.size() - offset));
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
        return count;
    }

    std::uint64_t Size() override { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
};

// The ID of the first item of type "Exif" in an iinf box. Its entry count
// is not trusted: the entries are walked to the box's end.
std::optional<std::uint64_t> ExifItem(MemorySource& meta, const Bytes& bytes, const Box& iinf) {
    if (!bytes.Has(iinf.content, 4)) return std::nullopt;
    // A full box; its count takes two bytes in version 0, four after.
    std::uint64_t at = iinf.content + (bytes.At(iinf.content) == 0 ? 6 : 8);
    for (int i = 0; i < kMostBoxes; ++i) {
        const std::optional<Box> infe = BoxAt(meta, at, iinf.end);
        if (!infe) return std::nullopt;
        at = infe->end;
        const Bytes entry = bytes.Part(infe->content, infe->end - infe->content);
        // Versions 2 and 3 name the item's type after its ID (16 or 32
        // bits) and a 16-bit protection index.
        if (infe->type != FourCc("infe") || !entry.Has(0, 1) || entry.At(0) < 2) continue;
        const std::uint64_t idWidth = entry.At(0) == 2 ? 2 : 4;
        if (entry.Has(4, idWidth + 6) && entry.Text(4 + idWidth + 2, 4) == "Exif") {
            return entry.Number(4, idWidth, true);
        }
    }
    return std::nullopt;
}

// The content of item `id` as the iloc box places it in the file, at most
// kMostRead of it; empty where the box does not place it in this file.
std::vector<std::uint8_t> ItemData(ByteSource& file, const Bytes& iloc, std::uint64_t id) {
    if (!iloc.Has(0, 6) || iloc.At(0) > 2) return {};
    const std::uint8_t version = iloc.At(0);
    const std::uint64_t offsetSize = iloc.At(4) >> 4;
    const std::uint64_t lengthSize = iloc.At(4) & 15;
    const std::uint64_t baseSize = iloc.At(5) >> 4;
    const std::uint64_t indexSize = version == 0 ? 0 : iloc.At(5) & 15;
    for (const std::uint64_t size : {offsetSize, lengthSize, baseSize, indexSize}) {
        if (size != 0 && size != 4 && size != 8) return {};
    }
    const std::uint64_t idWidth = version < 2 ? 2 : 4;
    const std::uint64_t methodWidth = version == 0 ? 0 : 2;
    const std::uint64_t extentSize = indexSize + offsetSize + lengthSize;
    std::uint64_t at = 6;
    if (!iloc.Has(at, idWidth)) return {};
    // The count is not trusted either: the walk ends where the box does.
    const std::uint64_t items = iloc.Number(at, idWidth, true);
    at += idWidth;
    for (std::uint64_t item = 0; item < items; ++item) {
        if (!iloc.Has(at, idWidth + methodWidth + 2 + baseSize + 2)) return {};
        const std::uint64_t itemId = iloc.Number(at, idWidth, true);
        const std::uint64_t method = iloc.Number(at + idWidth, methodWidth, true) & 15;
        at += idWidth + methodWidth;
        const std::uint64_t reference = iloc.Number(at, 2, true);
        const std::uint64_t base = iloc.Number(at + 2, baseSize, true);
        at += 2 + baseSize;
        const std::uint64_t extents = iloc.Number(at, 2, true);
        at += 2;
        if (!iloc.Has(at, extents * extentSize)) return {};
        if (itemId != id) {
            at += extents * extentSize;
            continue;
        }
        // Only items in the file's own bytes are read, not ones in idat,
        // in other items or in other files.
        if (method != 0 || reference != 0 || extents > kMostExtents) return {};
        const std::uint64_t fileSize = file.Size();
        std::vector<std::uint8_t> data;
        for (std::uint64_t extent = 0; extent < extents; ++extent, at += extentSize) {
            const std::uint64_t offset = iloc.Number(at + indexSize, offsetSize, true);
            const std::uint64_t length = iloc.Number(at + indexSize + offsetSize, lengthSize, true);
            if (offset > std::numeric_limits<std::uint64_t>::max() - base || base + offset > fileSize) return {};
            const std::uint64_t start = base + offset;
            // A length of 0 stands for the rest of the file.
            const std::uint64_t size = length == 0 ? fileSize - start : length;
            if (size > fileSize - start) return {};
            if (!AppendRead(file, start, std::min(size, kMostRead - data.size()), data)) return {};
        }
        return data;
    }
    return {};
}

// HEIF and AVIF keep EXIF as an item of their `meta` box: the item's data
// starts with the offset of the TIFF header past these four bytes.
std::optional<CaptureTime> TimeFromHeif(ByteSource& file, const Box& meta) {
    if (meta.end - meta.content > kMostRead) return std::nullopt;
    std::vector<std::uint8_t> content;
    if (!AppendRead(file, meta.content, meta.end - meta.content, content)) return std::nullopt;
    MemorySource inside(content);
    const Bytes bytes(content);
    // A full box: its version and flags come first.
    const std::optional<Box> iinf = FindBox(inside, 4, content.size(), FourCc("iinf"));
    const std::optional<Box> iloc = FindBox(inside, 4, content.size(), FourCc("iloc"));
    if (!iinf || !iloc) return std::nullopt;
    const std::optional<std::uint64_t> item = ExifItem(inside, bytes, *iinf);
    if (!item) return std::nullopt;
    const std::vector<std::uint8_t> data = ItemData(file, bytes.Part(iloc->content, iloc->end - iloc->content), *item);
    const Bytes exif(data);
    if (!exif.Has(0, 4)) return std::nullopt;
    const std::uint64_t tiff = 4 + exif.Number(0, 4, true);
    if (!exif.Has(tiff, 0)) return std::nullopt;
    return TimeFromTiff(exif.Part(tiff, exif.Size() - tiff));
}

// The movie header's creation time: seconds since 1904 in UTC, 32 bits in
// version 0 and 64 in version 1; 0 where the camera named none.
std::optional<CaptureTime> TimeFromMovie(ByteSource& file, const Box& moov) {
    const std::optional<Box> mvhd = FindBox(file, moov.content, moov.end, FourCc("mvhd"));
    if (!mvhd) return std::nullopt;
    std::array<std::uint8_t, 12> buffer{};
    const Bytes header(ReadUpTo(file, mvhd->content, mvhd->end, buffer));
    if (!header.Has(0, 1) || header.At(0) > 1) return std::nullopt;
    const std::uint64_t width = header.At(0) == 0 ? 4 : 8;
    if (!header.Has(4, width)) return std::nullopt;
    const std::uint64_t since1904 = header.Number(4, width, true);
    if (since1904 == 0 || since1904 >= kSecondsPastLastYear - kSeconds1601To1904) return std::nullopt;
    const std::uint64_t seconds = since1904 + kSeconds1601To1904;
    CaptureTime time;
    time.utc = true;
    SetDate(static_cast<std::int64_t>(seconds / kSecondsPerDay), time.calendar);
    time.calendar.hour = static_cast<int>(seconds % kSecondsPerDay / 3600);
    time.calendar.minute = static_cast<int>(seconds % 3600 / 60);
    time.calendar.second = static_cast<int>(seconds % 60);
    return time;
}

// ISO base media files (HEIF, AVIF, MP4, QuickTime): top-level boxes are
// walked by their headers, which for a video puts `moov` past its data.
std::optional<CaptureTime> TimeFromBoxes(ByteSource& file) {
    const std::uint64_t size = file.Size();
    if (const std::optional<Box> meta = FindBox(file, 0, size, FourCc("meta"))) {
        if (std::optional<CaptureTime> time = TimeFromHeif(file, *meta)) return time;
    }
    const std::optional<Box> moov = FindBox(file, 0, size, FourCc("moov"));
    return moov ? TimeFromMovie(file, *moov) : std::nullopt;
}

std::optional<CaptureTime> TimeFromHead(const Bytes& head, ByteSource& file) {
    if (head.Starts(0, "\xFF\xD8"sv)) return TimeFromJpeg(head);
    if (head.Starts(0, "\x89PNG\r\n\x1A\n"sv)) return TimeFromPng(head);
    if (head.Starts(0, "RIFF"sv) && head.Starts(8, "WEBP"sv)) {
        return TimeFromWebp(file, std::min(file.Size(), 8 + head.Number(4, 4, false)));
    }
    // Files with `ftyp` name their brand; older QuickTime files start with
    // one of their other top-level boxes.
    if (head.Has(4, 4)) {
        for (const std::string_view type : {"ftyp"sv, "moov"sv, "mdat"sv, "wide"sv, "free"sv, "skip"sv}) {
            if (head.Text(4, 4) == type) return TimeFromBoxes(file);
        }
    }
    return TimeFromTiff(head);
}

}  // namespace

std::uint64_t CaptureTime::Ticks() const {
    const std::int64_t seconds =
        DaysSince1601(calendar.year, calendar.month, calendar.day) * static_cast<std::int64_t>(kSecondsPerDay) +
        calendar.hour * 3600 + calendar.minute * 60 + calendar.second;
    return static_cast<std::uint64_t>(seconds) * 10'000'000 + fraction;
}

std::uint64_t CaptureTime::UtcTicks() const {
    // The reader keeps no offset that would put the moment before 1601.
    const std::int64_t shift = std::int64_t{offsetMinutes.value_or(0)} * 60 * 10'000'000;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(Ticks()) - shift);
}

std::optional<CaptureTime> ReadCaptureTime(ByteSource& file) {
    const std::uint64_t size = file.Size();
    std::vector<std::uint8_t> head;
    AppendRead(file, 0, std::min(size, kFirstRead), head);
    bool ranOff = false;
    const std::optional<CaptureTime> time = TimeFromHead(Bytes(head, head.size() < size, ranOff), file);
    if (!ranOff) return time;
    // The format's structure ran past the first read: even a time found
    // may be only the fallback for one further on.
    AppendRead(file, head.size(), std::min(size, kMostRead) - head.size(), head);
    return TimeFromHead(Bytes(head), file);
}
