#pragma once
// Calendar arithmetic and the date texts that files hold.

#include <cstdint>
#include <optional>
#include <string_view>

#include "media/CaptureTime.h"

// Days since 1 January 1601 of a date in the Gregorian calendar: the
// civil-from-days arithmetic over 400-year eras, whose years start on
// 1 March so that a leap day ends them. It holds for every year from 1601 on.
inline constexpr std::int64_t kEraDaysTo1601 = 584694;  // from 1 March of the year 0

constexpr std::int64_t DaysSince1601(int year, int month, int day) {
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = y / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - kEraDaysTo1601;
}

inline constexpr std::uint64_t kSecondsPerDay = 86400;
inline constexpr std::uint64_t kTicksPerSecond = 10'000'000;

// A time the file's structure names as UTC seconds since 1601; none from
// the year 10000 on.
std::optional<CaptureTime> UtcTime(std::uint64_t secondsSince1601, std::uint32_t fraction = 0);

// EXIF's "YYYY:MM:DD HH:MM:SS"; anything after it is ignored.
std::optional<CaptureTime> ParseExifDate(std::string_view text);
// The leading digits of a SubSecTime value as a fraction of a second.
std::uint32_t ParseSubSecond(std::string_view text);
// "+HH:MM" or "-HH:MM" as EXIF's OffsetTime fields hold it.
std::optional<std::int16_t> ParseOffset(std::string_view text);
// Gives `time` the offset, unless it would put the moment before 1601 began.
void SetOffset(CaptureTime& time, std::optional<std::int16_t> offset);

// An ISO 8601 date as XMP and QuickTime write it: "YYYY-MM-DD", then
// "THH:MM", ":SS", a fraction and a zone ("Z", "+HH:MM", "-HHMM"), each
// part optional after the one before; a text that goes on with anything
// else is none. A "Z" makes the time UTC.
std::optional<CaptureTime> ParseIsoDate(std::string_view text);
