/*
 * Builds small image, raw and movie files in memory, sound ones and damaged ones, each paired with
 * the text expected of its capture time. Byte helpers feed builders for TIFF, which JPEG, PNG,
 * WebP and HEIF builders then wrap; movies carry their time in an mvhd box instead. SampleFile
 * stores the result as sparse pieces, SampleSource serves reads from it and counts them, and
 * Describe turns a time into the text the rows use. The constants at namespace scope are built at
 * start-up from those above them, so their order matters and no other file's static initialiser
 * may call these builders.
 */
#include "tests/engine/CaptureSamples.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <utility>

using namespace std::string_literals;

// The bytes become one piece at offset 0. Further pieces can be chained on with Place to make a
// file far larger than what is held in memory.
SampleFile::SampleFile(ByteString bytes) { Place(0, std::move(bytes)); }

// The size becomes the end of the furthest piece and never shrinks: two bytes placed at 5'000'000
// after a small JPEG give a size of 5'000'002. The gap between is not stored; Read serves it as
// zeros. Pieces may come in any order, and where two overlap the one placed later wins, since Read
// copies them in the order of placing.
SampleFile& SampleFile::Place(std::uint64_t offset, ByteString bytes) {
    size = std::max(size, offset + bytes.size());
    pieces.push_back({offset, std::move(bytes)});
    return *this;
}

// Returns a copy cut to the given length and leaves this file as it was. A piece at offset 100
// with 50 bytes, cut at 120, keeps its first 20 bytes. A length beyond the size changes nothing.
SampleFile SampleFile::Truncated(std::uint64_t length) const {
    SampleFile cut;
    for (const Piece& piece : pieces) {
        // Pieces starting at or after the cut must go before the subtraction below, which is
        // unsigned and would wrap to a huge count.
        if (piece.offset >= length) continue;
        const std::uint64_t kept = std::min<std::uint64_t>(piece.bytes.size(), length - piece.offset);
        cut.pieces.push_back(
            {piece.offset, ByteString(piece.bytes.begin(), piece.bytes.begin() + static_cast<std::ptrdiff_t>(kept))});
    }
    // The size is set by hand because the pieces did not go through Place. A cut inside a gap thus
    // still gives a file of the full length asked for, with zeros at its end.
    cut.size = std::min(size, length);
    return cut;
}

// Returns how many bytes were delivered: fewer than asked near the end, 0 from the end on. The
// counters let a test check how a reader went about its work as well as what it found.
std::size_t SampleSource::Read(std::uint64_t offset, std::span<std::uint8_t> into) {
    ++reads;
    // Even a request that is partly inside the file sets the flag, and nothing here clears it
    // again: with 100 bytes, reading 20 at offset 90 delivers 10 and sets it. The offset is
    // compared first so that the subtraction cannot wrap. An empty read exactly at the end does
    // not count as past it.
    if (offset > file_.size || into.size() > file_.size - offset) pastEnd = true;
    if (offset >= file_.size) return 0;
    const std::uint64_t count = std::min<std::uint64_t>(into.size(), file_.size - offset);
    // Zeros first, for the gaps between pieces; the loop then lays the pieces over them. The part
    // of the buffer beyond count stays untouched.
    std::fill_n(into.begin(), count, std::uint8_t{0});
    for (const SampleFile::Piece& piece : file_.pieces) {
        // The overlap of request and piece, in file offsets. A request for 90 to 110 and a piece
        // from 100 to 150 give 100 to 110, so the piece's first 10 bytes go to position 10 of the
        // buffer. Without overlap the range is empty or reversed and the piece is skipped.
        const std::uint64_t from = std::max(offset, piece.offset);
        const std::uint64_t to = std::min(offset + count, piece.offset + piece.bytes.size());
        if (from >= to) continue;
        std::copy(piece.bytes.begin() + static_cast<std::ptrdiff_t>(from - piece.offset),
                  piece.bytes.begin() + static_cast<std::ptrdiff_t>(to - piece.offset),
                  into.begin() + static_cast<std::ptrdiff_t>(from - offset));
    }
    // Counts bytes delivered, gap zeros included, not bytes asked for. A read that starts at or
    // past the end has returned by now, so it adds to reads but not to this.
    bytesRead += count;
    return static_cast<std::size_t>(count);
}

// Gives the form in which the sample rows state their expectations, such as "2021-06-15
// 12:34:56.1230000", followed by " UTC" or an offset like " -04:00" where the time has one. The
// fraction is padded to seven digits, so one unit is 100 ns. A change of format here has to be
// made in all expected texts too.
std::string Describe(const std::optional<CaptureTime>& time) {
    if (!time) return "none";
    const CalendarTime& c = time->calendar;
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%07u%s", c.year, c.month, c.day, c.hour, c.minute,
                  c.second, static_cast<unsigned>(time->fraction), time->utc ? " UTC" : "");
    std::string described = text;
    if (time->offsetMinutes) {
        // The sign is taken from the whole offset because the division loses it below one hour:
        // -30 minutes gives 0 hours, yet must read "-00:30". An offset of 0 is written as
        // "+00:00", which differs from having none.
        const int offset = *time->offsetMinutes;
        std::snprintf(text, sizeof text, " %c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                      std::abs(offset) % 60);
        described += text;
    }
    return described;
}

