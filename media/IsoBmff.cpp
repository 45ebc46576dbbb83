#include "media/IsoBmff.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <vector>

#include "media/Dates.h"
#include "media/Tiff.h"
#include "media/Xmp.h"

namespace {

using namespace std::string_view_literals;

constexpr int kMostBoxes = 1024;
constexpr std::uint64_t kMostMeta = 256 * 1024;
constexpr std::uint64_t kMostItem = 256 * 1024;
constexpr std::uint64_t kMostExtents = 16;
// Canon's box of CR3 metadata inside moov.
constexpr std::string_view kCanonUuid = "\x85\xC0\xB6\x87\x82\x0F\x11\xE0\x81\x11\xF4\xCE\x46\x2B\x6A\x48"sv;
constexpr std::string_view kCreationDateKey = "com.apple.quicktime.creationdate"sv;

constexpr std::uint32_t FourCc(std::string_view code) {
    std::uint32_t value = 0;
    for (const char c : code) value = (value << 8) | static_cast<std::uint8_t>(c);
    return value;
}

constexpr std::uint64_t kSeconds1601To1904 = DaysSince1601(1904, 1, 1) * kSecondsPerDay;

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

// A `meta` box's content read at once, and where its boxes start: ISO's is
// a full box, QuickTime's starts with its `hdlr` box right away.
struct Meta {
    std::vector<std::uint8_t> content;
    std::uint64_t boxes = 0;
};

std::optional<Meta> ReadMeta(ByteSource& file, const Box& meta) {
    Meta out;
    if (meta.end - meta.content > kMostMeta || !ReadBlock(file, meta.content, meta.end - meta.content, out.content)) {
        return std::nullopt;
    }
    out.boxes = Bytes(out.content).Starts(4, "hdlr") ? 0 : 4;
    return out;
}

// The HEIF items of one type: the EXIF item, or XMP, a "mime" item of
// RDF. The entry count of iinf is not trusted: the entries are walked to
// the box's end.
enum class ItemKind { exif, xmp };

std::optional<std::uint64_t> FindItem(MemorySource& meta, const Bytes& bytes, const Box& iinf, ItemKind kind) {
    if (!bytes.Has(iinf.content, 4)) return std::nullopt;
    // A full box; its count takes two bytes in version 0, four after.
    std::uint64_t at = iinf.content + (bytes.At(iinf.content) == 0 ? 6 : 8);
    for (int i = 0; i < kMostBoxes; ++i) {
        const std::optional<Box> infe = BoxAt(meta, at, iinf.end);
        if (!infe) return std::nullopt;
        at = infe->end;
        const Bytes entry = bytes.Part(infe->content, infe->end - infe->content);
        // Versions 2 and 3 name the item's type after its ID (16 or 32
        // bits) and a 16-bit protection index; then its name, and for a
        // "mime" item its content type, each ending in NUL.
        if (infe->type != FourCc("infe") || !entry.Has(0, 1) || entry.At(0) < 2) continue;
        const std::uint64_t idWidth = entry.At(0) == 2 ? 2 : 4;
        const std::uint64_t typeAt = 4 + idWidth + 2;
        if (!entry.Has(typeAt, 4)) continue;
        const std::uint64_t id = entry.Number(4, idWidth, true);
        if (kind == ItemKind::exif) {
            if (entry.Text(typeAt, 4) == "Exif") return id;
            continue;
        }
        if (entry.Text(typeAt, 4) != "mime") continue;
        const std::string_view names = entry.Text(typeAt + 4, entry.Size() - typeAt - 4);
        const std::size_t nameEnd = names.find('\0');
        if (nameEnd != std::string_view::npos && names.substr(nameEnd + 1).starts_with("application/rdf+xml\0"sv)) {
            return id;
        }
    }
    return std::nullopt;
}

// The content of item `id` as the iloc box places it, in the file
// (construction method 0) or in the meta box's idat (method 1), at most
// kMostItem of it; empty where the box does not place it so.
std::vector<std::uint8_t> ItemData(ByteSource& file, const Bytes& iloc, std::optional<Bytes> idat, std::uint64_t id) {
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
        // Not items in other items or in other files.
        if (method > 1 || (method == 1 && !idat) || reference != 0 || extents > kMostExtents) return {};
        MemorySource idatSource(idat ? idat->Span() : std::span<const std::uint8_t>());
        ByteSource& source = method == 0 ? file : idatSource;
        const std::uint64_t sourceSize = source.Size();
        std::vector<std::uint8_t> data;
        std::vector<std::uint8_t> piece;
        for (std::uint64_t extent = 0; extent < extents; ++extent, at += extentSize) {
            const std::uint64_t offset = iloc.Number(at + indexSize, offsetSize, true);
            const std::uint64_t length = iloc.Number(at + indexSize + offsetSize, lengthSize, true);
            if (offset > std::numeric_limits<std::uint64_t>::max() - base || base + offset > sourceSize) return {};
            const std::uint64_t start = base + offset;
            // A length of 0 stands for the rest of the file.
            const std::uint64_t size = length == 0 ? sourceSize - start : length;
            if (size > sourceSize - start) return {};
            if (!ReadBlock(source, start, std::min(size, kMostItem - data.size()), piece)) return {};
            data.insert(data.end(), piece.begin(), piece.end());
        }
        return data;
    }
    return {};
}

