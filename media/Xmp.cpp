/*
 * Finds a date in XMP by searching the packet as plain text, without parsing the XML. TimeFromXmp
 * loads the start of the packet and hands it to TimeFromXmpText, which asks Property for one name
 * after another until ParseIsoDate accepts a value. The values are views into the packet, so its
 * buffer must outlive them.
 */
#include "media/Xmp.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "media/Dates.h"

namespace {

constexpr std::uint64_t kMostPacket = 256 * 1024;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The value of the property `name` where it stands as an attribute
// (name="value") or a simple element (<name>value</name>).
std::optional<std::string_view> Property(std::string_view packet, std::string_view name) {
    for (std::size_t at = packet.find(name); at != std::string_view::npos; at = packet.find(name, at + 1)) {
        // Passes over closing tags, where a slash precedes the name, and longer names that merely
        // end in this one.
        if (at == 0 || (packet[at - 1] != '<' && !IsSpace(packet[at - 1]))) continue;
        std::size_t next = at + name.size();
        while (next < packet.size() && IsSpace(packet[next])) ++next;
        if (next >= packet.size()) return std::nullopt;
        if (packet[next] == '>' && packet[at - 1] == '<') {
            const std::size_t end = packet.find('<', next + 1);
            // The packet may be cut at kMostPacket, in the middle of a value; a partial value is
            // not returned.
            if (end == std::string_view::npos) return std::nullopt;
            return Trimmed(packet.substr(next + 1, end - next - 1));
        }
        // A longer name that only begins with this one ends up here, and the search goes on.
        if (packet[next] != '=') continue;
        ++next;
        while (next < packet.size() && IsSpace(packet[next])) ++next;
        if (next >= packet.size() || (packet[next] != '"' && packet[next] != '\'')) continue;
        // Only the quote character that opened the value closes it.
        const std::size_t end = packet.find(packet[next], next + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return Trimmed(packet.substr(next + 1, end - next - 1));
    }
    return std::nullopt;
}

}  // namespace

std::optional<CaptureTime> TimeFromXmpText(std::string_view packet) {
    // "xap" is the prefix of the xmp namespace that older writers used.
    for (const std::string_view name :
         {"exif:DateTimeOriginal", "xmp:CreateDate", "xap:CreateDate", "photoshop:DateCreated"}) {
        const std::optional<std::string_view> value = Property(packet, name);
        if (!value) continue;
        // A value that is no date lets the next name have its turn.
        if (std::optional<CaptureTime> time = ParseIsoDate(*value)) return time;
    }
    return std::nullopt;
}

std::optional<CaptureTime> TimeFromXmp(ByteSource& packet) {
    std::vector<std::uint8_t> text;
    if (!ReadBlock(packet, 0, std::min(packet.Size(), kMostPacket), text)) return std::nullopt;
    return TimeFromXmpText({reinterpret_cast<const char*>(text.data()), text.size()});
}
