/*
 * Turns second counts since 1601 and date texts into CaptureTime values, giving none for what is
 * not a real date between 1601 and 9999. Counts go through UtcTime and SetDate; EXIF and ISO texts
 * go through ParseShaped, which checks the characters before the calendar. Zones from either kind
 * of text are read by ParseZone, and SetOffset has the last word on whether a time can carry one.
 */
#include "media/Dates.h"

namespace {

// Ties day 0 to the file time epoch and day 134774 to the Unix epoch; a change to the day
// arithmetic that moves either stops the build.
static_assert(DaysSince1601(1601, 1, 1) == 0 && DaysSince1601(1970, 1, 1) == 134774);

// The first second of year 10000, which UtcTime refuses, so its years end at 9999 as those of
// IsRealTime do.
constexpr std::uint64_t kSecondsPastLastYear = DaysSince1601(10000, 1, 1) * kSecondsPerDay;

// Counts in eras of 400 years, 146097 days each, whose years start on 1 March so that a leap day
// comes last and shifts no month. 1 January 1601 is day 306 of its era: year 0 of the era, day 306
// of that year, shifted month 10, hence January, day 1, and 1600 + 1 for the year.
void SetDate(std::int64_t daysSince1601, CalendarTime& out) {
    const std::int64_t days = daysSince1601 + kEraDaysTo1601;
    const std::int64_t era = days / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters on the era's final
    // day: 146096 - 100 + 4 - 1 is 145999, which gives year 399, where 146000 would give 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March on have 153 days, so this maps day 0 to March (0) and day 306 to
    // January (10).
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    out.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    out.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February close the shifted year but belong to the next calendar year.
    out.year = static_cast<int>(yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0));
}

// `month` must be 1 to 12, as it indexes the table. 2000 is a leap year, 1900 is not.
int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool IsRealTime(const CalendarTime& t) {
    // The month is tested before DaysInMonth uses it as an index. The lower bound of 1601 keeps
    // Ticks from going negative, and a leap second written as 60 is refused.
    return t.year >= 1601 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
           t.second >= 0 && t.second <= 59;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of `digits` digits at `at`; none where one is not a digit or
// the text ends first.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t digits) {
    if (at > text.size() || digits > text.size() - at) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A date of digits and separators in this shape, 'd' for each digit.
std::optional<CaptureTime> ParseShaped(std::string_view text, std::string_view shape) {
    // Only the beginning of the text has to fit the shape. What follows is ignored for EXIF dates
    // and examined by ParseIsoDate.
    if (text.size() < shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd' ? !IsDigit(text[i]) : text[i] != shape[i]) return std::nullopt;
    }
    // The loop above has found a digit at each 'd', so Digits has a value here. The fields stand
    // at the same positions in all the shapes used, which differ in separators and in length: 10,
    // 16 or 19.
    const auto number = [text](std::size_t at, std::size_t digits) { return *Digits(text, at, digits); };
    CaptureTime time;
    time.calendar = {number(0, 4), number(5, 2), number(8, 2), 0, 0, 0};
    if (shape.size() > 10) {
        time.calendar.hour = number(11, 2);
        time.calendar.minute = number(14, 2);
    }
    if (shape.size() > 16) time.calendar.second = number(17, 2);
    // Well-formed texts can still name no date: "2023:02:30 10:00:00" and an all-zero date end
    // here.
    if (!IsRealTime(time.calendar)) return std::nullopt;
    return time;
}

// A sign, the hours, and the minutes from `minutesAt` on, within the
// zones' -14:00 and +14:00; none for anything else, such as the blanks of
// a camera that knows no zone.
std::optional<std::int16_t> ParseZone(std::string_view text, std::size_t minutesAt) {
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    const std::optional<int> hours = Digits(text, 1, 2);
    const std::optional<int> minutes = Digits(text, minutesAt, 2);
    // "-05:30" gives -330 minutes; "+14:30" would be 870, past the limit of 840, and gives none.
    if (!hours || !minutes || *minutes > 59 || *hours * 60 + *minutes > 14 * 60) return std::nullopt;
    const int total = *hours * 60 + *minutes;
    return static_cast<std::int16_t>(text[0] == '-' ? -total : total);
}

}  // namespace