// HEIF and AVIF keep EXIF as an item of their `meta` box: the item's data
// starts with the offset of the TIFF header past these four bytes.
std::optional<CaptureTime> TimeFromHeif(ByteSource& file, const Box& metaBox) {
    const std::optional<Meta> meta = ReadMeta(file, metaBox);
    if (!meta) return std::nullopt;
    MemorySource inside(meta->content);
    const Bytes bytes(meta->content);
    const std::uint64_t size = meta->content.size();
    const std::optional<Box> iinf = FindBox(inside, meta->boxes, size, FourCc("iinf"));
    const std::optional<Box> iloc = FindBox(inside, meta->boxes, size, FourCc("iloc"));
    if (!iinf || !iloc) return std::nullopt;
    std::optional<Bytes> idat;
    if (const std::optional<Box> box = FindBox(inside, meta->boxes, size, FourCc("idat"))) {
        idat = bytes.Part(box->content, box->end - box->content);
    }
    // A full box: its version and flags come first.
    const Bytes locations = bytes.Part(iloc->content, iloc->end - iloc->content);
    if (const std::optional<std::uint64_t> item = FindItem(inside, bytes, *iinf, ItemKind::exif)) {
        const std::vector<std::uint8_t> data = ItemData(file, locations, idat, *item);
        const Bytes exif(data);
        if (exif.Has(0, 4)) {
            const std::uint64_t tiff = 4 + exif.Number(0, 4, true);
            if (exif.Has(tiff, 0)) {
                MemorySource structure(exif.From(tiff).Span());
                if (std::optional<CaptureTime> time = TimeFromTiff(structure)) return time;
            }
        }
    }
    const std::optional<std::uint64_t> xmp = FindItem(inside, bytes, *iinf, ItemKind::xmp);
    if (!xmp) return std::nullopt;
    const std::vector<std::uint8_t> packet = ItemData(file, locations, idat, *xmp);
    return TimeFromXmpText({reinterpret_cast<const char*>(packet.data()), packet.size()});
}

// CR3: IFD0 in CMT1, the EXIF IFD in CMT2, each a TIFF structure of its
// own, in Canon's uuid box.
std::optional<CaptureTime> TimeFromCanon(ByteSource& file, const Box& uuid) {
    const std::uint64_t boxes = uuid.content + kCanonUuid.size();
    const std::optional<Box> cmt1 = FindBox(file, boxes, uuid.end, FourCc("CMT1"));
    const std::optional<Box> cmt2 = FindBox(file, boxes, uuid.end, FourCc("CMT2"));
    std::optional<ByteWindow> ifd0Tiff, exifTiff;
    std::optional<TiffIfd> ifd0, exif;
    if (cmt1) {
        ifd0Tiff.emplace(file, cmt1->content, cmt1->end - cmt1->content);
        ifd0 = FirstIfd(*ifd0Tiff);
    }
    if (cmt2) {
        exifTiff.emplace(file, cmt2->content, cmt2->end - cmt2->content);
        exif = FirstIfd(*exifTiff);
    }
    return TimeFromIfds(ifd0, exif);
}

