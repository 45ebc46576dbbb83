/*
 * Builds small media files in memory byte by byte, from JPEG and TIFF to movies and Matroska, and
 * pairs each with the capture time a reader is expected to find in it. Byte helpers at the bottom
 * write numbers and join parts, the builders for each format wrap payloads in their
 * length-prefixed segments, chunks or boxes, and the two tables at the end combine these into
 * well-formed and damaged samples. A file is a list of pieces at offsets, so gigabytes of gap cost
 * no memory, and SampleSource serves it while counting what is read. Expected times are written
 * exactly as Describe prints them, so a change of its format changes the tables too.
 */
#include "tests/media/CaptureSamples.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <utility>

using namespace std::string_literals;

// Starts a file with its bytes at offset 0; further pieces are added through Place.
SampleFile::SampleFile(ByteString bytes) { Place(0, std::move(bytes)); }

// Adds bytes at an offset without filling the gap before them. The size becomes the furthest end
// of any piece: two bytes placed at 5,000,000 give 5,000,002. Pieces are kept in the order of the
// calls, not by offset, and Read copies them in that order, so where two overlap the later one
// shows.
SampleFile& SampleFile::Place(std::uint64_t offset, ByteString bytes) {
    size = std::max(size, offset + bytes.size());
    pieces.push_back({offset, std::move(bytes)});
    return *this;
}

// Copies the file as if it had been cut at the given length: pieces past the cut are dropped, the
// one across it is shortened. A cut inside a gap leaves only the smaller size to mark it, and a
// length beyond the file leaves the size as it was.
SampleFile SampleFile::Truncated(std::uint64_t length) const {
    SampleFile cut;
    for (const Piece& piece : pieces) {
        // Must come before the subtraction below, which is unsigned and would wrap for a piece
        // starting past the cut.
        if (piece.offset >= length) continue;
        const std::uint64_t kept = std::min<std::uint64_t>(piece.bytes.size(), length - piece.offset);
        cut.pieces.push_back(
            {piece.offset, ByteString(piece.bytes.begin(), piece.bytes.begin() + static_cast<std::ptrdiff_t>(kept))});
    }
    cut.size = std::min(size, length);
    return cut;
}

// Fills the buffer from the file and returns how many bytes the file had for it, which is fewer
// than asked near the end. The counters record each call, so a test can check how sparingly a
// reader works as well as what it finds.
std::size_t SampleSource::Read(std::uint64_t offset, std::span<std::uint8_t> into) {
    ++reads;
    // The offset is compared first so that the subtraction cannot wrap, and the sum of offset and
    // length, which could overflow, is never formed. A read that stops exactly at the end is
    // within bounds; one byte more sets the flag, even though the read itself is only shortened.
    if (offset > file_.size || into.size() > file_.size - offset) pastEnd = true;
    // A read from the end onwards still counts as a read but adds nothing to the bytes read, and
    // the buffer is left untouched.
    if (offset >= file_.size) return 0;
    const std::uint64_t count = std::min<std::uint64_t>(into.size(), file_.size - offset);
    // Zeros go in first because gaps between pieces have no bytes of their own; the pieces are
    // then copied over them.
    std::fill_n(into.begin(), count, std::uint8_t{0});
    for (const SampleFile::Piece& piece : file_.pieces) {
        // The part of this piece inside the requested range, in file offsets. For a read of 100
        // bytes at 50 and a piece of 20 bytes at 140, it is 140 to 150: the piece's first ten
        // bytes, copied to place 90 of the buffer.
        const std::uint64_t from = std::max(offset, piece.offset);
        const std::uint64_t to = std::min(offset + count, piece.offset + piece.bytes.size());
        // True for a piece wholly before or wholly after the range, where the differences below
        // would be meaningless.
        if (from >= to) continue;
        std::copy(piece.bytes.begin() + static_cast<std::ptrdiff_t>(from - piece.offset),
                  piece.bytes.begin() + static_cast<std::ptrdiff_t>(to - piece.offset),
                  into.begin() + static_cast<std::ptrdiff_t>(from - offset));
    }
    bytesRead += count;
    return static_cast<std::size_t>(count);
}

// Turns a result into the text the tables hold, so one comparison covers the date, the fraction,
// the UTC mark and the offset. The fraction counts units of 100 ns and is padded to seven digits:
// 1230000 prints as .1230000, and 700000 as .0700000. An offset of zero still prints as +00:00,
// which keeps it apart from a time without any offset.
std::string Describe(const std::optional<CaptureTime>& time) {
    if (!time) return "none";
    const CalendarTime& c = time->calendar;
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%07u%s", c.year, c.month, c.day, c.hour, c.minute,
                  c.second, static_cast<unsigned>(time->fraction), time->utc ? " UTC" : "");
    std::string described = text;
    if (time->offsetMinutes) {
        // The sign comes from the whole offset and not from its hours, which would lose it below
        // one hour: -30 gives -00:30 and -150 gives -02:30.
        const int offset = *time->offsetMinutes;
        std::snprintf(text, sizeof text, " %c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                      std::abs(offset) % 60);
        described += text;
    }
    return described;
}

