#include "media/Tiff.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "media/Dates.h"

namespace {

using namespace std::string_view_literals;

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

// Tags come in ascending order, the dates among the first; a value longer
// than a date and its offset is cut.
constexpr std::uint64_t kMostEntries = 1024;
constexpr std::uint64_t kMostValue = 64;

// The entries of one IFD, read at once. Its stated count is taken only
// where the whole IFD fits in its structure.
class Ifd {
public:
    explicit Ifd(const std::optional<TiffIfd>& where) {
        if (!where) return;
        where_ = *where;
        std::array<std::uint8_t, 2> count{};
        if (!ReadExactly(*where_.tiff, where_.offset, count)) return;
        const std::uint64_t stated = Bytes(count).Number(0, 2, where_.bigEndian);
        const std::uint64_t size = where_.tiff->Size();
        if (where_.offset + 2 > size || stated * 12 > size - where_.offset - 2) return;
        ReadBlock(*where_.tiff, where_.offset + 2, std::min(stated, kMostEntries) * 12, entries_);
    }

    std::uint64_t Number(std::uint64_t at, std::uint64_t width) const {
        return Bytes(entries_).Number(at, width, where_.bigEndian);
    }

    // Where the 12-byte entry of `tag` starts among the entries.
    std::optional<std::uint64_t> Find(std::uint16_t tag) const {
        for (std::uint64_t at = 0; at + 12 <= entries_.size(); at += 12) {
            if (Number(at, 2) == tag) return at;
        }
        return std::nullopt;
    }

    // An ASCII value up to its first NUL; empty where there is none that fits.
    std::string_view Ascii(std::uint16_t tag, std::array<char, kMostValue>& buffer) const {
        const std::optional<std::uint64_t> entry = Find(tag);
        if (!entry || Number(*entry + 2, 2) != kTypeAscii) return {};
        const std::uint64_t count = Number(*entry + 4, 4);
        std::string_view text;
        if (count <= 4) {  // values of up to four bytes lie in the entry itself
            text = Bytes(entries_).Text(*entry + 8, count);
        } else {
            const std::uint64_t at = Number(*entry + 8, 4);
            const std::uint64_t size = where_.tiff->Size();
            if (at > size || count > size - at) return {};
            const std::size_t length = static_cast<std::size_t>(std::min(count, kMostValue));
            const std::span<std::uint8_t> into(reinterpret_cast<std::uint8_t*>(buffer.data()), length);
            if (!ReadExactly(*where_.tiff, at, into)) return {};
            text = {buffer.data(), length};
        }
        return text.substr(0, text.find('\0'));
    }

    // The IFD a pointer entry of `tag` names, in the same structure.
    std::optional<TiffIfd> Pointer(std::uint16_t tag) const {
        const std::optional<std::uint64_t> entry = Find(tag);
        if (!entry) return std::nullopt;
        const std::uint64_t type = Number(*entry + 2, 2);
        if ((type != kTypeLong && type != kTypeIfd) || Number(*entry + 4, 4) != 1) return std::nullopt;
        return TiffIfd{where_.tiff, where_.bigEndian, Number(*entry + 8, 4)};
    }

private:
    TiffIfd where_;
    std::vector<std::uint8_t> entries_;
};

std::optional<CaptureTime> TimeFrom(const Ifd& ifd0, const Ifd& exif) {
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
    std::array<char, kMostValue> buffer{};
    for (const Source& source : kSources) {
        std::optional<CaptureTime> time = ParseExifDate((source.inExif ? exif : ifd0).Ascii(source.tag, buffer));
        if (!time) continue;
        time->fraction = ParseSubSecond(exif.Ascii(source.subSecondTag, buffer));
        SetOffset(*time, ParseOffset(exif.Ascii(source.offsetTag, buffer)));
        return time;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TiffIfd> FirstIfd(ByteSource& tiff) {
    std::array<std::uint8_t, 8> header{};
    if (!ReadExactly(tiff, 0, header)) return std::nullopt;
    const Bytes bytes(header);
    // Plain TIFF and its raw variants: ORF marks itself "IIRO", "IIRS" or
    // "MMOR", RW2 "IIU\0".
    const std::string_view mark = bytes.Text(0, 4);
    bool bigEndian = false;
    if (mark == "MM\0*"sv || mark == "MMOR"sv) {
        bigEndian = true;
    } else if (mark != "II*\0"sv && mark != "IIRO"sv && mark != "IIRS"sv && mark != "IIU\0"sv) {
        return std::nullopt;
    }
    return TiffIfd{&tiff, bigEndian, bytes.Number(4, 4, bigEndian)};
}

std::optional<CaptureTime> TimeFromIfds(const std::optional<TiffIfd>& ifd0, const std::optional<TiffIfd>& exif) {
    return TimeFrom(Ifd(ifd0), Ifd(exif));
}

std::optional<CaptureTime> TimeFromTiff(ByteSource& tiff) {
    const Ifd ifd0(FirstIfd(tiff));
    return TimeFrom(ifd0, Ifd(ifd0.Pointer(kTagExifIfd)));
}
