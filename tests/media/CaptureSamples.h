#pragma once
// Files of every format the capture-time reader knows, made byte by byte,
// whole and damaged, with the times they name. The table test and the
// mutation loop both go over them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "media/CaptureTime.h"

using ByteString = std::vector<std::uint8_t>;

// A file of pieces at their offsets; the bytes between them read as zeros,
// so that a file of gigabytes holds only its pieces.
struct SampleFile {
    struct Piece {
        std::uint64_t offset = 0;
        ByteString bytes;
    };
    std::vector<Piece> pieces;
    std::uint64_t size = 0;

    SampleFile() = default;
    SampleFile(ByteString bytes);  // one piece at 0: a file of just these bytes
    SampleFile& Place(std::uint64_t offset, ByteString bytes);
    SampleFile Truncated(std::uint64_t length) const;
};

// Reads a sample and keeps count: how often, how much, and how far.
class SampleSource final : public ByteSource {
public:
    explicit SampleSource(const SampleFile& file) : file_(file) {}
    std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> into) override;
    std::uint64_t Size() override { return file_.size; }

    std::size_t reads = 0;
    std::uint64_t bytesRead = 0;
    bool pastEnd = false;  // a read asked for bytes past the file's end

private:
    const SampleFile& file_;
};

void PutNumber(ByteString& bytes, std::size_t at, std::uint64_t value, int width, bool bigEndian);

// "2021-06-15 12:34:56.1230000", with " UTC" or " -04:00" where it is; "none".
std::string Describe(const std::optional<CaptureTime>& time);

struct CaptureSample {
    const char* what;
    SampleFile file;
    std::string expected;        // as Describe gives it
    std::uint64_t mostRead = 0;  // bytes the reader may read, where a row bounds them closer
    std::size_t mostReads = 0;   // calls of Read, likewise
};

// A small JPEG whose only time is a DateTimeOriginal of this text
// ("2021:06:15 12:34:56" when it is a real date), with an
// OffsetTimeOriginal ("-04:00") where one is given.
ByteString JpegTakenAt(const std::string& exifDate, const std::string& offset = "");
// A small MP4 whose movie header was created at this UTC time.
ByteString MovieTakenAt(const CalendarTime& utc);
// A small MOV with Apple's creation date of this text
// ("2024-05-10T08:00:00-0400"), and a movie header of another time.
ByteString IphoneMovieTakenAt(const std::string& creationDate);
// A HEIC file, and a PNG whose eXIf comes after IDAT, taken as JpegTakenAt's.
ByteString HeicTakenAt(const std::string& exifDate);
ByteString PngTakenAt(const std::string& exifDate);

// One file of each format and variant, and damaged files: those with a
// damaged value that the reader skips name the next time in the order.
std::vector<CaptureSample> FormatSamples();
std::vector<CaptureSample> DamagedSamples();

// The EXIF dates the samples use, as Describe gives them without the
// fraction: a time read from a truncated or mutated file is one of these or
// none, unless digits of the date itself were changed.
std::vector<std::string> SampleDates();
