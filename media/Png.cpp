/*
 * Walks the chunks by their headers and returns the date of the first eXIf chunk if it has one.
 * The first iTXt chunk with the XMP keyword is only noted, since an eXIf may still follow, and is
 * read when the walk ends at IEND, at a chunk that does not fit or at the chunk limit.
 */
#include "media/Png.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "media/Tiff.h"
#include "media/Xmp.h"

namespace {

using namespace std::string_view_literals;

constexpr int kMostChunks = 4096;
constexpr std::uint64_t kMostXmp = 256 * 1024;
constexpr std::string_view kXmpKeyword = "XML:com.adobe.xmp\0"sv;

// The XMP of an iTXt chunk's data: after its keyword, an uncompressed
// flag and method, and two NUL-ended texts (language and keyword).
std::optional<CaptureTime> TimeFromXmpChunk(ByteSource& file, std::uint64_t at, std::uint64_t length) {
    std::vector<std::uint8_t> data;
    if (!ReadBlock(file, at, std::min(length, kMostXmp), data)) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    // The keyword and its NUL take 18 bytes, so the flag is at 18, the method at 19 and the
    // language text from 20. With both texts empty, their NULs are at 20 and 21 and the packet
    // starts at 22.
    if (text.size() < kXmpKeyword.size() + 2 || text[kXmpKeyword.size()] != 0) return std::nullopt;
    const std::size_t language = text.find('\0', kXmpKeyword.size() + 2);
    // A missing first NUL is passed on as npos, because npos + 1 would wrap to 0 and search from
    // the start.
    const std::size_t keyword = language == std::string_view::npos ? language : text.find('\0', language + 1);
    if (keyword == std::string_view::npos) return std::nullopt;
    return TimeFromXmpText(text.substr(keyword + 1));
}

}  // namespace

std::optional<CaptureTime> TimeFromPng(ByteSource& file) {
    const std::uint64_t size = file.Size();
    std::optional<std::uint64_t> xmpAt;
    std::uint64_t xmpLength = 0;
    bool exifSeen = false;
    std::uint64_t at = 8;
    for (int i = 0; i < kMostChunks; ++i) {
        std::array<std::uint8_t, 8> buffer{};
        if (!ReadExactly(file, at, buffer)) break;
        const Bytes header(buffer);
        const std::uint64_t length = header.Number(0, 4, true);
        const std::string_view type = header.Text(4, 4);
        // The 8 header bytes were read, so the subtraction cannot wrap.
        if (type == "IEND" || length > size - at - 8) break;
        if (type == "eXIf" && !exifSeen) {
            exifSeen = true;
            ByteWindow tiff(file, at + 8, length);
            if (std::optional<CaptureTime> time = TimeFromTiff(tiff)) return time;
        } else if (type == "iTXt" && !xmpAt && length >= kXmpKeyword.size()) {
            std::array<std::uint8_t, kXmpKeyword.size()> keyword{};
            if (ReadExactly(file, at + 8, keyword) && Bytes(keyword).Starts(0, kXmpKeyword)) {
                xmpAt = at + 8;
                xmpLength = length;
            }
        }
        // The chunk's data and its CRC.
        if (length + 4 > size - at - 8) break;
        // Length, type and CRC take 12 bytes: a chunk at 8 with 13 bytes of data puts the next at
        // 33.
        at += 12 + length;
    }
    return xmpAt ? TimeFromXmpChunk(file, *xmpAt, xmpLength) : std::nullopt;
}
