#include "engine/DateFields.h"

namespace {

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// The value and width of a run of one pattern letter, or a width of 0 for
// a run that names no part of a date.
struct Part {
    int value = 0;
    int width = 0;
};

Part PartOf(wchar_t letter, std::size_t run, const CalendarTime& date) {
    if (letter == L'y' && run == 4) return {date.year, 4};
    if (letter == L'y' && run == 2) return {date.year % 100, 2};
    if (run != 2) return {};
    switch (letter) {
        case L'M': return {date.month, 2};
        case L'd': return {date.day, 2};
        case L'H': return {date.hour, 2};
        case L'm': return {date.minute, 2};
        case L's': return {date.second, 2};
    }
    return {};
}

// A year beyond four digits keeps all of them.
void AppendNumber(std::wstring& out, int value, int width) {
    wchar_t digits[12];
    int n = 0;
    unsigned magnitude = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (int i = n; i < width; ++i) out += L'0';
    while (n > 0) out += digits[--n];
}

std::size_t RunOf(std::wstring_view pattern, std::size_t at) {
    std::size_t end = at + 1;
    while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
    return end - at;
}

// Fills the pattern (the field without its brackets) into `out`, or
// returns false at the first run of letters that names no date.
bool FillPattern(std::wstring& out, std::wstring_view pattern, const CalendarTime& date) {
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == L'<') return false;  // a field inside a field: one of them is unclosed
        if (!IsAsciiLetter(pattern[i])) {
            out += pattern[i++];
            continue;
        }
        const std::size_t run = RunOf(pattern, i);
        const Part part = PartOf(pattern[i], run, date);
        if (part.width == 0) return false;
        AppendNumber(out, part.value, part.width);
        i += run;
    }
    return true;
}

// Calls `field` for each field of the text and `plain` for the text
// between them; an unclosed field runs to the end of the text.
template <class Plain, class Field>
void ForEachField(std::wstring_view text, Plain plain, Field field) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find(L'<', i);
        if (open == std::wstring_view::npos) {
            plain(text.substr(i));
            return;
        }
        if (open > i) plain(text.substr(i, open - i));
        const std::size_t close = text.find(L'>', open + 1);
        if (close == std::wstring_view::npos) {
            field(text.substr(open), false);
            return;
        }
        field(text.substr(open, close - open + 1), true);
        i = close + 1;
    }
}

}  // namespace

bool HasDateFields(std::wstring_view text) { return text.find(L'<') != std::wstring_view::npos; }

std::wstring_view UnknownDateField(std::wstring_view text) {
    std::wstring_view unknown;
    std::wstring scratch;
    ForEachField(text, [](std::wstring_view) {},
                 [&](std::wstring_view field, bool closed) {
                     if (!unknown.empty()) return;
                     scratch.clear();
                     if (!closed || !FillPattern(scratch, field.substr(1, field.size() - 2), {})) unknown = field;
                 });
    return unknown;
}

void AppendFilled(std::wstring& out, std::wstring_view text, const CalendarTime& date) {
    ForEachField(text, [&](std::wstring_view plain) { out += plain; },
                 [&](std::wstring_view field, bool closed) {
                     const std::size_t before = out.size();
                     if (closed && FillPattern(out, field.substr(1, field.size() - 2), date)) return;
                     out.resize(before);
                     out += field;
                 });
}
