/*
 * Copies, cuts and formats text for buffers of fixed capacity, and fills placeholders in growing
 * strings. CopyTextCut shortens its text with CutAtCharacter and then relies on CopyText, which
 * refuses what does not fit. FormatTextList walks the format and sends its output through a
 * BoundedWriter, which drops the excess and remembers that it did. FilledText is separate: it has
 * no capacity limit and treats its values as plain text.
 */
#include "base/Text.h"

std::size_t BoundedLength(const wchar_t* text, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && text[n]) ++n;
    return n;
}

std::wstring_view ExtensionPart(std::wstring_view text) {
    const auto dot = text.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring_view() : text.substr(dot);
}

bool CopyText(wchar_t* out, std::size_t capacity, std::wstring_view text) {
    // The terminator needs a unit of its own, so a capacity of 10 takes at most 9.
    if (capacity == 0 || text.size() >= capacity) return false;
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = text[i];
    out[text.size()] = 0;
    return true;
}

std::wstring_view CutAtCharacter(std::wstring_view text, std::size_t length) {
    if (text.size() <= length) return text;
    // The text is longer than length here, so text[length] exists. A limit of 3 on two letters and
    // a surrogate pair would split the pair, so 2 units remain.
    if (length > 0 && IsLeadSurrogate(text[length - 1]) && IsTrailSurrogate(text[length])) --length;
    return text.substr(0, length);
}

void CopyTextCut(wchar_t* out, std::size_t capacity, std::wstring_view text) {
    if (capacity == 0) return;
    const bool copied = CopyText(out, capacity, CutAtCharacter(text, capacity - 1));
    (void)copied;  // the cut text always fits
}

namespace {

// Collects output one unit at a time and records any loss in cut_, which Finish reports.
class BoundedWriter {
public:
    BoundedWriter(wchar_t* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
    void Put(wchar_t c) {
        // One unit stays reserved for the zero written by Finish. Once full, length_ no longer
        // moves, so the output is an unbroken start of the full text.
        if (length_ + 1 < capacity_) out_[length_++] = c;
        else cut_ = true;
    }
    void Put(std::wstring_view text) {
        for (wchar_t c : text) Put(c);
    }
    bool Finish() {
        if (capacity_ == 0) return false;
        out_[length_] = 0;
        return !cut_;
    }
    void MarkBad() { cut_ = true; }

private:
    wchar_t* out_;
    std::size_t capacity_;
    std::size_t length_ = 0;
    bool cut_ = false;
};

void PutNumber(BoundedWriter& w, long long value, unsigned base, bool upper, bool zeroPad, unsigned width) {
    // Room enough: a 64-bit value has at most 20 decimal digits.
    wchar_t digits[24];
    unsigned n = 0;
    const bool negative = base == 10 && value < 0;
    // Hexadecimal shows the 32-bit pattern, as printf does for an int.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                            : (base == 16 ? static_cast<unsigned long long>(value) & 0xFFFFFFFFULL
                                                          : static_cast<unsigned long long>(value));
    // Digits come out lowest first and are written in reverse below. Running at least once makes 0
    // print as "0".
    do {
        const unsigned d = static_cast<unsigned>(magnitude % base);
        digits[n++] = static_cast<wchar_t>(d < 10 ? L'0' + d : (upper ? L'A' : L'a') + d - 10);
        magnitude /= base;
    } while (magnitude != 0);
    // The sign counts toward the width: -5 in width 4 has 2 units shown and 2 of padding, giving "
    // -5" or, with zeros, "-005".
    const unsigned shown = n + (negative ? 1u : 0u);
    const unsigned pad = width > shown ? width - shown : 0;
    if (!zeroPad)
        for (unsigned i = 0; i < pad; ++i) w.Put(L' ');
    // The sign goes after padding spaces but before padding zeros.
    if (negative) w.Put(L'-');
    if (zeroPad)
        for (unsigned i = 0; i < pad; ++i) w.Put(L'0');
    while (n > 0) w.Put(digits[--n]);
}

}  // namespace

bool FormatTextList(wchar_t* out, std::size_t capacity, const wchar_t* format, std::initializer_list<FormatArg> args) {
    BoundedWriter w(out, capacity);
    auto next = args.begin();
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') {
            w.Put(*p);
            continue;
        }
        ++p;
        if (*p == L'%') {
            w.Put(L'%');
            continue;
        }
        // For "%02d" this takes the 0 as the flag and leaves 2 as the width, so 7 becomes "07".
        const bool zeroPad = *p == L'0';
        if (zeroPad) ++p;
        unsigned width = 0;
        while (IsAsciiDigit(*p)) width = width * 10 + static_cast<unsigned>(*p++ - L'0');
        // Leaving the loop here also keeps its ++p from stepping past the terminator when the
        // format ends inside a placeholder.
        if (*p == 0 || next == args.end()) {
            w.MarkBad();
            break;
        }
        const FormatArg& arg = *next++;
        switch (*p) {
            case L'd':
            case L'u':
                // A mismatched argument is used up without output, and later placeholders still
                // get their own.
                if (arg.isText) w.MarkBad();
                else PutNumber(w, arg.number, 10, false, zeroPad, width);
                break;
            case L'X':
            case L'x':
                if (arg.isText) w.MarkBad();
                else PutNumber(w, arg.number, 16, *p == L'X', zeroPad, width);
                break;
            case L's':
                // Texts ignore the width and the zero flag.
                if (!arg.isText) w.MarkBad();
                else w.Put(arg.text);
                break;
            default:
                w.MarkBad();
                break;
        }
    }
    return w.Finish();
}

std::wstring FilledText(std::wstring_view format, std::initializer_list<std::wstring_view> values) {
    std::wstring out;
    auto next = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        // The letter does not matter, since the values are already text. A "%%" is not shortened
        // here, unlike in FormatTextList.
        const bool placeholder = format[i] == L'%' && i + 1 < format.size() &&
                                 (format[i + 1] == L's' || format[i + 1] == L'u' || format[i + 1] == L'd');
        if (placeholder && next != values.end()) {
            // An inserted value is not scanned again, so a "%s" inside a file name stays as it is.
            out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}