// Apple's creation date: the key's place in `keys` (from 1) names its
// entry in `ilst`, whose `data` box holds the date as UTF-8 text with
// its offset, "2024-05-10T08:00:00-0400".
std::optional<CaptureTime> TimeFromQuickTimeKeys(ByteSource& file, const Box& metaBox) {
    const std::optional<Meta> meta = ReadMeta(file, metaBox);
    if (!meta) return std::nullopt;
    MemorySource inside(meta->content);
    const Bytes bytes(meta->content);
    const std::uint64_t size = meta->content.size();
    const std::optional<Box> keys = FindBox(inside, meta->boxes, size, FourCc("keys"));
    const std::optional<Box> ilst = FindBox(inside, meta->boxes, size, FourCc("ilst"));
    if (!keys || !ilst) return std::nullopt;
    // A full box, then the count, which the walk does not trust.
    std::uint64_t at = keys->content + 8;
    std::uint32_t index = 0;
    for (std::uint32_t i = 1; i <= kMostBoxes && !index; ++i) {
        const std::optional<Box> key = BoxAt(inside, at, keys->end);
        if (!key) return std::nullopt;
        at = key->end;
        if (key->type == FourCc("mdta") && bytes.Text(key->content, key->end - key->content) == kCreationDateKey) {
            index = i;
        }
    }
    if (!index) return std::nullopt;
    const std::optional<Box> entry = FindBox(inside, ilst->content, ilst->end, index);
    if (!entry) return std::nullopt;
    const std::optional<Box> data = FindBox(inside, entry->content, entry->end, FourCc("data"));
    // Its type (1: UTF-8) and locale come first.
    if (!data || data->end - data->content < 8 ||
        bytes.Number(data->content, 4, true) != 1) {
        return std::nullopt;
    }
    return ParseIsoDate(bytes.Text(data->content + 8, data->end - data->content - 8));
}

// The movie header's creation time: seconds since 1904 in UTC, 32 bits in
// version 0 and 64 in version 1; 0 where the camera named none.
std::optional<CaptureTime> TimeFromMovieHeader(ByteSource& file, const Box& mvhd) {
    std::array<std::uint8_t, 12> buffer{};
    const Bytes header(ReadUpTo(file, mvhd.content, mvhd.end, buffer));
    if (!header.Has(0, 1) || header.At(0) > 1) return std::nullopt;
    const std::uint64_t width = header.At(0) == 0 ? 4 : 8;
    if (!header.Has(4, width)) return std::nullopt;
    const std::uint64_t since1904 = header.Number(4, width, true);
    if (since1904 == 0 || since1904 > std::numeric_limits<std::uint64_t>::max() - kSeconds1601To1904) {
        return std::nullopt;
    }
    return UtcTime(since1904 + kSeconds1601To1904);
}

}  // namespace

// Top-level boxes are walked by their headers, which for a video puts
// `moov` past its data; moov's own boxes are walked once for Canon's
// uuid box, Apple's meta and the movie header, read in that order.
std::optional<CaptureTime> TimeFromBoxes(ByteSource& file) {
    const std::uint64_t size = file.Size();
    if (const std::optional<Box> meta = FindBox(file, 0, size, FourCc("meta"))) {
        if (std::optional<CaptureTime> time = TimeFromHeif(file, *meta)) return time;
    }
    const std::optional<Box> moov = FindBox(file, 0, size, FourCc("moov"));
    if (!moov) return std::nullopt;
    std::optional<Box> canon, meta, mvhd;
    std::uint64_t at = moov->content;
    for (int i = 0; i < kMostBoxes; ++i) {
        const std::optional<Box> box = BoxAt(file, at, moov->end);
        if (!box) break;
        at = box->end;
        if (box->type == FourCc("mvhd") && !mvhd) {
            mvhd = box;
        } else if (box->type == FourCc("meta") && !meta) {
            meta = box;
        } else if (box->type == FourCc("uuid") && !canon && box->end - box->content >= kCanonUuid.size()) {
            std::array<std::uint8_t, kCanonUuid.size()> id{};
            if (ReadExactly(file, box->content, id) && Bytes(id).Starts(0, kCanonUuid)) canon = box;
        }
    }
    if (canon) {
        if (std::optional<CaptureTime> time = TimeFromCanon(file, *canon)) return time;
    }
    if (meta) {
        if (std::optional<CaptureTime> time = TimeFromQuickTimeKeys(file, *meta)) return time;
    }
    return mvhd ? TimeFromMovieHeader(file, *mvhd) : std::nullopt;
}
