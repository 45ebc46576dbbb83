#pragma once
// The moment a photo or video was taken, as the file itself records it: the
// EXIF date of JPEG, TIFF-based raw, HEIF/AVIF, PNG and WebP files, and the
// movie header's creation time of MP4 and QuickTime files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "fs/FileSystem.h"

// The bytes of one file as the capture-time reader asks for them.
class ByteSource {
public:
    // Copies up to into.size() bytes from `offset` on and returns how many
    // it copied: fewer at the end of the file or where reading failed.
    virtual std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
    virtual std::uint64_t Size() = 0;

protected:
    ~ByteSource() = default;
};

struct CaptureTime {
    CalendarTime calendar;
    std::uint32_t fraction = 0;  // below the second, in 100 ns units
    // A UTC instant (a movie header's); otherwise the camera's wall-clock
    // time (EXIF's), which names no zone unless `offsetMinutes` does.
    bool utc = false;
    // The wall-clock time's offset from UTC where the file names one (EXIF's
    // OffsetTime fields, a QuickTime creation date), -14:00 to +14:00.
    std::optional<std::int16_t> offsetMinutes;

    // A moment on the one timeline of all zones, not a clock's reading.
    bool IsMoment() const { return utc || offsetMinutes.has_value(); }
    // 100 ns units since 1 January 1601 of the calendar time as it stands:
    // a file time when utc, a sortable key of the wall-clock time otherwise.
    std::uint64_t Ticks() const;
    // The moment as a file time (UTC); for a time that IsMoment.
    std::uint64_t UtcTicks() const;
};

// The capture time the file names, or none where it names none, or none
// that is a real date, or cannot be read. The file is not trusted: at most
// its first 256 KiB are read, and further on only the headers of boxes and
// chunks, a HEIF `meta` box and an EXIF item or chunk, each of at most as much.
std::optional<CaptureTime> ReadCaptureTime(ByteSource& file);
