/*
 * Turns the bytes of a setup into setting values and back. Parsing fills a copy of the caller's
 * values and hands it over only after the last line has passed, so damage met halfway leaves them
 * untouched. The settings table decides which names are known and which values are taken.
 */
#include "settings/SetupFile.h"

#include <algorithm>

#include "base/Utf8.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

SetupRead ParseSetup(std::string_view bytes, SettingValues& values) {
    SetupRead read;
    if (bytes.size() > kSetupMaxBytes) {
        read.damage = SetupDamage::notASetup;
        return read;
    }
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    // An empty file is no setup either.
    if (!bytes.starts_with(kSetupFirstLine)) {
        read.damage = SetupDamage::notASetup;
        return read;
    }
    SettingValues taken = values;
    std::wstring text;
    for (std::size_t number = 1; !bytes.empty(); ++number) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // Without a line feed the rest is the last line, so the file need not end in a line break.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (number == 1) {
            // The prefix test above also lets "Tallix setup 10" through; only the whole line
            // settles it.
            if (line != kSetupFirstLine) {
                read.damage = SetupDamage::notASetup;
                return read;
            }
            continue;
        }
        if (!DecodeUtf8(line, text)) {
            read.damage = SetupDamage::notText;
            read.line = number;
            return read;
        }
        if (text.empty()) continue;
        const std::size_t equals = text.find(L'=');
        // Only the first equals sign separates, so a value may contain more of them.
        if (equals == std::wstring::npos || equals == 0) {
            read.damage = SetupDamage::badLine;
            read.line = number;
            return read;
        }
        const std::wstring_view name = std::wstring_view(text).substr(0, equals);
        const SettingSpec* spec = FindSetting(name);
        if (!spec) {
            if (std::ranges::find(read.unknownNames, name) == read.unknownNames.end()) read.unknownNames.emplace_back(name);
            continue;
        }
        // A refused value keeps the one in the copy, which may come from an earlier line with the
        // same name.
        TakeSettingText(*spec, std::wstring_view(text).substr(equals + 1), taken[spec->setting]);
    }
    values = std::move(taken);
    return read;
}

bool FormatSetup(const SettingValues& values, std::string& out) {
    out.assign(kSetupFirstLine);
    out += "\r\n";
    for (const SettingSpec& spec : kSettings) {
        const std::wstring text = SettingText(spec, values[spec.setting]);
        // A line break inside a text would be read back as the start of another line.
        if (text.find_first_of(L"\r\n") != std::wstring::npos) return false;
        // On false, out keeps the part written so far.
        if (!AppendUtf8(out, spec.name) || !(out += '=', AppendUtf8(out, text))) return false;
        out += "\r\n";
    }
    return true;
}