// Overwrites bytes that must already be there; it never grows the string. With width 2, 0x0102
// becomes 01 02 in big-endian order and 02 01 in little-endian. Bits above the width are dropped,
// a width of 0 writes nothing, and a width over 8 would shift by more than the value has bits.
void PutNumber(ByteString& bytes, std::size_t at, std::uint64_t value, int width, bool bigEndian) {
    for (int i = 0; i < width; ++i) {
        bytes[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(value >> (8 * (bigEndian ? width - 1 - i : i)));
    }
}

namespace {

// --- bytes -------------------------------------------------------------------

void Append(ByteString& out, std::uint64_t value, int width, bool bigEndian = true) {
    // The new bytes have to exist before PutNumber can fill them. A width of 0 leaves the string
    // as it was, which MakeHeif relies on for iloc fields whose stated size is 0.
    out.resize(out.size() + static_cast<std::size_t>(width));
    PutNumber(out, out.size() - static_cast<std::size_t>(width), value, width, bigEndian);
}

// Takes the view's full length, NULs included. A literal with a NUL inside needs the s suffix at
// the call, as a plain literal would end at its first NUL.
ByteString Bytes(std::string_view text) { return ByteString(text.begin(), text.end()); }

// Big-endian is the default because JPEG, PNG and ISO boxes use it. RIFF sizes pass false and TIFF
// passes the order its mark asks for.
ByteString Number(std::uint64_t value, int width, bool bigEndian = true) {
    ByteString out;
    Append(out, value, width, bigEndian);
    return out;
}

ByteString Concat(std::initializer_list<ByteString> parts) {
    ByteString out;
    for (const ByteString& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Works on its own copy, so one good file can be the base of many damaged rows. The length stays
// the same, and so do all offsets after the patched place.
ByteString Patched(ByteString bytes, std::size_t at, std::uint64_t value, int width, bool bigEndian) {
    PutNumber(bytes, at, value, width, bigEndian);
    return bytes;
}

// --- TIFF and EXIF ------------------------------------------------------------

constexpr std::uint16_t kDateTime = 0x0132;
constexpr std::uint16_t kExifPointer = 0x8769;
constexpr std::uint16_t kOriginal = 0x9003;
constexpr std::uint16_t kDigitized = 0x9004;
// Offsets and sub-seconds come in threes, one for each date: the plain tag belongs to DateTime,
// the other two to the original and the digitized time. The plain ones lie in the EXIF IFD
// although DateTime itself lies in IFD0, as the rows with OffsetTime and SubSecTime show.
constexpr std::uint16_t kOffset = 0x9010;
constexpr std::uint16_t kOffsetOriginal = 0x9011;
constexpr std::uint16_t kOffsetDigitized = 0x9012;
constexpr std::uint16_t kSubSec = 0x9290;
constexpr std::uint16_t kSubSecOriginal = 0x9291;
constexpr std::uint16_t kSubSecDigitized = 0x9292;
constexpr std::uint16_t kTypeAscii = 2;
constexpr std::uint16_t kTypeShort = 3;

// The three dates differ from one another so that the result alone tells which field was read.
// EXIF puts colons between the parts of the date; the same dates as Describe writes them, still
// without a fraction, follow below.
const std::string kOriginalText = "2021:06:15 12:34:56";
const std::string kDigitizedText = "2021:06:15 12:35:07";
const std::string kChangedText = "2022:01:02 03:04:05";
const std::string kOriginalTime = "2021-06-15 12:34:56";
const std::string kDigitizedTime = "2021-06-15 12:35:07";
const std::string kChangedTime = "2022-01-02 03:04:05";
// 2021-06-15 12:34:56 UTC and 2050-01-02 03:04:05 UTC in seconds since 1904.
constexpr std::uint64_t kMovieSeconds = 3706605296;
// Larger than 4294967295, the most 32 bits hold, so it needs an mvhd of version 1 with its 64-bit
// times.
constexpr std::uint64_t kMovieSeconds2050 = 4607550245;
const std::string kMovieTime = "2021-06-15 12:34:56.0000000 UTC";

// The byte order mark and the number 42, which is '*', in that order of bytes. Four bytes are
// required of any mark, since LayoutOf counts a header of eight: the mark and the offset of IFD0.
const std::string kLittle = "II*\0"s;
const std::string kBig = "MM\0*"s;

// One IFD entry, with its value given as text whatever type it names. Setting another type changes
// just the number written as type; the text's bytes and their count stay the same, which is how a
// date marked SHORT is made.
struct Field {
    std::uint16_t tag = 0;
    std::string text;  // written with its NUL
    std::uint16_t type = kTypeAscii;
};

// What a TIFF is to contain, with no offsets worked out. Rows name just the members they need, in
// the order of declaration as designated initialisers require. A given exifAt has to lie at or
// after the end of IFD0, or the two tables would overwrite each other.
struct TiffShape {
    std::string mark = kLittle;
    std::vector<Field> ifd0;
    std::vector<Field> exif;  // an EXIF IFD, pointed at from IFD0's last entry, unless empty
    ByteString afterHeader;   // bytes between the header and IFD0, as CR2 has them
    std::size_t exifAt = 0;   // where the EXIF IFD starts; 0: right after IFD0
};

// Offsets counted from the start of the TIFF data, not of the file around it. MakeTiff writes by
// them, and the damaged rows use them to find the bytes to patch.
struct TiffLayout {
    bool bigEndian = false;
    std::size_t ifd0 = 0;
    std::size_t exif = 0;
    std::size_t values = 0;  // where the values too long for their entries start
};

// For Photo, IFD0 lies at 8 and has two entries, its date and the EXIF pointer, so it ends at 8 +
// 2 + 24 + 4 = 38. The EXIF IFD starts there with three entries, and the long values follow at 38
// + 2 + 36 + 4 = 80.
TiffLayout LayoutOf(const TiffShape& shape) {
    TiffLayout layout;
    // The first letter is enough, so raw marks such as "IIRO" and "MMOR" get their byte order too.
    layout.bigEndian = shape.mark[0] == 'M';
    layout.ifd0 = 8 + shape.afterHeader.size();
    const std::size_t ifd0Entries = shape.ifd0.size() + (shape.exif.empty() ? 0 : 1);
    // An IFD is a count of 2 bytes, 12 bytes for each entry and 4 bytes for the offset of the next
    // IFD. That last offset is never written and stays 0, which ends the chain.
    const std::size_t ifd0End = layout.ifd0 + 2 + 12 * ifd0Entries + 4;
    layout.exif = shape.exifAt != 0 ? shape.exifAt : ifd0End;
    layout.values = shape.exif.empty() ? ifd0End : layout.exif + 2 + 12 * shape.exif.size() + 4;
    return layout;
}

// Offset of an entry, which holds its tag at 0, type at 2, count at 4 and value or value offset at
// 8. The index may be one past the fields, where IFD0 has its EXIF pointer.
std::size_t Entry(std::size_t ifd, std::size_t index) { return ifd + 2 + 12 * index; }

// Lays out header and tables at their final size first, then fills in the entries while the long
// values are appended behind them. Photo comes to 140 bytes: tables up to 80, then three dates of
// 20 bytes each, IFD0's first.
ByteString MakeTiff(const TiffShape& shape) {
    const TiffLayout layout = LayoutOf(shape);
    const bool big = layout.bigEndian;
    ByteString out = Concat({Bytes(shape.mark), Number(layout.ifd0, 4, big), shape.afterHeader});
    // Grows the buffer with zeros, which also serve as next-IFD offsets, as padding of short
    // values and as the gap before an EXIF IFD placed far off.
    out.resize(layout.values);
    const auto writeIfd = [&](std::size_t at, const std::vector<Field>& fields, bool withPointer) {
        PutNumber(out, at, fields.size() + (withPointer ? 1 : 0), 2, big);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::size_t entry = Entry(at, i);
            const std::size_t count = fields[i].text.size() + 1;
            PutNumber(out, entry, fields[i].tag, 2, big);
            PutNumber(out, entry + 2, fields[i].type, 2, big);
            PutNumber(out, entry + 4, count, 4, big);
            // TIFF keeps a value of up to four bytes in the entry itself. "123" with its NUL just
            // fits; "1234" would count 5 and go behind the tables. The NUL need not be written
            // here because the entry is already zeroed.
            if (count <= 4) {
                std::copy(fields[i].text.begin(), fields[i].text.end(),
                          out.begin() + static_cast<std::ptrdiff_t>(entry + 8));
                continue;
            }
            // The value's offset is the present end of the buffer, so it must be stored before the
            // text is appended.
            PutNumber(out, entry + 8, out.size(), 4, big);
            out.insert(out.end(), fields[i].text.begin(), fields[i].text.end());
            out.push_back(0);
            if (out.size() % 2 != 0) out.push_back(0);  // values start on even offsets
        }
        if (!withPointer) return;
        // The pointer is one LONG, type 4, and comes last. Its tag is higher than DateTime's,
        // which keeps the entries ascending by tag as TIFF wants them.
        const std::size_t pointer = Entry(at, fields.size());
        PutNumber(out, pointer, kExifPointer, 2, big);
        PutNumber(out, pointer + 2, 4, 2, big);
        PutNumber(out, pointer + 4, 1, 4, big);
        PutNumber(out, pointer + 8, layout.exif, 4, big);
    };
    writeIfd(layout.ifd0, shape.ifd0, !shape.exif.empty());
    if (!shape.exif.empty()) writeIfd(layout.exif, shape.exif, false);
    return out;
}

// A camera's EXIF: IFD0's DateTime, the original and digitized times in
// the EXIF IFD, and the original's sub-seconds.
TiffShape Photo(std::string mark = kLittle) {
    // A reader that takes the original date gets the fraction .1230000; one that falls back to the
    // digitized or the changed date gets .0000000, as neither has sub-seconds here.
    return {.mark = std::move(mark),
            .ifd0 = {{kDateTime, kChangedText}},
            .exif = {{kOriginal, kOriginalText}, {kDigitized, kDigitizedText}, {kSubSecOriginal, "123"}}};
}

// Where Photo's fields lie: entry 0 of IFD0 is DateTime, entry 1 the EXIF
// pointer; the EXIF IFD holds the original, the digitized time and the
// sub-seconds in that order.
const TiffLayout kPhoto = LayoutOf(Photo());

// Patches in little-endian order, since Photo's default mark is "II". Places are given relative to
// kPhoto, so this fits the default shape and no other.
ByteString PhotoWith(std::size_t at, std::uint64_t value, int width) {
    return Patched(MakeTiff(Photo()), at, value, width, false);
}

// --- JPEG --------------------------------------------------------------------

ByteString Segment(std::uint8_t marker, const ByteString& payload) {
    // The length counts its own two bytes and the payload but not the marker. It has 16 bits, so a
    // payload may have at most 65533 bytes.
    return Concat({{0xFF, marker}, Number(payload.size() + 2, 2), payload});
}

// Six bytes, "Exif" and two NULs, come before the TIFF header, and all offsets inside the TIFF
// data count from after them.
ByteString ExifSegment(const ByteString& tiff) { return Segment(0xE1, Concat({Bytes("Exif\0\0"s), tiff})); }

const ByteString kJfif = Segment(0xE0, Concat({Bytes("JFIF\0"s), {1, 2, 0, 0, 1, 0, 1, 0, 0}}));
// XMP uses the same marker as EXIF, so a reader has to look at the start of the payload to tell
// them apart.
const ByteString kXmp = Segment(0xE1, Bytes("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>"s));

// SOI, the segments, then a quantisation table, a frame of 1x1 and a scan.
ByteString MakeJpeg(std::initializer_list<ByteString> segments) {
    // Segments are copied as they come, unchecked, so that a row can pass fill bytes or a broken
    // length. The first one starts at offset 2 and its length field at 4, where one of the damaged
    // rows patches it.
    ByteString out{0xFF, 0xD8};
    for (const ByteString& segment : segments) out.insert(out.end(), segment.begin(), segment.end());
    return Concat({out,
                   Segment(0xDB, Concat({{0}, ByteString(64, 1)})),
                   Segment(0xC0, {8, 0, 1, 0, 1, 1, 1, 0x11, 0}),
                   Segment(0xDA, {1, 1, 0, 0, 63, 0}),
                   {0x12, 0x34, 0xFF, 0xD9}});
}

ByteString JpegOf(const TiffShape& shape) { return MakeJpeg({kJfif, ExifSegment(MakeTiff(shape))}); }

}  // namespace

// An empty offset writes no offset field at all rather than an empty one. There is no second date
// in the file, so an original date that cannot be read leaves nothing to fall back on.
ByteString JpegTakenAt(const std::string& exifDate, const std::string& offset) {
    if (offset.empty()) return JpegOf({.exif = {{kOriginal, exifDate}}});
    return JpegOf({.exif = {{kOriginal, exifDate}, {kOffsetOriginal, offset}}});
}

namespace {

// --- PNG ---------------------------------------------------------------------

std::uint32_t Crc32(const ByteString& bytes) {
    // The CRC that PNG prescribes, bit by bit from the lowest: it starts with all bits set and is
    // inverted at the end. A table would be faster, but the chunks here are small.
    std::uint32_t crc = 0xFFFFFFFF;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        // Subtracting the lowest bit from 0 gives a mask of all ones or all zeros, so the
        // polynomial is applied just when the bit shifted out was 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The CRC covers type and data but not the length, so a row that patches the length leaves the CRC
// matching. The length likewise counts the data alone: IHDR states 13 and takes 25 bytes in all.
ByteString Chunk(std::string_view type, const ByteString& data) {
    const ByteString typed = Concat({Bytes(type), data});
    return Concat({Number(data.size(), 4), typed, Number(Crc32(typed), 4)});
}

const ByteString kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const ByteString kIhdr = Chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0});
// One grey pixel: a filter byte and the pixel, zlib-stored.
const ByteString kIdat = Chunk("IDAT", {0x78, 0x01, 0x01, 0x02, 0x00, 0xFD, 0xFF, 0, 0, 0x00, 0x02, 0x00, 0x01});
const ByteString kIend = Chunk("IEND", {});

// eXIf stands before the image data. DamagedSamples has the same chunk after IDAT and expects no
// time from it.
ByteString MakePng(const ByteString& tiff) { return Concat({kPngSignature, kIhdr, Chunk("eXIf", tiff), kIdat, kIend}); }

// --- WebP --------------------------------------------------------------------

ByteString RiffChunk(std::string_view type, const ByteString& data) {
    // The stated size leaves out both the 8-byte header and the pad byte: VP8L's 5 bytes of data
    // state 5 but take 14. A reader that forgets the pad would look for the next chunk one byte
    // too early.
    ByteString out = Concat({Bytes(type), Number(data.size(), 4, false), data});
    if (data.size() % 2 != 0) out.push_back(0);
    return out;
}

// VP8X with the EXIF flag on a canvas of 1x1.
const ByteString kVp8x = RiffChunk("VP8X", {0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0});
// A chunk of odd size, which a pad byte follows.
const ByteString kVp8l = RiffChunk("VP8L", {0x2F, 0, 0, 0, 0x10});

// The size counts "WEBP" and the chunks but not the 8 bytes before them. The first chunk therefore
// starts at offset 12, which the patched WebP rows build on.
ByteString Riff(const ByteString& chunks) {
    return Concat({Bytes("RIFF"), Number(chunks.size() + 4, 4, false), Bytes("WEBP"), chunks});
}

ByteString MakeWebp(const ByteString& exif) { return Riff(Concat({kVp8x, kVp8l, RiffChunk("EXIF", exif)})); }

// --- ISO base media files ----------------------------------------------------

ByteString Box(std::string_view type, const ByteString& content) {
    // Unlike a RIFF chunk, a box counts its own 8-byte header, so an empty box states 8. Smaller
    // sizes are left to rows that write them by hand: 0 runs to the end of the file and 1
    // announces a 64-bit size.
    return Concat({Number(content.size() + 8, 4), Bytes(type), content});
}

// A version byte and three bytes of flags, all zero, come ahead of the content. The version thus
// lies 8 bytes into the box, where a damaged row overwrites it.
ByteString FullBox(std::string_view type, std::uint8_t version, const ByteString& content) {
    return Box(type, Concat({{version, 0, 0, 0}, content}));
}

// Major brand, minor version 0, then the brand again and "isom" as compatible ones. For a brand of
// four letters the box takes 24 bytes.
ByteString Ftyp(std::string_view brand) {
    return Box("ftyp", Concat({Bytes(brand), Number(0, 4), Bytes(brand), Bytes("isom")}));
}

// Version 1 has 64-bit times; any other gets 32-bit ones, and a creation time that does not fit
// them is cut to its low 32 bits. The box has 108 bytes in version 0 and 120 in version 1, the
// difference being three fields that are 4 bytes wider.
ByteString Mvhd(std::uint8_t version, std::uint64_t created) {
    const int width = version == 1 ? 8 : 4;
    ByteString content;
    Append(content, created, width);  // creation
    Append(content, created, width);  // modification
    Append(content, 600, 4);          // time scale
    Append(content, 6000, width);     // duration
    Append(content, 0x00010000, 4);   // rate
    Append(content, 0x0100, 2);       // volume
    // Ten reserved bytes, left zero, before the matrix. The 24 zero bytes after it are likewise
    // fields without a value of their own.
    content.resize(content.size() + 10);
    for (const std::uint32_t value : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u}) {
        Append(content, value, 4);  // the matrix
    }
    content.resize(content.size() + 24);
    Append(content, 2, 4);  // next track
    return FullBox("mvhd", version, content);
}

ByteString Moov(const ByteString& mvhd) { return Box("moov", Concat({mvhd, Box("trak", {})})); }

// The filler is not zero, so it cannot pass for the gap bytes Read supplies or for a box of size
// 0.
const ByteString kMdat = Box("mdat", ByteString(64, 0x55));

// A movie of `brand` with its media data first and then its header.
ByteString MakeMovie(std::string_view brand, const ByteString& mvhd) {
    // With the media data ahead, a reader has to step over a box to reach the time. Rows that want
    // another order put the boxes together themselves.
    return Concat({Ftyp(brand), kMdat, Moov(mvhd)});
}

// The defaults give a plain HEIC that can be read; a row sets just what it wants different. Sizes
// are in bytes and go into four bits each in iloc. Counts given here are merely stated in the
// file: two items are written whatever they say.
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
    // At least 1, as it divides the item's length and the first extent is always adjusted.
    std::size_t pieces = 1;       // extents of the EXIF item, laid out in mdat last first
    // Damage, where a row asks for it:
    std::uint64_t exifIdInIloc = 2;
    std::uint16_t method = 0;       // the EXIF item's construction method (versions 1 and 2)
    std::uint64_t offsetShift = 0;  // added to the first extent's offset
    // Unset keeps the true length. It is optional rather than 0 by default because 0 is itself a
    // length to be written, meaning that the extent runs to the end.
    std::optional<std::uint64_t> firstLength;
    std::uint64_t baseLowered = 0;  // subtracted from the base offset, modulo 2^64
    std::optional<std::uint64_t> itemCount;
    // Counted from after this 4-byte field, so 6 steps over "Exif" and its two NULs.
    std::uint32_t tiffOffset = 6;  // the item's own offset of its TIFF header
    ByteString metaTail;           // further boxes inside meta
};