// Overwrites `width` bytes in place with the low bytes of the value, dropping higher ones. The
// bytes must exist already, since nothing is resized, and the width may be 0 to 8. For 0x0102 in
// two bytes, big-endian shifts by 8 and then 0 and writes 01 02; little-endian writes 02 01.
void PutNumber(ByteString& bytes, std::size_t at, std::uint64_t value, int width, bool bigEndian) {
    for (int i = 0; i < width; ++i) {
        bytes[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(value >> (8 * (bigEndian ? width - 1 - i : i)));
    }
}

namespace {

// --- bytes -------------------------------------------------------------------

void Append(ByteString& out, std::uint64_t value, int width, bool bigEndian = true) {
    // Grows first, because PutNumber writes only into existing bytes, then fills the new tail. A
    // width of 0 adds nothing, which the iloc box relies on for fields whose stated size is 0.
    out.resize(out.size() + static_cast<std::size_t>(width));
    PutNumber(out, out.size() - static_cast<std::size_t>(width), value, width, bigEndian);
}

// The text is taken with its length, so NULs inside it are kept when the caller passes a
// std::string. A plain literal would end at its first NUL, hence the s suffix on those that hold
// one.
ByteString Ascii(std::string_view text) { return ByteString(text.begin(), text.end()); }

ByteString Number(std::uint64_t value, int width, bool bigEndian = true) {
    ByteString out;
    Append(out, value, width, bigEndian);
    return out;
}

// Joins the parts in the order given. A part can be a braced list of bytes, as in the segment and
// box builders.
ByteString Concat(std::initializer_list<ByteString> parts) {
    ByteString out;
    for (const ByteString& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Works on its own copy, so one well-formed sample can serve for many damaged ones. The length
// stays the same, and with it each offset and stated size outside the patched bytes.
ByteString Patched(ByteString bytes, std::size_t at, std::uint64_t value, int width, bool bigEndian) {
    PutNumber(bytes, at, value, width, bigEndian);
    return bytes;
}

// --- TIFF and EXIF ------------------------------------------------------------

constexpr std::uint16_t kDateTime = 0x0132;
// The entry in IFD0 whose value is the offset of the EXIF IFD.
constexpr std::uint16_t kExifPointer = 0x8769;
constexpr std::uint16_t kOriginal = 0x9003;
constexpr std::uint16_t kDigitized = 0x9004;
// Each of the three dates has its own offset and sub-second tag: 0x9010 and 0x9290 go with
// DateTime, 0x9011 and 0x9291 with the original, 0x9012 and 0x9292 with the digitized time.
// Samples mix them on purpose to show that one date does not borrow another's.
constexpr std::uint16_t kOffset = 0x9010;
constexpr std::uint16_t kOffsetOriginal = 0x9011;
constexpr std::uint16_t kOffsetDigitized = 0x9012;
constexpr std::uint16_t kSubSec = 0x9290;
constexpr std::uint16_t kSubSecOriginal = 0x9291;
constexpr std::uint16_t kSubSecDigitized = 0x9292;
constexpr std::uint16_t kTypeAscii = 2;
constexpr std::uint16_t kTypeShort = 3;

// Three different times, one for each date field, so the result tells which field it was read
// from. In this form they are 19 characters, 20 with the NUL.
const std::string kOriginalText = "2021:06:15 12:34:56";
const std::string kDigitizedText = "2021:06:15 12:35:07";
const std::string kChangedText = "2022:01:02 03:04:05";
// The same three times as Describe prints them, without the fraction, which each row adds for
// itself.
const std::string kOriginalTime = "2021-06-15 12:34:56";
const std::string kDigitizedTime = "2021-06-15 12:35:07";
const std::string kChangedTime = "2022-01-02 03:04:05";
// 2021-06-15 12:34:56 UTC and 2050-01-02 03:04:05 UTC in seconds since 1904.
constexpr std::uint64_t kMovieSeconds = 3706605296;
// Above 4,294,967,295, the largest 32-bit number, so it fits only the eight-byte field of an mvhd
// of version 1.
constexpr std::uint64_t kMovieSeconds2050 = 4607550245;
// A movie header counts whole seconds in UTC, hence the zero fraction and the mark.
const std::string kMovieTime = "2021-06-15 12:34:56.0000000 UTC";

// The s suffix keeps the NUL; without it the mark would be three bytes and everything after it
// would shift by one. In the big-endian mark below, only two bytes would be left.
const std::string kLittle = "II*\0"s;
const std::string kBig = "MM\0*"s;

// One entry of an IFD. The type is written as given while the value is still text and the count
// still its length, so a row can label a date as SHORT and change nothing else.
struct Field {
    std::uint16_t tag = 0;
    std::string text;  // written with its NUL
    std::uint16_t type = kTypeAscii;
};

// What a TIFF sample should contain, from which MakeTiff derives the offsets. The mark is the
// first four bytes of the file, so the raw formats with marks of their own need only another one
// here.
struct TiffShape {
    std::string mark = kLittle;
    std::vector<Field> ifd0;
    std::vector<Field> exif;  // an EXIF IFD, pointed at from IFD0's last entry, unless empty
    ByteString afterHeader;   // bytes between the header and IFD0, as CR2 has them
    std::size_t exifAt = 0;   // where the EXIF IFD starts; 0: right after IFD0
};

// The offsets that follow from a shape, all counted from the start of the TIFF header. MakeTiff
// writes by them and the damaged samples patch by them, so both stay in step when a shape changes.
struct TiffLayout {
    bool bigEndian = false;
    std::size_t ifd0 = 0;
    std::size_t exif = 0;
    std::size_t values = 0;  // where the values too long for their entries start
};

// Places the header, IFD0, the EXIF IFD and the long values one after another. For Photo, IFD0
// lies at 8 with two entries and ends at 8 + 2 + 24 + 4 = 38; the EXIF IFD starts there and its
// three entries end at 38 + 2 + 36 + 4 = 80, where the values begin.
TiffLayout LayoutOf(const TiffShape& shape) {
    TiffLayout layout;
    // The first letter settles the byte order, which also covers marks such as IIRO and MMOR.
    layout.bigEndian = shape.mark[0] == 'M';
    // The header is the four-byte mark and the four-byte offset of IFD0.
    layout.ifd0 = 8 + shape.afterHeader.size();
    const std::size_t ifd0Entries = shape.ifd0.size() + (shape.exif.empty() ? 0 : 1);
    // An IFD is a two-byte count, twelve bytes for each entry and the four-byte offset of the next
    // IFD, which stays 0 because no further one follows.
    const std::size_t ifd0End = layout.ifd0 + 2 + 12 * ifd0Entries + 4;
    layout.exif = shape.exifAt != 0 ? shape.exifAt : ifd0End;
    // The values go after the last IFD. An EXIF IFD placed far away therefore takes them along: at
    // 100000 with three entries, they start at 100042, even those of IFD0.
    layout.values = shape.exif.empty() ? ifd0End : layout.exif + 2 + 12 * shape.exif.size() + 4;
    return layout;
}

// The offset of an entry, counted from 0, past the IFD's two-byte count. Within an entry the tag
// is at +0, the type at +2, the count at +4 and the value or its offset at +8; the damaged samples
// add these to patch one field.
std::size_t Entry(std::size_t ifd, std::size_t index) { return ifd + 2 + 12 * index; }

// Writes a TIFF structure in two steps: the fixed part is laid out as zeros up to where the values
// start, then the entries are filled in while long values are appended. Entries keep the order of
// the shape's fields; they are not sorted by tag.
ByteString MakeTiff(const TiffShape& shape) {
    const TiffLayout layout = LayoutOf(shape);
    const bool big = layout.bigEndian;
    ByteString out = Concat({Ascii(shape.mark), Number(layout.ifd0, 4, big), shape.afterHeader});
    // Needed before any entry is written, since PutNumber does not grow the bytes. From here on
    // the end of the output is also the place of the next long value.
    out.resize(layout.values);
    const auto writeIfd = [&](std::size_t at, const std::vector<Field>& fields, bool withPointer) {
        PutNumber(out, at, fields.size() + (withPointer ? 1 : 0), 2, big);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::size_t entry = Entry(at, i);
            // The count includes the closing NUL, so an empty text has a count of 1.
            const std::size_t count = fields[i].text.size() + 1;
            PutNumber(out, entry, fields[i].tag, 2, big);
            PutNumber(out, entry + 2, fields[i].type, 2, big);
            PutNumber(out, entry + 4, count, 4, big);
            // A value of up to four bytes, NUL included, sits in the entry itself instead of an
            // offset. "123" has a count of 4 and fits; its NUL is the zero already there. Bytes of
            // text are not swapped for big-endian files.
            if (count <= 4) {
                std::copy(fields[i].text.begin(), fields[i].text.end(),
                          out.begin() + static_cast<std::ptrdiff_t>(entry + 8));
                continue;
            }
            // Must run before the text is appended, while the size is still the offset at which
            // the text will start.
            PutNumber(out, entry + 8, out.size(), 4, big);
            out.insert(out.end(), fields[i].text.begin(), fields[i].text.end());
            out.push_back(0);
            if (out.size() % 2 != 0) out.push_back(0);  // values start on even offsets
        }
        if (!withPointer) return;
        // The pointer takes the slot after the shape's own fields, the extra one that LayoutOf and
        // the count above allow for.
        const std::size_t pointer = Entry(at, fields.size());
        PutNumber(out, pointer, kExifPointer, 2, big);
        // Type 4 is a 32-bit number, and with a count of 1 the offset stands in the entry itself.
        PutNumber(out, pointer + 2, 4, 2, big);
        PutNumber(out, pointer + 4, 1, 4, big);
        PutNumber(out, pointer + 8, layout.exif, 4, big);
    };
    // IFD0 goes first, so its long values precede those of the EXIF IFD. In Photo the texts lie at
    // 80, 100 and 120 and the file ends at 140.
    writeIfd(layout.ifd0, shape.ifd0, !shape.exif.empty());
    if (!shape.exif.empty()) writeIfd(layout.exif, shape.exif, false);
    return out;
}

// A camera's EXIF: IFD0's DateTime, the original and digitized times in
// the EXIF IFD, and the original's sub-seconds.
TiffShape Photo(std::string mark = kLittle) {
    return {.mark = std::move(mark),
            .ifd0 = {{kDateTime, kChangedText}},
            .exif = {{kOriginal, kOriginalText}, {kDigitized, kDigitizedText}, {kSubSecOriginal, "123"}}};
}

// Where Photo's fields lie: entry 0 of IFD0 is DateTime, entry 1 the EXIF
// pointer; the EXIF IFD holds the original, the digitized time and the
// sub-seconds in that order.
const TiffLayout kPhoto = LayoutOf(Photo());

// A little-endian Photo with one number overwritten, at an offset usually taken from kPhoto. The
// value is written little-endian to match the default mark.
ByteString PhotoWith(std::size_t at, std::uint64_t value, int width) {
    return Patched(MakeTiff(Photo()), at, value, width, false);
}

// --- JPEG --------------------------------------------------------------------

ByteString Segment(std::uint8_t marker, const ByteString& payload) {
    // The length counts its own two bytes but not the marker: a payload of 146 bytes states 148.
    // It has 16 bits, so a payload may be at most 65,533 bytes.
    return Concat({{0xFF, marker}, Number(payload.size() + 2, 2), payload});
}

// Offsets inside the TIFF structure count from its own first byte, after the six bytes of the Exif
// header, so the same TIFF bytes serve in each container unchanged.
ByteString ExifSegment(const ByteString& tiff) { return Segment(0xE1, Concat({Ascii("Exif\0\0"s), tiff})); }

const ByteString kJfif = Segment(0xE0, Concat({Ascii("JFIF\0"s), {1, 2, 0, 0, 1, 0, 1, 0, 0}}));
// An XMP packet that holds no date; it shares the marker of the EXIF segment, so a reader has to
// tell the two by their first bytes.
const ByteString kXmp = Segment(0xE1, Ascii("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>"s));

// SOI, the segments, then a quantisation table, a frame of 1x1 and a scan.
ByteString MakeJpeg(std::initializer_list<ByteString> segments) {
    ByteString out{0xFF, 0xD8};
    for (const ByteString& segment : segments) out.insert(out.end(), segment.begin(), segment.end());
    // The scan header is followed by two bytes of image data and the end marker.
    return Concat({out,
                   Segment(0xDB, Concat({{0}, ByteString(64, 1)})),
                   Segment(0xC0, {8, 0, 1, 0, 1, 1, 1, 0x11, 0}),
                   Segment(0xDA, {1, 1, 0, 0, 63, 0}),
                   {0x12, 0x34, 0xFF, 0xD9}});
}

ByteString JpegOf(const TiffShape& shape) { return MakeJpeg({kJfif, ExifSegment(MakeTiff(shape))}); }

}  // namespace

// A JPEG with the original date as its only date. IFD0 holds nothing but the pointer, so a date
// that is refused leaves nothing to fall back on and the result is none. The text is written as it
// is, valid or not.
ByteString JpegTakenAt(const std::string& exifDate, const std::string& offset) {
    // Without an offset the tag is left out altogether, which differs from a tag with an empty
    // value.
    if (offset.empty()) return JpegOf({.exif = {{kOriginal, exifDate}}});
    return JpegOf({.exif = {{kOriginal, exifDate}, {kOffsetOriginal, offset}}});
}

namespace {

// --- PNG ---------------------------------------------------------------------

std::uint32_t Crc32(const ByteString& bytes) {
    // The CRC-32 of PNG, lowest bit first: it starts with all bits set and is inverted at the end.
    std::uint32_t crc = 0xFFFFFFFF;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        // Subtracting the low bit from 0 gives all ones or zero, so the polynomial is applied only
        // when the bit shifted out was 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The length counts the data alone, while the CRC covers the type and the data. A chunk is thus
// twelve bytes longer than its data, and patching its length leaves the CRC matching the type and
// data written.
ByteString Chunk(std::string_view type, const ByteString& data) {
    const ByteString typed = Concat({Ascii(type), data});
    return Concat({Number(data.size(), 4), typed, Number(Crc32(typed), 4)});
}

const ByteString kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// One pixel by one, eight bits deep, greyscale.
const ByteString kIhdr = Chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0});
// One grey pixel: a filter byte and the pixel, zlib-stored.
const ByteString kIdat = Chunk("IDAT", {0x78, 0x01, 0x01, 0x02, 0x00, 0xFD, 0xFF, 0, 0, 0x00, 0x02, 0x00, 0x01});
const ByteString kIend = Chunk("IEND", {});

// Places eXIf ahead of the image data; the samples with it after IDAT are put together by hand.
ByteString MakePng(const ByteString& tiff) { return Concat({kPngSignature, kIhdr, Chunk("eXIf", tiff), kIdat, kIend}); }

// --- WebP --------------------------------------------------------------------

ByteString RiffChunk(std::string_view type, const ByteString& data) {
    // The size is little-endian and leaves out the pad byte that brings the chunk to an even
    // length. The VP8L chunk below has five bytes of data: it states 5 and takes 8 + 5 + 1 = 14,
    // so a walk that ignores the padding misses the next chunk.
    ByteString out = Concat({Ascii(type), Number(data.size(), 4, false), data});
    if (data.size() % 2 != 0) out.push_back(0);
    return out;
}

// VP8X with the EXIF flag on a canvas of 1x1.
const ByteString kVp8x = RiffChunk("VP8X", {0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0});
// A chunk of odd size, which a pad byte follows.
const ByteString kVp8l = RiffChunk("VP8L", {0x2F, 0, 0, 0, 0x10});

// The stated size covers the four bytes of WEBP and the chunks, not the first eight bytes, so it
// is the file's length less 8.
ByteString Riff(const ByteString& chunks) {
    return Concat({Ascii("RIFF"), Number(chunks.size() + 4, 4, false), Ascii("WEBP"), chunks});
}

// The EXIF content goes in unchanged, because WebP files hold it either as bare TIFF or behind an
// Exif header and the caller chooses which.
ByteString MakeWebp(const ByteString& exif) { return Riff(Concat({kVp8x, kVp8l, RiffChunk("EXIF", exif)})); }

// --- ISO base media files ----------------------------------------------------

ByteString Box(std::string_view type, const ByteString& content) {
    // The size includes the box's own eight-byte header, so an empty box states 8. It is always
    // written in 32 bits; samples with a 64-bit size, or a size of 0 or 1, write the header
    // themselves.
    return Concat({Number(content.size() + 8, 4), Ascii(type), content});
}

// A box whose content starts with a version byte and three bytes of flags, here zero. Counted from
// the box's start the version is at 8 and the content at 12.
ByteString FullBox(std::string_view type, std::uint8_t version, const ByteString& content) {
    return Box(type, Concat({{version, 0, 0, 0}, content}));
}

// The main brand, a minor version of 0 and two compatible brands. With brands of four characters
// the box is 24 bytes long.
ByteString Ftyp(std::string_view brand) {
    return Box("ftyp", Concat({Ascii(brand), Number(0, 4), Ascii(brand), Ascii("isom")}));
}

// Builds a movie header with the same time as creation and modification. Version 0 keeps only the
// low 32 bits of the time, so anything past 4,294,967,295 seconds needs version 1.
ByteString Mvhd(std::uint8_t version, std::uint64_t created) {
    // Version 1 widens the two times and the duration, but not the time scale between them.
    const int width = version == 1 ? 8 : 4;
    ByteString content;
    Append(content, created, width);  // creation
    Append(content, created, width);  // modification
    Append(content, 600, 4);          // time scale
    // In units of the time scale: 6000 at 600 a second is ten seconds.
    Append(content, 6000, width);     // duration
    Append(content, 0x00010000, 4);   // rate
    Append(content, 0x0100, 2);       // volume
    // Reserved bytes between the volume and the matrix.
    content.resize(content.size() + 10);
    // The identity matrix: 0x10000 is 1 with 16 fraction bits, 0x40000000 is 1 with 30.
    for (const std::uint32_t value : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u}) {
        Append(content, value, 4);  // the matrix
    }
    content.resize(content.size() + 24);
    Append(content, 2, 4);  // next track
    return FullBox("mvhd", version, content);
}

// The track box is empty, since the capture time needs only the movie header.
ByteString Moov(const ByteString& mvhd) { return Box("moov", Concat({mvhd, Box("trak", {})})); }

const ByteString kMdat = Box("mdat", ByteString(64, 0x55));

// A movie of `brand` with its media data first and then its header.
ByteString MakeMovie(std::string_view brand, const ByteString& mvhd) {
    return Concat({Ftyp(brand), kMdat, Moov(mvhd)});
}

// Describes a HEIF file of an image (item 1), an EXIF item (item 2) and, if asked for, XMP (item
// 3). The defaults give a well-formed file, so a row names only what it varies. The four sizes are
// widths in bytes of the iloc fields, and each is stored in four bits.
struct HeifShape {
    std::string brand = "heic";
    std::uint8_t ilocVersion = 0;
    int offsetSize = 4;
    int lengthSize = 4;
    int baseSize = 0;   // with a base offset, extents count from the start of mdat's content
    int indexSize = 0;  // versions 1 and 2
    std::uint8_t infeVersion = 2;
    std::uint8_t iinfVersion = 0;
    std::uint64_t iinfCount = 2;  // the count iinf states
    std::size_t pieces = 1;       // extents of the EXIF item, laid out in mdat last first
    // Damage, where a row asks for it:
    std::uint64_t exifIdInIloc = 2;
    std::uint16_t method = 0;       // the EXIF item's construction method (versions 1 and 2)
    std::uint64_t offsetShift = 0;  // added to the first extent's offset
    // Replaces the first extent's length when set. It is optional because 0 is a value of its own:
    // a sample expects such an extent to run to the end.
    std::optional<std::uint64_t> firstLength;
    std::uint64_t baseLowered = 0;  // subtracted from the base offset, modulo 2^64
    std::optional<std::uint64_t> itemCount;
    // Counted from just after the four bytes that hold it, so 6 steps over the Exif header.
    std::uint32_t tiffOffset = 6;  // the item's own offset of its TIFF header
    ByteString metaTail;           // further boxes inside meta
    bool inIdat = false;           // the EXIF item in meta's idat (construction method 1, iloc version 1 or 2)
    std::string xmp;               // an XMP packet as a third item, of type "mime", where it is given
};

// Builds the item data first, then the boxes ahead of it, whose offsets depend on their own
// length. That is solved by building them twice: once to measure them and once with the real start
// of the media data.
ByteString MakeHeif(const ByteString& tiff, const HeifShape& shape) {
    // For Photo the item is 4 + 6 + 140 = 150 bytes.
    const ByteString item = Concat({Number(shape.tiffOffset, 4), Ascii("Exif\0\0"s), tiff});
    const ByteString image(16, 0xAB);
    // Each piece of the item in order, and mdat's content holding them last first.
    std::vector<ByteString> pieces;
    // Rounded down, so the last piece takes the rest: 150 bytes in 17 pieces are 16 of 8 bytes and
    // one of 22. The number of pieces must not be 0.
    const std::size_t pieceSize = item.size() / shape.pieces;
    for (std::size_t i = 0; i < shape.pieces; ++i) {
        const std::size_t from = i * pieceSize;
        const std::size_t to = i + 1 == shape.pieces ? item.size() : from + pieceSize;
        pieces.emplace_back(item.begin() + static_cast<std::ptrdiff_t>(from),
                            item.begin() + static_cast<std::ptrdiff_t>(to));
    }
    // The image comes first, so its offset in the media data is 0 whatever else is stored.
    ByteString media = image;
    ByteString idat;
    // Both choices share the code below. With the item in idat, the media data holds only the
    // image and any XMP.
    ByteString& holder = shape.inIdat ? idat : media;
    std::vector<std::size_t> pieceAt(shape.pieces);
    // Counts down without letting the unsigned index pass 0, and stores the last piece first.
    // Three pieces of 50 bytes land at 116, 66 and 16 in mdat, so joining them in file order
    // instead of iloc order gives garbage.
    for (std::size_t i = shape.pieces; i-- > 0;) {
        pieceAt[i] = holder.size();
        holder.insert(holder.end(), pieces[i].begin(), pieces[i].end());
    }
    const std::size_t xmpAt = media.size();
    media.insert(media.end(), shape.xmp.begin(), shape.xmp.end());

    // Builds everything before mdat for a given start of its content. The result's length must not
    // depend on that start, or the second run would point to the wrong place; fields of fixed
    // width see to this.
    const auto head = [&](std::uint64_t mediaStart) {
        // An item entry has a 16-bit ID in version 2 and a 32-bit one otherwise, then a protection
        // index of 0, the type and an empty name.
        const auto infe = [&](std::uint64_t id, std::string_view type) {
            return FullBox("infe", shape.infeVersion,
                           Concat({Number(id, shape.infeVersion == 2 ? 2 : 4), Number(0, 2), Ascii(type), {0}}));
        };
        ByteString iinf =
            Concat({Number(shape.iinfCount, shape.iinfVersion == 0 ? 2 : 4), infe(1, "hvc1"), infe(2, "Exif")});
        if (!shape.xmp.empty()) {
            // A "mime" item names itself (here with no name) and its content type.
            const ByteString mime = FullBox(
                "infe", shape.infeVersion,
                Concat({Number(3, shape.infeVersion == 2 ? 2 : 4), Number(0, 2), Ascii("mime\0application/rdf+xml\0"s)}));
            iinf.insert(iinf.end(), mime.begin(), mime.end());
        }

        // Versions 0 and 1 use 16 bits for the item count and the IDs, version 2 uses 32.
        const int idWidth = shape.ilocVersion < 2 ? 2 : 4;
        // Either the base offset or the extents carry the start of the media data, never both,
        // since a reader adds the two. Lowering the base wraps: lowered by 0xF000000000000000 and
        // with the first extent raised by as much, the sum overflows back to the item's true
        // place. A sample expects that to be refused.
        const std::uint64_t base = (shape.baseSize != 0 ? mediaStart : 0) - shape.baseLowered;
        const std::uint64_t origin = shape.baseSize != 0 ? 0 : mediaStart;
        // Two sizes to a byte: widths of 8, 8, 4 and 4 are written as 0x88 and 0x44. Version 0 has
        // no index size, so those bits stay 0 there.
        ByteString iloc{
            static_cast<std::uint8_t>(shape.offsetSize << 4 | shape.lengthSize),
            static_cast<std::uint8_t>(shape.baseSize << 4 | (shape.ilocVersion == 0 ? 0 : shape.indexSize))};
        // The real number of entries unless a row states another one.
        Append(iloc, shape.itemCount.value_or(shape.xmp.empty() ? 2 : 3), idWidth);
        // Appends one item's entry. Its layout depends on the version and the widths: version 0
        // has neither a construction method nor extent indices, and a field of width 0 takes no
        // bytes.
        const auto locate = [&](std::uint64_t id, std::uint16_t method,
                                const std::vector<std::pair<std::uint64_t, std::uint64_t>>& extents) {
            Append(iloc, id, idWidth);
            if (shape.ilocVersion != 0) Append(iloc, method, 2);
            Append(iloc, 0, 2);  // this file
            Append(iloc, base, shape.baseSize);
            Append(iloc, extents.size(), 2);
            for (const auto& [offset, length] : extents) {
                if (shape.ilocVersion != 0) Append(iloc, 0, shape.indexSize);
                Append(iloc, offset, shape.offsetSize);
                Append(iloc, length, shape.lengthSize);
            }
        };
        locate(1, 0, {{origin, image.size()}});
        std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;
        // Extents in idat count from the start of idat's content, not from the file's. The base is
        // shared by the items and points into mdat, so the rows that use idat leave the base
        // offset out.
        const std::uint64_t exifOrigin = shape.inIdat ? 0 : origin;
        for (std::size_t i = 0; i < shape.pieces; ++i) extents.emplace_back(exifOrigin + pieceAt[i], pieces[i].size());
        // Damage goes in after the true extents are known and touches only the first. The sum is
        // then cut to the offset's width when written.
        extents[0].first += shape.offsetShift;
        extents[0].second = shape.firstLength.value_or(extents[0].second);
        // Construction method 1 means the extents lie in idat. A row can also state that method
        // while the data stays in mdat and no idat exists.
        locate(shape.exifIdInIloc, shape.inIdat ? 1 : shape.method, extents);
        if (!shape.xmp.empty()) locate(3, 0, {{origin + xmpAt, shape.xmp.size()}});

        // Four zero bytes, the handler type, then twelve reserved bytes and the NUL of an empty
        // name.
        const ByteString hdlr = FullBox("hdlr", 0, Concat({Number(0, 4), Ascii("pict"), ByteString(13, 0)}));
        return Concat({Ftyp(shape.brand),
                       FullBox("meta", 0,
                               Concat({hdlr, FullBox("pitm", 0, {0, 1}), FullBox("iinf", shape.iinfVersion, iinf),
                                       FullBox("iloc", shape.ilocVersion, iloc),
                                       shape.inIdat ? Box("idat", idat) : ByteString(), shape.metaTail}))});
    };
    // The boxes before mdat are as long whatever offsets they hold.
    const std::uint64_t mediaStart = head(0).size() + 8;
    // The 8 added to the measured length is the header of mdat, because offsets point to its
    // content.
    return Concat({head(mediaStart), Box("mdat", media)});
}

// Where the meta box starts in a default HEIC sample: offset 24, the place of its size.
const std::size_t kHeicFtyp = Ftyp("heic").size();

// --- CR3 ---------------------------------------------------------------------

const ByteString kCanonUuid = {0x85, 0xC0, 0xB6, 0x87, 0x82, 0x0F, 0x11, 0xE0,
                               0x81, 0x11, 0xF4, 0xCE, 0x46, 0x2B, 0x6A, 0x48};

// Canon's boxes in moov: IFD0 as the TIFF structure of CMT1, the EXIF IFD
// as that of CMT2, then the movie header.
ByteString MakeCr3(const ByteString& cmt1, const ByteString& cmt2, const ByteString& uuid = kCanonUuid) {
    // Each CMT box holds a TIFF structure with a header of its own, so the EXIF tags of the second
    // are found in its IFD0. Another uuid makes the box foreign while its content stays readable.
    const ByteString canon = Box("uuid", Concat({uuid, Box("CNCV", Ascii("CanonCR3_001/00.09.00/00.00.00")),
                                                 Box("CMT1", cmt1), Box("CMT2", cmt2)}));
    // The movie header carries a different time from the TIFF structures, so the result shows
    // whether Canon's boxes were used or passed over.
    return Concat({Ftyp("crx "), Box("moov", Concat({canon, Mvhd(0, kMovieSeconds)})), kMdat});
}

// --- RAF ---------------------------------------------------------------------

// The mark, version, camera ID and name, a directory version and 20 bytes
// of its own, then the JPEG's offset and length; the JPEG follows at 160.
ByteString MakeRaf(const ByteString& jpeg, std::uint64_t offset = 160, std::optional<std::uint64_t> length = {}) {
    // The name field is 32 bytes, 13 for the text and 19 of padding. With the 28 bytes before it
    // and the 24 after, the JPEG's offset lies at 84 and its length at 88.
    ByteString out = Concat({Ascii("FUJIFILMCCD-RAW 0201FF383501"), Ascii("FinePix S5Pro"), ByteString(19, 0),
                             Ascii("0100"), ByteString(20, 0)});
    Append(out, offset, 4);
    Append(out, length.value_or(jpeg.size()), 4);
    // Fills with zeros up to the place the default offset names. A row that states another offset
    // does not move the JPEG.
    out.resize(160);
    return Concat({out, jpeg});
}

// --- Matroska ----------------------------------------------------------------

// An element: its ID as written (with its length marker), then its size
// in eight bytes, or as the one byte of an unknown size.
ByteString Element(std::uint32_t id, const ByteString& content, bool knownSize = true) {
    ByteString out;
    // Leading zero bytes of the ID are left out: 0x4461 is written as 44 61, and 0x1A45DFA3 as all
    // four bytes.
    for (int shift = 24; shift >= 0; shift -= 8) {
        if ((id >> shift) != 0) out.push_back(static_cast<std::uint8_t>(id >> shift));
    }
    if (knownSize) {
        // A first byte of 01 announces a size of eight bytes, seven of which hold the number.
        out.push_back(0x01);
        Append(out, content.size(), 7);
    } else {
        // A single byte with all bits set stands for an unknown size; the content still follows.
        out.push_back(0xFF);
    }
    return Concat({out, content});
}

constexpr std::uint32_t kEbml = 0x1A45DFA3;
constexpr std::uint32_t kSegment = 0x18538067;
constexpr std::uint32_t kInfo = 0x1549A966;
constexpr std::uint32_t kDateUtc = 0x4461;
constexpr std::uint32_t kTimecodeScale = 0x2AD7B1;
constexpr std::uint32_t kSeekHead = 0x114D9B74;
constexpr std::uint32_t kCluster = 0x1F43B675;

const ByteString kEbmlHeader = Element(kEbml, Element(0x4282, Ascii("webm")));

// Nanoseconds from 2001 to 2021-06-15 12:34:56.5 UTC.
constexpr std::int64_t kMatroskaNanoseconds = 645'453'296'500'000'000;

// The time scale comes first, so a reader has to step over an element to reach the date. A time
// before 2001 is negative and is stored in two's complement. A width of 4 keeps only the low half
// of the number, and its element states a size of 4.
ByteString MatroskaInfo(std::int64_t nanoseconds, int width = 8) {
    return Element(kInfo, Concat({Element(kTimecodeScale, Number(1'000'000, 3)),
                                  Element(kDateUtc, Number(static_cast<std::uint64_t>(nanoseconds), width))}));
}

// Only the segment's size can be unknown; the header before it always states its own.
ByteString MakeMatroska(const ByteString& segment, bool knownSize = true) {
    return Concat({kEbmlHeader, Element(kSegment, segment, knownSize)});
}

// --- QuickTime keys ----------------------------------------------------------

// moov's meta of Apple's keys and values: the creation date, the third
// key, behind two others. `fullBox` writes meta as ISO's full box.
ByteString AppleMeta(const std::string& date, bool fullBox = false, std::uint32_t valueType = 1,
                     std::uint32_t entryIndex = 3) {
    // The box type of a key is its namespace, and its content is the name without a closing NUL.
    const auto key = [](std::string_view name) { return Box("mdta", Ascii(name)); };
    const ByteString keys = FullBox("keys", 0, Concat({Number(3, 4), key("com.apple.quicktime.make"),
                                                       key("com.apple.quicktime.model"),
                                                       key("com.apple.quicktime.creationdate")}));
    // An entry of ilst has the number of its key, counted from 1, where other boxes have a type,
    // so Box cannot write it. Its size is 8 for this header, 16 for the data box's header, type
    // and locale, and the text: "Apple" gives 29.
    const auto value = [&](std::uint32_t index, std::uint32_t type, const std::string& text) {
        return Concat({Number(16 + 8 + text.size(), 4), Number(index, 4),
                       Box("data", Concat({Number(type, 4), Number(0, 4), Ascii(text)}))});
    };
    // Entry 3 belongs to the creation date; an index such as 7 matches none of the three keys. A
    // value type of 1 marks UTF-8 text.
    const ByteString ilst = Box("ilst", Concat({value(1, 1, "Apple"), value(2, 1, "iPhone 15"),
                                                value(entryIndex, valueType, date)}));
    const ByteString hdlr = FullBox("hdlr", 0, Concat({Number(0, 4), Ascii("mdta"), ByteString(13, 0)}));
    const ByteString content = Concat({hdlr, keys, ilst});
    // The full box has four bytes of version and flags before hdlr, so a reader must find out
    // which form it has before walking the boxes inside.
    return fullBox ? FullBox("meta", 0, content) : Box("meta", content);
}

// The movie header is always there with its own time, which is the result expected when the
// creation date is unusable.
ByteString MakeIphoneMovie(const ByteString& meta) {
    return Concat({Ftyp("qt  "), Box("wide", {}), kMdat, Box("moov", Concat({Mvhd(0, kMovieSeconds), meta}))});
}

// --- XMP ---------------------------------------------------------------------

std::string XmpPacket(const std::string& properties) {
    // The start tag of rdf:Description is left open for the caller. Properties given as attributes
    // must end with a > to close it; text that begins with > closes it at once and can go on with
    // child elements.
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
           " <rdf:Description rdf:about=''\n" +
           properties + "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";
}

ByteString XmpSegment(const std::string& packet) {
    return Segment(0xE1, Concat({Ascii("http://ns.adobe.com/xap/1.0/\0"s), Ascii(packet)}));
}

ByteString PngWithXmp(const std::string& packet, const ByteString& before = {}) {
    // The five NULs after the keyword are its end, the compression flag and method, both 0, and
    // the empty language and translated keyword. The optional chunk goes ahead of iTXt, so it has
    // to be stepped over.
    return Concat({kPngSignature, kIhdr, before, Chunk("iTXt", Concat({Ascii("XML:com.adobe.xmp\0\0\0\0\0"s), Ascii(packet)})),
                   kIdat, kIend});
}

// --- TIFF with its IFDs at the end -------------------------------------------

// A TIFF whose only IFD lies at `at`, after its image data, holding one
// DateTime whose value follows it.
SampleFile TiffWithIfdAt(std::uint64_t at) {
    // The IFD with one entry takes 2 + 12 + 4 = 18 bytes, and its text 20 with the NUL.
    ByteString ifd(18 + 20, 0);
    PutNumber(ifd, 0, 1, 2, false);
    PutNumber(ifd, 2, kDateTime, 2, false);
    PutNumber(ifd, 4, kTypeAscii, 2, false);
    PutNumber(ifd, 6, 20, 4, false);
    // The value offset counts from the start of the file, so the place of the IFD is added. It has
    // 32 bits, which bounds how far out the IFD may lie.
    PutNumber(ifd, 10, at + 18, 4, false);
    // Copies the 19 characters; the zero left after them is the NUL.
    std::copy(kChangedText.begin(), kChangedText.end(), ifd.begin() + 18);
    // Only the header and the IFD are stored, and the image data between them is a gap that reads
    // as zeros.
    return SampleFile(Concat({Ascii(kLittle), Number(at, 4, false)})).Place(at, ifd);
}

}  // namespace

