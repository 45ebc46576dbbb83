/*
 * Walks the chunks of a RIFF container in file order and stops at the first EXIF chunk, whose TIFF
 * data then decides the result. The first XMP chunk is only remembered on the way, and its text is
 * read after the walk if no EXIF chunk was met.
 */
#include "media/Webp.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "media/Tiff.h"
#include "media/Xmp.h"

namespace {

using namespace std::string_view_literals;

constexpr int kMostChunks = 1024;

}  // namespace

std::optional<CaptureTime> TimeFromWebp(ByteSource& file) {
    std::array<std::uint8_t, 12> riff{};
    if (!ReadExactly(file, 0, riff)) return std::nullopt;
    // The RIFF size does not count its own first 8 bytes; a cut-off file ends the walk earlier.
    const std::uint64_t end = std::min(file.Size(), 8 + Bytes(riff).Number(4, 4, false));
    std::optional<std::uint64_t> xmpAt;
    std::uint64_t xmpSize = 0;
    std::uint64_t at = 12;
    for (int i = 0; i < kMostChunks && at + 8 <= end; ++i) {
        std::array<std::uint8_t, 8> buffer{};
        if (!ReadExactly(file, at, buffer)) break;
        const Bytes header(buffer);
        const std::string_view type = header.Text(0, 4);
        const std::uint64_t size = header.Number(4, 4, false);
        // Only the extended format, which starts with VP8X, holds metadata.
        if ((i == 0 && type != "VP8X") || size > end - at - 8) break;
        if (type == "EXIF") {
            // Some writers put JPEG's "Exif\0\0" before the TIFF header.
            std::array<std::uint8_t, 6> name{};
            const bool named = size >= 6 && ReadExactly(file, at + 8, name) && Bytes(name).Starts(0, "Exif\0\0"sv);
            const std::uint64_t skip = named ? 6 : 0;
            ByteWindow tiff(file, at + 8 + skip, size - skip);
            return TimeFromTiff(tiff);
        }
        if (type == "XMP " && !xmpAt) {
            xmpAt = at + 8;
            xmpSize = size;
        }
        // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    // Also reached after a break, so an XMP chunk found before a damaged chunk still counts.
    if (!xmpAt) return std::nullopt;
    ByteWindow xmp(file, *xmpAt, xmpSize);
    return TimeFromXmp(xmp);
}
