/*
 * Converts between wide text and UTF-8, one code point at a time, refusing malformed input instead
 * of replacing it. The two directions are not symmetric: AppendUtf8 adds to what the string holds
 * and lets control characters through, while DecodeUtf8 clears its output first and refuses line
 * breaks.
 */
#include "base/Utf8.h"

#include <cstdint>

bool AppendUtf8(std::string& out, std::wstring_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == text.size()) return false;
            const std::uint32_t trail = static_cast<std::uint32_t>(text[i + 1]);
            // On failure the bytes of the characters before this one stay in `out`.
            if (trail < 0xDC00 || trail > 0xDFFF) return false;
            // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0
            // 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (trail - 0xDC00);
            ++i;
        } else if ((c >= 0xDC00 && c <= 0xDFFF) || c > 0x10FFFF) {
            return false;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

namespace {

void AppendCodePoint(std::wstring& out, std::uint32_t c) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            // Taking off 0x10000 leaves 20 bits, ten for each half: 0x1F600 becomes 0xF600, then
            // D83D and DE00.
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(c);
}

}  // namespace

bool DecodeUtf8(std::string_view text, std::wstring& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t c = 0;
        std::size_t length = 0;
        // The smallest value that needs this many bytes; C0 80 decodes to 0, below 0x80, and is
        // refused as overlong.
        std::uint32_t least = 0;
        if (lead < 0x80) {
            c = lead, length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            c = lead & 0x1Fu, length = 2, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            c = lead & 0x0Fu, length = 3, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            c = lead & 0x07u, length = 4, least = 0x10000;
        } else {
            // A stray continuation byte (80 to BF) or a lead from F8 up ends here.
            return false;
        }
        // Must come before the loop, which reads up to text[i + length - 1].
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3Fu);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        // CR and LF fail too, so a caller has to strip line ends first.
        if ((c < 0x20 && c != L'\t') || c == 0x7F) return false;
        AppendCodePoint(out, c);
        i += length;
    }
    return true;
}
