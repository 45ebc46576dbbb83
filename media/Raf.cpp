#include "media/Raf.h"

#include <array>

#include "media/Jpeg.h"

namespace {

// The mark, a format version, a camera ID and name (60 bytes), a
// directory version and 20 bytes of its own; then the JPEG's place.
constexpr std::uint64_t kJpegPlace = 84;

}  // namespace

std::optional<CaptureTime> TimeFromRaf(ByteSource& file) {
    std::array<std::uint8_t, kJpegPlace + 8> header{};
    if (!ReadExactly(file, 0, header)) return std::nullopt;
    const Bytes bytes(header);
    if (!bytes.Starts(0, "FUJIFILMCCD-RAW ")) return std::nullopt;
    const std::uint64_t offset = bytes.Number(kJpegPlace, 4, true);
    const std::uint64_t length = bytes.Number(kJpegPlace + 4, 4, true);
    const std::uint64_t size = file.Size();
    if (offset > size || length > size - offset) return std::nullopt;
    ByteWindow jpeg(file, offset, length);
    std::array<std::uint8_t, 2> start{};
    if (!ReadExactly(jpeg, 0, start) || start[0] != 0xFF || start[1] != 0xD8) return std::nullopt;
    return TimeFromJpeg(jpeg);
}
