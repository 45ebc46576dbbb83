#pragma once
// The moment a photo or video was taken, as the file itself records it: the
// EXIF date (or else an XMP date) of JPEG, TIFF-based raw, CR3, RAF,
// HEIF/AVIF, PNG and WebP files, and the creation date of MP4, QuickTime
// and Matroska/WebM files. Each container has a reader of its own in this
// folder, a function over a ByteSource that bounds its own reads.

#include <cstdint>
#include <optional>

#include "base/CalendarTime.h"
#include "media/ByteSource.h"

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
// that is a real date, or cannot be read. The file is not trusted: its
// first 64 KiB are read at once, each reader bounds its reads further on
// (its header says how), and no file gives more than 1 MiB in 4096 reads.
std::optional<CaptureTime> ReadCaptureTime(ByteSource& file);
