/*
 * Walks the segments from marker to marker and returns the date of the first EXIF segment that
 * yields one. An XMP packet met on the way is only noted by place and length, and parsed once the
 * walk ends without an EXIF date, so EXIF wins whichever comes first. A malformed or cut segment
 * ends the walk, but a packet noted before it is still read.
 */
#include "media/Jpeg.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "media/Tiff.h"
#include "media/Xmp.h"

namespace {

using namespace std::string_view_literals;

constexpr int kMostSegments = 1024;
// The sv suffix keeps the trailing NULs in the size, which the offsets below add to step past the
// name.
constexpr std::string_view kExifName = "Exif\0\0"sv;
constexpr std::string_view kXmpName = "http://ns.adobe.com/xap/1.0/\0"sv;

}  // namespace

std::optional<CaptureTime> TimeFromJpeg(ByteSource& file) {
    const std::uint64_t size = file.Size();
    std::optional<std::uint64_t> xmpAt;
    std::uint64_t xmpLength = 0;
    std::uint64_t at = 2;
    for (int i = 0; i < kMostSegments; ++i) {
        std::array<std::uint8_t, 4> buffer{};
        const Bytes head(ReadUpTo(file, at, size, buffer));
        if (!head.Has(0, 2) || head.At(0) != 0xFF) break;
        const std::uint8_t marker = head.At(1);
        if (marker == 0xFF) {  // a fill byte before the marker
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // markers without a length
        // The image data starts at SOS; EXIF and XMP come before it.
        if (marker == 0xD9 || marker == 0xDA || !head.Has(2, 2)) break;
        const std::uint64_t length = head.Number(2, 2, true);
        // The length counts its own two bytes, where `at` now stands: with `at` 4 and length 16,
        // the payload runs from 6 up to 20, the next marker.
        if (length < 2 || length > size - at) break;
        if (marker == 0xE1) {
            std::array<std::uint8_t, kXmpName.size()> name{};
            const std::uint64_t named = std::min<std::uint64_t>(name.size(), length - 2);
            const Bytes bytes{std::span(name).first(named)};
            if (!ReadExactly(file, at + 2, std::span(name).first(named))) break;
            if (bytes.Starts(0, kExifName)) {
                ByteWindow tiff(file, at + 2 + kExifName.size(), length - 2 - kExifName.size());
                if (std::optional<CaptureTime> time = TimeFromTiff(tiff)) return time;
            } else if (!xmpAt && bytes.Starts(0, kXmpName)) {
                xmpAt = at + 2 + kXmpName.size();
                xmpLength = length - 2 - kXmpName.size();
            }
        }
        at += length;
    }
    if (!xmpAt) return std::nullopt;
    ByteWindow xmp(file, *xmpAt, xmpLength);
    return TimeFromXmp(xmp);
}