ByteString IphoneMovieTakenAt(const std::string& creationDate) { return MakeIphoneMovie(AppleMeta(creationDate)); }

// Converts the time to the seconds since 1904 that a movie header holds, as the difference of two
// counts from 1601. The header is version 0, so the time must lie from 1904 to 2040-02-06
// 06:28:15; outside that the 32 bits wrap to another date. The first second of 1904 gives 0, which
// the damaged samples expect to be no time at all.
ByteString MovieTakenAt(const CalendarTime& utc) {
    const std::uint64_t since1601 = CaptureTime{utc}.Ticks() / 10'000'000;
    const std::uint64_t from1601To1904 = CaptureTime{{1904, 1, 1, 0, 0, 0}}.Ticks() / 10'000'000;
    return MakeMovie("isom", Mvhd(0, since1601 - from1601To1904));
}

ByteString HeicTakenAt(const std::string& exifDate) { return MakeHeif(MakeTiff({.exif = {{kOriginal, exifDate}}}), {}); }

// eXIf after IDAT, as ImageMagick writes it.
ByteString PngTakenAt(const std::string& exifDate) {
    return Concat({kPngSignature, kIhdr, kIdat, Chunk("eXIf", MakeTiff({.exif = {{kOriginal, exifDate}}})), kIend});
}