// Wraps the TIFF data as the second item of a file whose first is a dummy image. The contents of
// mdat are laid out first, then the boxes ahead of it are built twice: once to learn their length
// and once with the offsets that follow from it.
ByteString MakeHeif(const ByteString& tiff, const HeifShape& shape) {
    const ByteString item = Concat({Number(shape.tiffOffset, 4), Bytes("Exif\0\0"s), tiff});
    const ByteString image(16, 0xAB);
    // Each piece of the item in order, and mdat's content holding them last first.
    std::vector<ByteString> pieces;
    // What the division leaves over goes to the last piece. Photo's item has 150 bytes: 3 pieces
    // take 50 each, while 17 take 8 each and the last one 22.
    const std::size_t pieceSize = item.size() / shape.pieces;
    for (std::size_t i = 0; i < shape.pieces; ++i) {
        const std::size_t from = i * pieceSize;
        const std::size_t to = i + 1 == shape.pieces ? item.size() : from + pieceSize;
        pieces.emplace_back(item.begin() + static_cast<std::ptrdiff_t>(from),
                            item.begin() + static_cast<std::ptrdiff_t>(to));
    }
    ByteString media = image;
    std::vector<std::size_t> pieceAt(shape.pieces);
    // Counts down without letting the unsigned index pass below 0. With three pieces of 50 after
    // the 16 image bytes, piece 2 lies at 16, piece 1 at 66 and piece 0 at 116, so joining them in
    // file order would give a scrambled item.
    for (std::size_t i = shape.pieces; i-- > 0;) {
        pieceAt[i] = media.size();
        media.insert(media.end(), pieces[i].begin(), pieces[i].end());
    }

    // Everything ahead of mdat, for a given offset of mdat's content in the file, which lies 8
    // bytes after the box begins.
    const auto head = [&](std::uint64_t mediaStart) {
        // The id takes two bytes in version 2 and four otherwise. After it come a protection index
        // of 0, the type, and an empty name that is just its NUL.
        const auto infe = [&](std::uint64_t id, std::string_view type) {
            return FullBox("infe", shape.infeVersion,
                           Concat({Number(id, shape.infeVersion == 2 ? 2 : 4), Number(0, 2), Bytes(type), {0}}));
        };
        const ByteString iinf =
            Concat({Number(shape.iinfCount, shape.iinfVersion == 0 ? 2 : 4), infe(1, "hvc1"), infe(2, "Exif")});

        const int idWidth = shape.ilocVersion < 2 ? 2 : 4;
        // Lowering the base may wrap below 0 on purpose. When the first extent's offset is raised
        // by the same amount, their sum passes 2^64 and lands on the item's real place, so a
        // reader that adds without checking would find a time where none is expected.
        const std::uint64_t base = (shape.baseSize != 0 ? mediaStart : 0) - shape.baseLowered;
        // The start of the content goes into either the base or the extents, never both, so that
        // their sum is the place in the file in both cases.
        const std::uint64_t origin = shape.baseSize != 0 ? 0 : mediaStart;
        // Two sizes share each byte, the first in the high four bits: offsets and lengths of 4
        // bytes give 0x44. Version 0 has no index size and keeps those bits 0.
        ByteString iloc{
            static_cast<std::uint8_t>(shape.offsetSize << 4 | shape.lengthSize),
            static_cast<std::uint8_t>(shape.baseSize << 4 | (shape.ilocVersion == 0 ? 0 : shape.indexSize))};
        Append(iloc, shape.itemCount.value_or(2), idWidth);
        // Writes one item's entry. Fields of size 0 vanish because Append adds nothing for them,
        // so the same code serves files with and without a base or an index.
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
        for (std::size_t i = 0; i < shape.pieces; ++i) extents.emplace_back(origin + pieceAt[i], pieces[i].size());
        // The shift may wrap, as the base may. Just the first extent is altered; the others keep
        // their true place and length.
        extents[0].first += shape.offsetShift;
        extents[0].second = shape.firstLength.value_or(extents[0].second);
        locate(shape.exifIdInIloc, shape.method, extents);

        // Four zero bytes, the handler "pict", then 12 reserved bytes and the NUL of an empty
        // name.
        const ByteString hdlr = FullBox("hdlr", 0, Concat({Number(0, 4), Bytes("pict"), ByteString(13, 0)}));
        return Concat({Ftyp(shape.brand),
                       FullBox("meta", 0,
                               Concat({hdlr, FullBox("pitm", 0, {0, 1}), FullBox("iinf", shape.iinfVersion, iinf),
                                       FullBox("iloc", shape.ilocVersion, iloc), shape.metaTail}))});
    };
    // The boxes before mdat are as long whatever offsets they hold.
    const std::uint64_t mediaStart = head(0).size() + 8;
    return Concat({head(mediaStart), Box("mdat", media)});
}

