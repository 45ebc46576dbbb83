/*
 * Moves setting values between memory, the registry and the text form of a setup, driven by the
 * rows of kSettings. A row's kind picks the path: directories, texts and patterns use the text
 * member and a capacity check, numbers and flags use the number. LoadSettingValues takes folders
 * as stored, so ResolveFolders has to run after it before they can be relied on to exist.
 */
#include "settings/SettingsTable.h"

#include <algorithm>

#include "fs/DirectoryPath.h"
#include "settings/StoredInt.h"

namespace {

bool IsText(SettingKind kind) { return kind == SettingKind::directory || kind == SettingKind::text || kind == SettingKind::pattern; }

}  // namespace

const SettingSpec* FindSetting(std::wstring_view name) {
    // Both sides are folded, so sourcepath finds SourcePath; a mere prefix of a name does not
    // match.
    const auto same = [name](const SettingSpec& spec) {
        return std::ranges::equal(spec.name, name, [](wchar_t a, wchar_t b) { return FoldAscii(a) == FoldAscii(b); });
    };
    const auto found = std::ranges::find_if(kSettings, same);
    return found == kSettings.end() ? nullptr : &*found;
}

SettingValues DefaultSettingValues() {
    SettingValues values;
    for (const SettingSpec& spec : kSettings) values[spec.setting] = {std::wstring(spec.defaultText), spec.defaultNumber};
    return values;
}

std::optional<std::uint32_t> ParseStoredNumber(std::wstring_view text) {
    // Ten digits hold the largest stored value, 4294967295, and cannot overflow the 64-bit sum.
    // Leading zeros count, so 00000000001 is refused.
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (const wchar_t c : text) {
        if (!IsAsciiDigit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    // Ten digits still reach 9999999999, which 32 bits cannot hold.
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::wstring SettingText(const SettingSpec& spec, const SettingValue& value) {
    // Numbers go out in the stored form, so -5 is written as 4294967290.
    return IsText(spec.kind) ? value.text : std::to_wstring(ToStoredInt(value.number));
}

bool TakeSettingText(const SettingSpec& spec, std::wstring_view text, SettingValue& value) {
    if (IsText(spec.kind)) {
        // The capacity counts a terminator: with 100, at most 99 characters fit.
        if (text.size() >= spec.capacity) return false;
        value.text = text;
        return true;
    }
    const std::optional<std::uint32_t> stored = ParseStoredNumber(text);
    if (!stored) return false;
    value.number = spec.kind == SettingKind::flag ? (*stored == 1 ? 1 : 0) : FromStoredInt(*stored);
    return true;
}

void LoadSettingValues(RegistryStore& store, SettingValues& values) {
    for (const SettingSpec& spec : kSettings) {
        SettingValue& value = values[spec.setting];
        if (IsText(spec.kind)) {
            // A stored text too long for its field is ignored, as every
            // unreadable value is.
            const std::wstring_view text = store.ReadText(spec.section, spec.name, value.text);
            // The view lasts only until the next ReadText, so the text is copied here.
            if (text.size() < spec.capacity) value.text = text;
            continue;
        }
        // The value already held serves as the default, so a failed read keeps it.
        const std::int32_t stored = store.ReadInt(spec.section, spec.name, value.number);
        value.number = spec.kind == SettingKind::flag ? (stored == 1 ? 1 : 0) : stored;
    }
}

// The result codes of the writes are dropped and the loop goes on, so one failing section does not
// keep the others from being saved.
void SaveSettingValues(RegistryStore& store, const SettingValues& values) {
    for (const SettingSpec& spec : kSettings) {
        const SettingValue& value = values[spec.setting];
        if (IsText(spec.kind))
            store.WriteText(spec.section, spec.name, value.text);
        else
            store.WriteInt(spec.section, spec.name, value.number);
    }
}

void ResolveFolders(SettingValues& values, FileSystem& fs) {
    for (const SettingSpec& spec : kSettings) {
        if (spec.kind != SettingKind::directory) continue;
        DirectoryPath directory(values[spec.setting].text);
        values[spec.setting].text = directory.ResolveExisting(fs);
    }
}