// The dates and times, to the second, that the two tables below expect, without fractions or
// offsets. A new row with another time needs its entry here for the list to stay complete.
std::vector<std::string> SampleDates() {
    // The movies' own 2021 time is the original's.
    return {kOriginalTime,         kDigitizedTime,        kChangedTime,
            "2050-01-02 03:04:05", "2040-02-06 06:28:15", "2024-02-29 23:59:59",
            "2000-02-29 00:00:00", "9999-12-31 23:59:59", "1601-01-01 00:00:00", "1601-01-01 00:30:00",
            "2022-01-02 00:00:00", "2022-01-02 03:04:00", "1999-12-31 23:59:59", "2024-05-10 08:00:00"};
}

// Well-formed files with the text Describe should give for each. Some rows add two numbers, for
// the bytes and the number of reads: the row that is read once has 64 * 1024 and 1.
std::vector<CaptureSample> FormatSamples() {
    // Photo's sub-seconds "123" are a decimal fraction, so they fill the seven digits from the
    // left.
    const std::string original = kOriginalTime + ".1230000";
    // The creation date stands first in the packet and the original second, so the row passes only
    // if the choice goes by name and not by position.
    const std::string xmpOriginal =
        XmpPacket("  xmp:CreateDate='2022-01-02T03:04:05'\n  exif:DateTimeOriginal='2021-06-15T12:34:56.5+02:00'>\n");
    const std::string xmpCreated = XmpPacket("  xmp:CreateDate='2022-01-02T03:04:05'>");
    const ByteString cmt2 =
        MakeTiff({.ifd0 = {{kOriginal, kOriginalText}, {kOffsetOriginal, "+00:00"}, {kSubSecOriginal, "21"}}});
    const ByteString photo = MakeTiff(Photo());
    const ByteString photoBig = MakeTiff(Photo(kBig));
    // Two ICC segments ahead of EXIF put it past the first 64 KiB read.
    const ByteString icc = Segment(0xE2, Concat({Ascii("ICC_PROFILE\0"s), ByteString(40000, 7)}));
    // IFD0 stays at 8 while its pointer leads past the first 65,536 bytes; the space between is
    // zeros.
    TiffShape farExif = Photo();
    farExif.exifAt = 100000;
    // Eight more bytes after the header move IFD0 to 16, so a reader must follow the header's
    // offset.
    TiffShape cr2 = Photo();
    cr2.afterHeader = {'C', 'R', 2, 0, 0, 0, 0, 0};
    // Some rows rest on arithmetic. The Matroska date before 2001 is the 366 days of 2000 and one
    // second, negated. The Matroska file cut short keeps the segment's 12-byte header, the whole
    // Info and 40 bytes of the cluster, so the date is present though the segment states more than
    // the file has. In the 5 GB movie a size of 1 says that the real one follows in 64 bits; it
    // includes the 16-byte header.
    return {
        // JPEG
        {"JPEG, little-endian", MakeJpeg({kJfif, ExifSegment(photo)}), original},
        {"JPEG, big-endian", MakeJpeg({kJfif, ExifSegment(photoBig)}), original},
        {"JPEG, EXIF after XMP and fill bytes", MakeJpeg({kXmp, Concat({{0xFF, 0xFF}, ExifSegment(photo)})}), original},
        {"JPEG, EXIF without JFIF", MakeJpeg({ExifSegment(photo)}), original},
        // The first 64 KiB, then the headers of the segments past them and
        // the reads of the TIFF structure.
        {"JPEG, EXIF past the first 64 KiB", MakeJpeg({kJfif, icc, icc, ExifSegment(photo)}), original, 128 * 1024, 12},
        {"JPEG of 5 MB is read once, 64 KiB",
         SampleFile(MakeJpeg({kJfif, ExifSegment(photo)})).Place(5'000'000, {0xFF, 0xD9}), original, 64 * 1024, 1},
        {"no DateTimeOriginal: DateTimeDigitized and its sub-seconds",
         JpegOf(
             {.ifd0 = {{kDateTime, kChangedText}}, .exif = {{kDigitized, kDigitizedText}, {kSubSecDigitized, "45"}}}),
         kDigitizedTime + ".4500000"},
        {"DateTimeOriginal no date: DateTimeDigitized",
         JpegOf({.exif = {{kOriginal, "0000:00:00 00:00:00"}, {kDigitized, kDigitizedText}}}),
         kDigitizedTime + ".0000000"},
        {"no EXIF IFD: IFD0's DateTime", JpegOf({.ifd0 = {{kDateTime, kChangedText}}}), kChangedTime + ".0000000"},
        {"EXIF dates blank: IFD0's DateTime with SubSecTime",
         JpegOf(
             {.ifd0 = {{kDateTime, kChangedText}},
              .exif = {{kOriginal, "    :  :     :  :  "}, {kDigitized, ""}, {kSubSec, "9"}, {kSubSecOriginal, "1"}}}),
         kChangedTime + ".9000000"},
        {"sub-seconds past 100 ns are cut",
         JpegOf({.exif = {{kOriginal, kOriginalText}, {kSubSecOriginal, "123456789"}}}), kOriginalTime + ".1234567"},
        {"sub-seconds padded with a blank", JpegOf({.exif = {{kOriginal, kOriginalText}, {kSubSecOriginal, "07 "}}}),
         kOriginalTime + ".0700000"},
        {"sub-seconds not digits", JpegOf({.exif = {{kOriginal, kOriginalText}, {kSubSecOriginal, "x5"}}}),
         kOriginalTime + ".0000000"},
        {"a zone after the time is not read", JpegTakenAt("2021:06:15 12:34:56+02:00"), kOriginalTime + ".0000000"},
        {"OffsetTimeOriginal", JpegTakenAt(kOriginalText, "-04:00"), kOriginalTime + ".0000000 -04:00"},
        {"each date its own offset: DateTimeDigitized's",
         JpegOf({.exif = {{kDigitized, kDigitizedText}, {kOffsetOriginal, "+01:00"}, {kOffsetDigitized, "+05:45"}}}),
         kDigitizedTime + ".0000000 +05:45"},
        {"IFD0's DateTime with OffsetTime",
         JpegOf({.ifd0 = {{kDateTime, kChangedText}}, .exif = {{kOffsetOriginal, "+01:00"}, {kOffset, "+14:00"}}}),
         kChangedTime + ".0000000 +14:00"},
        {"offset -14:00 with the last second of 9999", JpegTakenAt("9999:12:31 23:59:59", "-14:00"),
         "9999-12-31 23:59:59.0000000 -14:00"},
        {"leap day", JpegTakenAt("2024:02:29 23:59:59"), "2024-02-29 23:59:59.0000000"},
        {"leap day of a year divisible by 400", JpegTakenAt("2000:02:29 00:00:00"), "2000-02-29 00:00:00.0000000"},
        {"first day of 1601", JpegTakenAt("1601:01:01 00:00:00"), "1601-01-01 00:00:00.0000000"},
        {"last day of 9999", JpegTakenAt("9999:12:31 23:59:59"), "9999-12-31 23:59:59.0000000"},
        // TIFF-based raw files
        {"TIFF, DNG, ARW (little-endian)", photo, original},
        {"NEF, PEF (big-endian)", photoBig, original},
        {"CR2", MakeTiff(cr2), original},
        {"ORF (IIRO)", MakeTiff(Photo("IIRO")), original},
        {"ORF (IIRS)", MakeTiff(Photo("IIRS")), original},
        {"ORF (MMOR)", MakeTiff(Photo("MMOR")), original},
        {"RW2", MakeTiff(Photo("IIU\0"s)), original},
        {"raw whose EXIF IFD lies past the first 64 KiB", MakeTiff(farExif), original, 128 * 1024, 5},
        // HEIF and AVIF
        {"HEIC, iloc version 0", MakeHeif(photo, {}), original},
        {"HEIC, big-endian EXIF", MakeHeif(photoBig, {}), original},
        {"HEIC, iloc version 1 with base offset and index",
         MakeHeif(photo, {.ilocVersion = 1, .offsetSize = 8, .lengthSize = 8, .baseSize = 4, .indexSize = 4}),
         original},
        {"HEIC, iloc version 2, 64-bit base, infe version 3",
         MakeHeif(
             photo,
             {.ilocVersion = 2, .offsetSize = 4, .lengthSize = 8, .baseSize = 8, .infeVersion = 3, .iinfVersion = 1}),
         original},
        {"HEIC, EXIF item in three extents", MakeHeif(photo, {.pieces = 3}), original},
        {"HEIC, EXIF item in idat", MakeHeif(photo, {.ilocVersion = 1, .inIdat = true}), original},
        {"HEIC, EXIF item in idat in two extents", MakeHeif(photo, {.ilocVersion = 2, .pieces = 2, .inIdat = true}), original},
        {"HEIC, iinf count not trusted", MakeHeif(photo, {.iinfVersion = 1, .iinfCount = 0xFFFFFFFF}), original},
        {"AVIF", MakeHeif(photo, {.brand = "avif"}), original},
        // PNG and WebP
        {"PNG", MakePng(photo), original},
        {"PNG, big-endian", MakePng(photoBig), original},
        {"PNG, eXIf after the image data", Concat({kPngSignature, kIhdr, kIdat, Chunk("eXIf", photo), kIend}), original},
        // XMP where EXIF names no date
        {"JPEG, XMP only: exif:DateTimeOriginal as an attribute", MakeJpeg({kJfif, XmpSegment(xmpOriginal)}),
         "2021-06-15 12:34:56.5000000 +02:00"},
        {"JPEG, XMP xmp:CreateDate as an element, in UTC",
         MakeJpeg({XmpSegment(XmpPacket(">\n  <xmp:CreateDate>\n   2022-01-02T03:04:05Z </xmp:CreateDate>\n"))}),
         kChangedTime + ".0000000 UTC"},
        {"JPEG, XMP photoshop:DateCreated, a date alone",
         MakeJpeg({XmpSegment(XmpPacket("  photoshop:DateCreated=\"2022-01-02\">\n"))}), "2022-01-02 00:00:00.0000000"},
        {"JPEG, XMP xap:CreateDate of older writers", MakeJpeg({XmpSegment(XmpPacket("  xap:CreateDate='2022-01-02T03:04'>"))}),
         "2022-01-02 03:04:00.0000000"},
        {"JPEG, EXIF's date before XMP's", MakeJpeg({XmpSegment(xmpCreated), ExifSegment(photo)}), original},
        {"JPEG, EXIF without a date, then XMP", MakeJpeg({ExifSegment(MakeTiff({})), XmpSegment(xmpOriginal)}),
         "2021-06-15 12:34:56.5000000 +02:00"},
        {"XMP, a damaged date and the next property's", MakeJpeg({XmpSegment(XmpPacket(
             "  exif:DateTimeOriginal='2021-06-15T25:00:00' xmp:CreateDate='2022-01-02T03:04:05-02:30'>"))}),
         kChangedTime + ".0000000 -02:30"},
        {"PNG, XMP in iTXt", PngWithXmp(xmpOriginal, Chunk("tEXt", Ascii("Comment\0x"s))),
         "2021-06-15 12:34:56.5000000 +02:00"},
        {"HEIC, XMP item where EXIF names no date", MakeHeif(MakeTiff({}), {.xmp = xmpOriginal}),
         "2021-06-15 12:34:56.5000000 +02:00"},
        {"WebP, XMP chunk", Riff(Concat({kVp8x, kVp8l, RiffChunk("XMP ", Ascii(xmpOriginal))})),
         "2021-06-15 12:34:56.5000000 +02:00"},
        // Raw files in containers of their own
        {"CR3, EXIF IFD in CMT2 with its offset", MakeCr3(MakeTiff({.ifd0 = {{kDateTime, kChangedText}}}), cmt2),
         kOriginalTime + ".2100000 +00:00"},
        {"CR3 with an empty CMT2: CMT1's DateTime", MakeCr3(MakeTiff({.ifd0 = {{kDateTime, kChangedText}}}), {}),
         kChangedTime + ".0000000"},
        {"RAF", MakeRaf(MakeJpeg({kJfif, ExifSegment(photo)})), original},
        {"TIFF whose IFD lies after 5 MB of image data", TiffWithIfdAt(5'000'000), kChangedTime + ".0000000",
         64 * 1024 + 1024, 6},
        {"WebP, EXIF after Exif\\0\\0", MakeWebp(Concat({Ascii("Exif\0\0"s), photo})), original},
        {"WebP, EXIF as bare TIFF", MakeWebp(photoBig), original},
        // Movies
        {"MP4", MakeMovie("isom", Mvhd(0, kMovieSeconds)), kMovieTime},
        {"MOV", Concat({Ftyp("qt  "), Box("wide", {}), kMdat, Moov(Mvhd(0, kMovieSeconds))}), kMovieTime},
        {"QuickTime without ftyp", Concat({Box("wide", {}), kMdat, Moov(Mvhd(0, kMovieSeconds))}), kMovieTime},
        {"3GP, mvhd version 1 past 2040", MakeMovie("3gp4", Mvhd(1, kMovieSeconds2050)),
         "2050-01-02 03:04:05.0000000 UTC"},
        {"M4V, moov before mdat", Concat({Ftyp("M4V "), Moov(Mvhd(0, kMovieSeconds)), kMdat}), kMovieTime},
        {"the last second of 9999", MakeMovie("3gp4", Mvhd(1, 255'485'145'599ull)), "9999-12-31 23:59:59.0000000 UTC"},
        {"the largest 32-bit creation time", MakeMovie("isom", Mvhd(0, 0xFFFFFFFF)), "2040-02-06 06:28:15.0000000 UTC"},
        {"iPhone MOV: the creation date with its offset before mvhd",
         MakeIphoneMovie(AppleMeta("2024-05-10T08:00:00-0400")), "2024-05-10 08:00:00.0000000 -04:00"},
        {"MOV meta as a full box, an offset with a colon and a fraction",
         MakeIphoneMovie(AppleMeta("2024-05-10T08:00:00.25+02:00", true)), "2024-05-10 08:00:00.2500000 +02:00"},
        {"WebM, DateUTC", MakeMatroska(Concat({Element(kSeekHead, ByteString(12, 0)), MatroskaInfo(kMatroskaNanoseconds)})),
         kOriginalTime + ".5000000 UTC"},
        {"Matroska, segment of unknown size", MakeMatroska(MatroskaInfo(kMatroskaNanoseconds), false),
         kOriginalTime + ".5000000 UTC"},
        {"Matroska cut short, past its segment's size",
         SampleFile(MakeMatroska(Concat({MatroskaInfo(kMatroskaNanoseconds), Element(kCluster, ByteString(200, 0))})))
             .Truncated(kEbmlHeader.size() + 12 + MatroskaInfo(0).size() + 40),
         kOriginalTime + ".5000000 UTC"},
        {"Matroska, DateUTC before 2001", MakeMatroska(MatroskaInfo(-31'622'401'000'000'000)),
         "1999-12-31 23:59:59.0000000 UTC"},
        {"moov of size 0 runs to the end",
         Concat({Ftyp("isom"), kMdat, Number(0, 4), Ascii("moov"), Mvhd(0, kMovieSeconds)}), kMovieTime},
        {"5 GB of media data with a 64-bit size, then moov",
         SampleFile(Concat({Ftyp("isom"), Number(1, 4), Ascii("mdat"), Number(16 + 5'000'000'000, 8)}))
             .Place(Ftyp("isom").size() + 16 + 5'000'000'000, Moov(Mvhd(0, kMovieSeconds))),
         kMovieTime, 64 * 1024 + 1024, 12},
    };
}

// Files with one thing wrong or unusual in each, and what should still be found. A result of none
// means no other date is left; a row whose file keeps another date expects that one, so the
// fallback is tested along with the refusal.
std::vector<CaptureSample> DamagedSamples() {
    const ByteString photo = MakeTiff(Photo());
    // Holds a valid date, so the row with the compressed iTXt flag gives none because of the flag
    // and not for want of a date.
    const std::string xmpDated = XmpPacket("  exif:DateTimeOriginal='2021-06-15T12:34:56'>");
    const std::size_t ifd0 = kPhoto.ifd0;
    const std::size_t exif = kPhoto.exif;
    // The second entry of IFD0, at 8 + 2 + 12 = 22. Adding 4 reaches its count and 8 the offset of
    // the EXIF IFD.
    const std::size_t pointerEntry = Entry(ifd0, 1);
    // The first entry of the EXIF IFD, at 38 + 2 = 40.
    const std::size_t originalEntry = Entry(exif, 0);
    // Expected when only the original date is damaged. The fraction is zero because Photo's
    // sub-seconds belong to the original and must not pass to this date.
    const std::string digitized = kDigitizedTime + ".0000000";
    // Expected when the EXIF IFD cannot be used and IFD0 still can.
    const std::string changed = kChangedTime + ".0000000";
    const std::string original = kOriginalTime + ".1230000";
    const ByteString mvhd = Mvhd(0, kMovieSeconds);
    const ByteString ftyp = Ftyp("isom");
    // A few numbers are chosen to hit an edge. The EXIF item ends the media data, so shifting its
    // extent by 40 runs it past the file's end. A TIFF header offset of 0xFFFFFFFC plus the four
    // bytes before it is 0 in 32 bits, which would seem to lie inside the item. One second is all
    // that parts the creation time past 9999 from the last one the table above accepts.
    return {
        // Dates that are none
        {"date of zeros", JpegTakenAt("0000:00:00 00:00:00"), "none"},
        {"date of blanks", JpegTakenAt("                   "), "none"},
        {"empty date", JpegTakenAt(""), "none"},
        {"month 13", JpegTakenAt("2021:13:01 00:00:00"), "none"},
        {"month 0", JpegTakenAt("2021:00:10 00:00:00"), "none"},
        {"day 0", JpegTakenAt("2021:06:00 00:00:00"), "none"},
        {"31 April", JpegTakenAt("2021:04:31 00:00:00"), "none"},
        {"29 February of a common year", JpegTakenAt("2023:02:29 00:00:00"), "none"},
        {"29 February of 1900", JpegTakenAt("1900:02:29 00:00:00"), "none"},
        {"hour 24", JpegTakenAt("2021:06:15 24:00:00"), "none"},
        {"minute 60", JpegTakenAt("2021:06:15 12:60:00"), "none"},
        {"second 60", JpegTakenAt("2021:06:15 12:34:60"), "none"},
        {"before 1601", JpegTakenAt("1600:12:31 23:59:59"), "none"},
        {"date only", JpegTakenAt("2021:06:15"), "none"},
        {"dashes", JpegTakenAt("2021-06-15 12:34:56"), "none"},
        {"a letter for a digit", JpegTakenAt("2O21:06:15 12:34:56"), "none"},
        {"a leading blank", JpegTakenAt(" 2021:06:15 12:34:56"), "none"},
        {"a NUL inside", JpegTakenAt("2021:06:15\0 12:34:56"s), "none"},
        {"DateTimeOriginal as SHORT", JpegOf({.exif = {{kOriginal, kOriginalText, kTypeShort}}}), "none"},
        // Offsets that are none: the time stays the camera's clock
        {"offset of blanks", JpegTakenAt(kOriginalText, "   :  "), kOriginalTime + ".0000000"},
        {"offset without a sign", JpegTakenAt(kOriginalText, "04:00"), kOriginalTime + ".0000000"},
        {"offset past +14:00", JpegTakenAt(kOriginalText, "+14:01"), kOriginalTime + ".0000000"},
        {"offset minute 60", JpegTakenAt(kOriginalText, "-03:60"), kOriginalTime + ".0000000"},
        {"offset cut to +04", JpegTakenAt(kOriginalText, "+04"), kOriginalTime + ".0000000"},
        {"offset before 1601 began", JpegTakenAt("1601:01:01 00:30:00", "+01:00"), "1601-01-01 00:30:00.0000000"},
        {"offset of another date", JpegOf({.exif = {{kOriginal, kOriginalText}, {kOffsetDigitized, "+02:00"}}}),
         kOriginalTime + ".0000000"},
        // TIFF structure
        {"IFD0 past the end", PhotoWith(4, photo.size() + 100, 4), "none"},
        {"IFD0 at 2^32-1", PhotoWith(4, 0xFFFFFFFF, 4), "none"},
        {"IFD0 inside the header", PhotoWith(4, 4, 4), "none"},
        {"IFD0 at offset 0", PhotoWith(4, 0, 4), "none"},
        {"IFD0 count 65535", PhotoWith(ifd0, 0xFFFF, 2), "none"},
        {"TIFF cut after its header", ByteString(photo.begin(), photo.begin() + 8), "none"},
        {"byte order II with a big-endian 42", Patched(photo, 0, 0x4949002A, 4, true), "none"},
        {"byte order MM with a little-endian 42", Patched(photo, 0, 0x4D4D2A00, 4, true), "none"},
        {"byte order IM", Patched(photo, 0, 0x494D2A00, 4, true), "none"},
        {"magic 43 (BigTIFF)", Patched(photo, 2, 43, 2, false), "none"},
        {"DateTimeOriginal count 2^32-1", PhotoWith(originalEntry + 4, 0xFFFFFFFF, 4), digitized},
        {"DateTimeOriginal past the end", PhotoWith(originalEntry + 8, photo.size() - 4, 4), digitized},
        {"DateTimeOriginal at 2^32-1", PhotoWith(originalEntry + 8, 0xFFFFFFFF, 4), digitized},
        {"DateTimeOriginal pointing into its own entry", PhotoWith(originalEntry + 8, originalEntry, 4), digitized},
        {"DateTimeOriginal of 4 bytes read from its entry", PhotoWith(originalEntry + 4, 4, 4), digitized},
        {"IFD0's DateTime count 2^32-1",
         Patched(MakeTiff({.ifd0 = {{kDateTime, kChangedText}}}), Entry(8, 0) + 4, 0xFFFFFFFF, 4, false), "none"},
        {"EXIF IFD past the end", PhotoWith(pointerEntry + 8, photo.size() + 1, 4), changed},
        {"EXIF IFD at 2^32-1", PhotoWith(pointerEntry + 8, 0xFFFFFFFF, 4), changed},
        {"EXIF IFD back at IFD0", PhotoWith(pointerEntry + 8, ifd0, 4), changed},
        {"EXIF IFD in its own pointer", PhotoWith(pointerEntry + 8, pointerEntry, 4), changed},
        {"EXIF IFD pointer of count 2", PhotoWith(pointerEntry + 4, 2, 4), changed},
        {"EXIF IFD count 65535", PhotoWith(exif, 0xFFFF, 2), changed},
        {"EXIF IFD count 0", PhotoWith(exif, 0, 2), changed},
        {"IFD0 count 0 hides DateTime and the pointer", PhotoWith(ifd0, 0, 2), "none"},
        // JPEG structure
        {"JPEG segment of length 0", MakeJpeg({{0xFF, 0xE0, 0, 0}, ExifSegment(photo)}), "none"},
        {"JPEG segment of length 1", MakeJpeg({{0xFF, 0xE0, 0, 1}, ExifSegment(photo)}), "none"},
        {"JPEG segment past the end", ByteString{0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0, 0}, "none"},
        {"JPEG EXIF segment longer than the file", Patched(MakeJpeg({ExifSegment(photo)}), 4, 0xFFFF, 2, true), "none"},
        {"JPEG EXIF after the image data",
         Concat({{0xFF, 0xD8}, Segment(0xDA, {1, 1, 0, 0, 63, 0}), ExifSegment(photo)}), "none"},
        {"JPEG marker without FF", Concat({{0xFF, 0xD8, 0x00, 0xE1}, ExifSegment(photo)}), "none"},
        {"JPEG Exif header without TIFF", MakeJpeg({Segment(0xE1, Ascii("Exif\0\0"s))}), "none"},
        {"JPEG EXIF not TIFF", MakeJpeg({Segment(0xE1, Concat({Ascii("Exif\0\0"s), ByteString(photo.size(), 'X')}))}),
         "none"},
        // PNG
        {"PNG chunk of length 2^32-1 before eXIf",
         Concat({kPngSignature, Patched(kIhdr, 0, 0xFFFFFFFF, 4, true), Chunk("eXIf", photo), kIdat, kIend}), "none"},
        {"PNG eXIf past the chunks a walk visits",
         [&] {
             // Built by a lambda called on the spot, since a braced list has no room for a loop.
             // The eXIf chunk after the 4200 others is well formed; only the number of chunks
             // ahead of it keeps it from being found.
             ByteString chunks = Concat({kPngSignature, kIhdr});
             for (int i = 0; i < 4200; ++i) chunks.insert(chunks.end(), kIdat.begin(), kIdat.end());
             return Concat({chunks, Chunk("eXIf", photo), kIend});
         }(),
         "none", 0, 4097},
        {"PNG eXIf longer than the file",
         Patched(MakePng(photo), kPngSignature.size() + kIhdr.size(), 0x7FFFFFFF, 4, true), "none"},
        // WebP
        {"WebP in the simple format", Riff(Concat({kVp8l, RiffChunk("EXIF", photo)})), "none"},
        {"WebP chunk of size 2^32-1",
         Riff(Concat({kVp8x, Patched(kVp8l, 4, 0xFFFFFFFF, 4, false), RiffChunk("EXIF", photo)})), "none"},
        {"WebP RIFF ending before EXIF", Patched(MakeWebp(photo), 4, 4 + kVp8x.size() + kVp8l.size(), 4, false),
         "none"},
        {"WebP EXIF longer than the file",
         Patched(MakeWebp(photo), 12 + kVp8x.size() + kVp8l.size() + 4, 0x10000, 4, false), "none"},
        // ISO base media boxes
        {"mdat of size 0 before moov", Concat({ftyp, Number(0, 4), Ascii("mdat"), ByteString(64, 0), Moov(mvhd)}),
         "none"},
        {"64-bit box size 0", Concat({ftyp, Number(1, 4), Ascii("mdat"), Number(0, 8), Moov(mvhd)}), "none", 0, 8},
        {"64-bit box size inside its header", Concat({ftyp, Number(1, 4), Ascii("mdat"), Number(8, 8), Moov(mvhd)}),
         "none", 0, 8},
        {"64-bit box size past the end", Concat({ftyp, Number(1, 4), Ascii("mdat"), Number(1ull << 62, 8), Moov(mvhd)}),
         "none"},
        {"64-bit box size 2^64-1", Concat({ftyp, Number(1, 4), Ascii("mdat"), Number(~0ull, 8), Moov(mvhd)}), "none"},
        {"64-bit size cut off", Concat({ftyp, Number(1, 4), Ascii("mdat"), Number(0, 4)}), "none"},
        {"box size 4", Concat({ftyp, Number(4, 4), Ascii("mdat"), Moov(mvhd)}), "none", 0, 8},
        {"box size 2^32-1", Concat({ftyp, Number(0xFFFFFFFF, 4), Ascii("mdat"), Moov(mvhd)}), "none"},
        {"moov past the boxes a walk visits",
         [&] {
             ByteString boxes = ftyp;
             // Two thousand empty boxes of eight bytes put moov at 24 + 16,000 = 16,024. It is
             // intact and close to the start, so the count of boxes and not the distance is what
             // stops the search.
             for (int i = 0; i < 2000; ++i) {
                 const ByteString free = Box("free", {});
                 boxes.insert(boxes.end(), free.begin(), free.end());
             }
             return Concat({boxes, Moov(mvhd)});
         }(),
         "none", 0, 2 * 1024 + 4},
        {"moov larger than the file", Patched(MakeMovie("isom", mvhd), ftyp.size() + kMdat.size(), 0x7FFFFFFF, 4, true),
         "none"},
        {"moov without mvhd", Concat({ftyp, kMdat, Box("moov", Box("trak", {}))}), "none"},
        {"mvhd larger than moov", Concat({ftyp, Box("moov", Patched(mvhd, 0, 0x1000, 4, true))}), "none"},
        {"mvhd cut to its version", Concat({ftyp, Box("moov", FullBox("mvhd", 0, {}))}), "none"},
        {"mvhd version 2", MakeMovie("isom", Patched(mvhd, 8, 0x02000000, 4, true)), "none"},
        {"creation time 0", MakeMovie("isom", Mvhd(0, 0)), "none"},
        {"creation time 2^64-1", MakeMovie("isom", Mvhd(1, ~0ull)), "none"},
        {"creation time past the year 9999", MakeMovie("isom", Mvhd(1, 255'485'145'600ull)), "none"},
        // HEIF items
        {"iloc version 3", MakeHeif(photo, {.ilocVersion = 3}), "none"},
        {"iloc offset size 5", MakeHeif(photo, {.offsetSize = 5}), "none"},
        {"iloc length size 2", MakeHeif(photo, {.lengthSize = 2}), "none"},
        {"EXIF extent past the end", MakeHeif(photo, {.offsetShift = 1'000'000}), "none"},
        {"EXIF extent running past the end", MakeHeif(photo, {.offsetShift = 40}), "none"},
        {"EXIF extent length 2^64-1", MakeHeif(photo, {.lengthSize = 8, .firstLength = ~0ull}), "none"},
        {"EXIF extent length 0 runs to the end", MakeHeif(photo, {.firstLength = 0}), original},
        {"base and extent offsets overflow to the item's place",
         MakeHeif(photo, {.ilocVersion = 1,
                          .offsetSize = 8,
                          .baseSize = 8,
                          .offsetShift = 0xF000'0000'0000'0000,
                          .baseLowered = 0xF000'0000'0000'0000}),
         "none"},
        {"iloc item count 2^32-1", MakeHeif(photo, {.ilocVersion = 2, .exifIdInIloc = 3, .itemCount = 0xFFFFFFFF}),
         "none"},
        {"no iloc entry for the EXIF item", MakeHeif(photo, {.exifIdInIloc = 3}), "none"},
        {"EXIF item of method 1 without an idat", MakeHeif(photo, {.ilocVersion = 1, .method = 1}), "none"},
        {"EXIF item running past idat's end", MakeHeif(photo, {.ilocVersion = 1, .offsetShift = 40, .inIdat = true}),
         "none"},
        {"EXIF item in more extents than are read", MakeHeif(photo, {.pieces = 17}), "none"},
        {"TIFF header past the item", MakeHeif(photo, {.tiffOffset = 0xFFFFFFFF}), "none"},
        {"TIFF header offset that wraps in 32 bits", MakeHeif(photo, {.tiffOffset = 0xFFFFFFFC}), "none"},
        {"meta larger than the file", Patched(MakeHeif(photo, {}), kHeicFtyp, 0x7FFFFFFF, 4, true), "none"},
        {"meta past the bound of 256 KiB", MakeHeif(photo, {.metaTail = Box("free", ByteString(300 * 1024, 0))}),
         "none"},
        {"infe versions before 2 name no type", MakeHeif(photo, {.infeVersion = 1}), "none"},
        // TIFF at the end
        {"TIFF whose IFD is cut short", TiffWithIfdAt(5'000'000).Truncated(5'000'010), "none"},
        // CR3 and RAF
        {"CR3 of another uuid box: the movie header's time",
         MakeCr3(MakeTiff({.ifd0 = {{kDateTime, kChangedText}}}), photo, ByteString(16, 0x11)), kMovieTime},
        {"CR3 whose CMT2 is not TIFF", MakeCr3(MakeTiff({.ifd0 = {{kDateTime, kChangedText}}}), ByteString(40, 'X')),
         changed},
        {"RAF JPEG past the end", MakeRaf(MakeJpeg({ExifSegment(photo)}), 1'000'000), "none"},
        {"RAF JPEG length cutting its EXIF", MakeRaf(MakeJpeg({ExifSegment(photo)}), 160, 40), "none"},
        {"RAF pointing at no JPEG", MakeRaf(MakeJpeg({ExifSegment(photo)}), 100), "none"},
        // QuickTime keys: the movie header's time
        {"creation date not a date", MakeIphoneMovie(AppleMeta("yesterday")), kMovieTime},
        {"creation date as a value of type 0", MakeIphoneMovie(AppleMeta("2024-05-10T08:00:00-0400", false, 0)),
         kMovieTime},
        {"creation date's value under another index", MakeIphoneMovie(AppleMeta("2024-05-10T08:00:00-0400", false, 1, 7)),
         kMovieTime},
        {"creation date offset past 14:00", MakeIphoneMovie(AppleMeta("2024-05-10T08:00:00+1500")), kMovieTime},
        {"creation date with text after its zone", MakeIphoneMovie(AppleMeta("2024-05-10T08:00:00-0400x")), kMovieTime},
        // Matroska
        {"Matroska DateUTC of 4 bytes", MakeMatroska(MatroskaInfo(kMatroskaNanoseconds, 4)), "none"},
        {"Matroska cluster of unknown size before Info",
         MakeMatroska(Concat({Element(kCluster, ByteString(8, 0), false), MatroskaInfo(kMatroskaNanoseconds)})), "none"},
        {"Matroska segment without the EBML header", Element(kSegment, MatroskaInfo(kMatroskaNanoseconds)), "none"},
        {"Matroska ID of five bytes", Concat({kEbmlHeader, {0x08, 0x18, 0x53, 0x80, 0x67, 0x81, 0}}), "none"},
        {"Matroska size of nine bytes", Concat({kEbmlHeader, {0x18, 0x53, 0x80, 0x67, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}}),
         "none"},
        // XMP
        {"XMP date in EXIF's form", MakeJpeg({XmpSegment(XmpPacket("  exif:DateTimeOriginal='2021:06:15 12:34:56'>"))}),
         "none"},
        {"XMP quote not closed", MakeJpeg({XmpSegment(XmpPacket("  exif:DateTimeOriginal='2021-06-15T12:34:56"))}),
         "none"},
        {"XMP element not closed", MakeJpeg({XmpSegment("<exif:DateTimeOriginal>2021-06-15T12:34:56")}), "none"},
        {"XMP name inside another", MakeJpeg({XmpSegment(XmpPacket("  myexif:DateTimeOriginal='2021-06-15T12:34:56'>"))}),
         "none"},
        {"XMP fraction without digits", MakeJpeg({XmpSegment(XmpPacket("  xmp:CreateDate='2021-06-15T12:34:56.Z'>"))}),
         "none"},
        {"PNG XMP compressed", Concat({kPngSignature, kIhdr,
                                       Chunk("iTXt", Concat({Ascii("XML:com.adobe.xmp\0\1\0\0\0"s), Ascii(xmpDated)})),
                                       kIdat, kIend}),
         "none"},
    };
}