std::optional<CaptureTime> UtcTime(std::uint64_t secondsSince1601, std::uint32_t fraction) {
    if (secondsSince1601 >= kSecondsPastLastYear) return std::nullopt;
    CaptureTime time;
    time.utc = true;
    time.fraction = fraction;
    SetDate(static_cast<std::int64_t>(secondsSince1601 / kSecondsPerDay), time.calendar);
    time.calendar.hour = static_cast<int>(secondsSince1601 % kSecondsPerDay / 3600);
    time.calendar.minute = static_cast<int>(secondsSince1601 % 3600 / 60);
    time.calendar.second = static_cast<int>(secondsSince1601 % 60);
    return time;
}

std::optional<CaptureTime> ParseExifDate(std::string_view text) { return ParseShaped(text, "dddd:dd:dd dd:dd:dd"); }

// Digits past the seventh are below 100 ns.
std::uint32_t ParseSubSecond(std::string_view text) {
    // Each digit is worth a tenth of the one before, so "5" gives 5,000,000 and "05" gives
    // 500,000. Reading stops at the first character that is not a digit, and a text without
    // leading digits gives 0.
    std::uint32_t fraction = 0;
    std::uint32_t scale = kTicksPerSecond;
    for (const char c : text) {
        if (!IsDigit(c) || scale == 1) break;
        scale /= 10;
        fraction += static_cast<std::uint32_t>(c - '0') * scale;
    }
    return fraction;
}

std::optional<std::int16_t> ParseOffset(std::string_view text) {
    // The length is tested before the colon is looked at; characters past the sixth are ignored.
    return text.size() >= 6 && text[3] == ':' ? ParseZone(text, 4) : std::nullopt;
}

void SetOffset(CaptureTime& time, std::optional<std::int16_t> offset) {
    // UtcTicks subtracts the offset, which must not lead to before 1601. 01:00 on 1 January 1601
    // with +02:00 has 3600 seconds against 7200, so the offset is dropped and the time stays a
    // wall-clock one.
    if (offset && static_cast<std::int64_t>(time.Ticks() / kTicksPerSecond) < std::int64_t{*offset} * 60) return;
    time.offsetMinutes = offset;
}

std::optional<CaptureTime> ParseIsoDate(std::string_view text) {
    std::size_t at = 0;
    std::optional<CaptureTime> time;
    // Longest first, since a shorter shape also fits the start of a longer text:
    // "2024-05-01T10:20:45" would match up to the minutes and leave ":45" to be refused as a zone.
    for (const std::string_view shape : {"dddd-dd-ddTdd:dd:dd", "dddd-dd-ddTdd:dd", "dddd-dd-dd"}) {
        if ((time = ParseShaped(text, shape))) {
            at = shape.size();
            break;
        }
    }
    if (!time) return std::nullopt;
    // A date alone means midnight and takes neither fraction nor zone.
    if (at == 10) return at == text.size() ? time : std::nullopt;
    if (at == 19 && at < text.size() && (text[at] == '.' || text[at] == ',')) {
        const std::size_t digits = text.find_first_not_of("0123456789", at + 1);
        const std::size_t end = digits == std::string_view::npos ? text.size() : digits;
        // A '.' or ',' with no digit behind it makes the whole text invalid.
        if (end == at + 1) return std::nullopt;
        time->fraction = ParseSubSecond(text.substr(at + 1, end - at - 1));
        at = end;
    }
    const std::string_view zone = text.substr(at);
    if (zone.empty()) return time;
    if (zone == "Z") {
        time->utc = true;
        return time;
    }
    // "+HH:MM", or "+HHMM" as QuickTime writes it.
    const bool colon = zone.size() == 6 && zone[3] == ':';
    // Unlike ParseOffset, the zone must fill the rest of the text exactly, so "+02" or trailing
    // blanks are refused.
    if (!colon && zone.size() != 5) return std::nullopt;
    const std::optional<std::int16_t> offset = ParseZone(zone, colon ? 4 : 3);
    if (!offset) return std::nullopt;
    // Where SetOffset drops the offset, the time is still returned, without a zone.
    SetOffset(*time, offset);
    return time;
}