// Where the meta box begins in a file with the default brand, which is also where its size field
// lies.
const std::size_t kHeicFtyp = Ftyp("heic").size();

}  // namespace

// Turns a UTC time into seconds since 1904 by taking the difference of two tick counts, each
// divided down to whole seconds. The header is version 0, so the time must lie between 1904 and
// 2040-02-06 06:28:15; others would be cut to 32 bits and come out as another date.
ByteString MovieTakenAt(const CalendarTime& utc, bool quickTime) {
    const std::uint64_t since1601 = CaptureTime{utc}.Ticks() / 10'000'000;
    const std::uint64_t from1601To1904 = CaptureTime{{1904, 1, 1, 0, 0, 0}}.Ticks() / 10'000'000;
    const ByteString mvhd = Mvhd(0, since1601 - from1601To1904);
    if (quickTime) return Concat({Ftyp("qt  "), Box("wide", {}), kMdat, Moov(mvhd)});
    return MakeMovie("isom", mvhd);
}

// Holds a single date, without sub-seconds or offset, in a HEIC of the default shape.
ByteString HeicTakenAt(const std::string& exifDate) { return MakeHeif(MakeTiff({.exif = {{kOriginal, exifDate}}}), {}); }

ByteString PngTakenAt(const std::string& exifDate) { return MakePng(MakeTiff({.exif = {{kOriginal, exifDate}}})); }

// The distinct dates and times that the rows of both tables below expect, without fraction, UTC or
// offset. A row that brings in a new time calls for an entry here to keep it so.
std::vector<std::string> SampleDates() {
    // The movies' own 2021 time is the original's.
    return {kOriginalTime,         kDigitizedTime,        kChangedTime,
            "2050-01-02 03:04:05", "2040-02-06 06:28:15", "2024-02-29 23:59:59",
            "2000-02-29 00:00:00", "9999-12-31 23:59:59", "1601-01-01 00:00:00", "1601-01-01 00:30:00"};
}

// Files that hold a time a reader should find. A row gives its name, the file and the text from
// Describe. Some add two more numbers, for bytes and reads: the 5 MB JPEG that is read once has 64
// * 1024 and 1.
std::vector<CaptureSample> FormatSamples() {
    const std::string original = kOriginalTime + ".1230000";
    const ByteString photo = MakeTiff(Photo());
    const ByteString photoBig = MakeTiff(Photo(kBig));
    // Two ICC segments ahead of EXIF put it past the first 64 KiB read.
    const ByteString icc = Segment(0xE2, Concat({Bytes("ICC_PROFILE\0"s), ByteString(40000, 7)}));
    // The tables are split: IFD0 stays at 8, while the EXIF IFD lies at 100000 and the long values
    // from 100042 on, both past the first 65536 bytes. IFD0's own date is among those far values.
    TiffShape farExif = Photo();
    farExif.exifAt = 100000;
    // The eight extra bytes move IFD0 to offset 16, so it is found just by following the offset in
    // the header.
    TiffShape cr2 = Photo();
    cr2.afterHeader = {'C', 'R', 2, 0, 0, 0, 0, 0};
    // The 5 GB row holds few bytes in memory: ftyp, a box header and moov, placed at 24 + 16 +
    // 5'000'000'000. Its mdat size counts the 16-byte header and exceeds 32 bits, hence the 64-bit
    // form. The movie of 9999 has the last second that is still a date; DamagedSamples takes the
    // next one.
    return {
        // JPEG
        {"JPEG, little-endian", MakeJpeg({kJfif, ExifSegment(photo)}), original},
        {"JPEG, big-endian", MakeJpeg({kJfif, ExifSegment(photoBig)}), original},
        {"JPEG, EXIF after XMP and fill bytes", MakeJpeg({kXmp, Concat({{0xFF, 0xFF}, ExifSegment(photo)})}), original},
        {"JPEG, EXIF without JFIF", MakeJpeg({ExifSegment(photo)}), original},
        {"JPEG, EXIF past the first 64 KiB", MakeJpeg({kJfif, icc, icc, ExifSegment(photo)}), original, 256 * 1024, 2},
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
        {"raw whose EXIF IFD lies past the first 64 KiB", MakeTiff(farExif), original, 256 * 1024, 2},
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
        {"HEIC, iinf count not trusted", MakeHeif(photo, {.iinfVersion = 1, .iinfCount = 0xFFFFFFFF}), original},
        {"AVIF", MakeHeif(photo, {.brand = "avif"}), original},
        // PNG and WebP
        {"PNG", MakePng(photo), original},
        {"PNG, big-endian", MakePng(photoBig), original},
        {"WebP, EXIF after Exif\\0\\0", MakeWebp(Concat({Bytes("Exif\0\0"s), photo})), original},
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
        {"moov of size 0 runs to the end",
         Concat({Ftyp("isom"), kMdat, Number(0, 4), Bytes("moov"), Mvhd(0, kMovieSeconds)}), kMovieTime},
        {"5 GB of media data with a 64-bit size, then moov",
         SampleFile(Concat({Ftyp("isom"), Number(1, 4), Bytes("mdat"), Number(16 + 5'000'000'000, 8)}))
             .Place(Ftyp("isom").size() + 16 + 5'000'000'000, Moov(Mvhd(0, kMovieSeconds))),
         kMovieTime, 64 * 1024 + 1024, 12},
    };
}

// Files with something broken or out of place, and what should still come of them: "none", or the
// next date in line where one is left. The builders write the damage directly or a good file is
// patched, so apart from that spot the file stays as a reader would expect it.
std::vector<CaptureSample> DamagedSamples() {
    const ByteString photo = MakeTiff(Photo());
    const std::size_t ifd0 = kPhoto.ifd0;
    const std::size_t exif = kPhoto.exif;
    // The pointer is IFD0's second entry, at 8 + 2 + 12 = 22, so its count lies at 26 and its
    // offset at 30. The original date's entry is the first of the EXIF IFD, at 38 + 2 = 40.
    const std::size_t pointerEntry = Entry(ifd0, 1);
    const std::size_t originalEntry = Entry(exif, 0);
    // With the original's entry broken, the digitized date is next; with the whole EXIF IFD out of
    // reach, IFD0's date. Neither takes over the original's sub-seconds, so both end in zeros.
    const std::string digitized = kDigitizedTime + ".0000000";
    const std::string changed = kChangedTime + ".0000000";
    const std::string original = kOriginalTime + ".1230000";
    const ByteString mvhd = Mvhd(0, kMovieSeconds);
    const ByteString ftyp = Ftyp("isom");
    // Patches of a TIFF header are given in big-endian order so that they read as the bytes lie in
    // the file: 0x4949002A is "II", 0, '*'. The TIFF offset 0xFFFFFFFC in a HEIF item is chosen to
    // give 0 when 4 is added in 32 bits.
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
        {"JPEG Exif header without TIFF", MakeJpeg({Segment(0xE1, Bytes("Exif\0\0"s))}), "none"},
        {"JPEG EXIF not TIFF", MakeJpeg({Segment(0xE1, Concat({Bytes("Exif\0\0"s), ByteString(photo.size(), 'X')}))}),
         "none"},
        // PNG
        {"PNG eXIf after the image data", Concat({kPngSignature, kIhdr, kIdat, Chunk("eXIf", photo), kIend}), "none"},
        {"PNG chunk of length 2^32-1 before eXIf",
         Concat({kPngSignature, Patched(kIhdr, 0, 0xFFFFFFFF, 4, true), Chunk("eXIf", photo), kIdat, kIend}), "none"},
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
        {"mdat of size 0 before moov", Concat({ftyp, Number(0, 4), Bytes("mdat"), ByteString(64, 0), Moov(mvhd)}),
         "none"},
        {"64-bit box size 0", Concat({ftyp, Number(1, 4), Bytes("mdat"), Number(0, 8), Moov(mvhd)}), "none", 0, 8},
        {"64-bit box size inside its header", Concat({ftyp, Number(1, 4), Bytes("mdat"), Number(8, 8), Moov(mvhd)}),
         "none", 0, 8},
        {"64-bit box size past the end", Concat({ftyp, Number(1, 4), Bytes("mdat"), Number(1ull << 62, 8), Moov(mvhd)}),
         "none"},
        {"64-bit box size 2^64-1", Concat({ftyp, Number(1, 4), Bytes("mdat"), Number(~0ull, 8), Moov(mvhd)}), "none"},
        {"64-bit size cut off", Concat({ftyp, Number(1, 4), Bytes("mdat"), Number(0, 4)}), "none"},
        {"box size 4", Concat({ftyp, Number(4, 4), Bytes("mdat"), Moov(mvhd)}), "none", 0, 8},
        {"box size 2^32-1", Concat({ftyp, Number(0xFFFFFFFF, 4), Bytes("mdat"), Moov(mvhd)}), "none"},
        {"moov past the boxes a walk visits",
         [&] {
             // Two thousand empty boxes take just 16'000 bytes, so moov starts at 16'024, near the
             // front of the file. What keeps it from being found is the number of boxes before it,
             // not the distance.
             ByteString boxes = ftyp;
             for (int i = 0; i < 2000; ++i) {
                 const ByteString free = Box("free", {});
                 boxes.insert(boxes.end(), free.begin(), free.end());
             }
             // The moov at the end is whole and holds a good time, so a result other than "none"
             // means the walk went on through all the boxes.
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
        {"EXIF item in idat", MakeHeif(photo, {.ilocVersion = 1, .method = 1}), "none"},
        {"EXIF item in more extents than are read", MakeHeif(photo, {.pieces = 17}), "none"},
        {"TIFF header past the item", MakeHeif(photo, {.tiffOffset = 0xFFFFFFFF}), "none"},
        {"TIFF header offset that wraps in 32 bits", MakeHeif(photo, {.tiffOffset = 0xFFFFFFFC}), "none"},
        {"meta larger than the file", Patched(MakeHeif(photo, {}), kHeicFtyp, 0x7FFFFFFF, 4, true), "none"},
        {"meta past the bound of 256 KiB", MakeHeif(photo, {.metaTail = Box("free", ByteString(300 * 1024, 0))}),
         "none"},
        {"infe versions before 2 name no type", MakeHeif(photo, {.infeVersion = 1}), "none"},
    };
}
