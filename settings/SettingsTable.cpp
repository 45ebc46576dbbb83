#include "settings/SettingsTable.h"

#include <algorithm>

#include "fs/DirectoryPath.h"
#include "settings/StoredInt.h"

namespace {

bool IsText(SettingKind kind) { return kind == SettingKind::directory || kind == SettingKind::text || kind == SettingKind::pattern; }

}  // namespace

const SettingRow* FindSetting(std::wstring_view name) {
    const auto same = [name](const SettingRow& row) {
        return std::ranges::equal(row.name, name, [](wchar_t a, wchar_t b) { return FoldAscii(a) == FoldAscii(b); });
    };
    const auto found = std::ranges::find_if(kSettings, same);
    return found == kSettings.end() ? nullptr : &*found;
}

SettingValues DefaultSettingValues() {
    SettingValues values;
    for (const SettingRow& row : kSettings) values[row.setting] = {std::wstring(row.defaultText), row.defaultNumber};
    return values;
}

std::optional<std::uint32_t> ParseStoredNumber(std::wstring_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (const wchar_t c : text) {
        if (!IsAsciiDigit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::wstring SettingText(const SettingRow& row, const SettingValue& value) {
    return IsText(row.kind) ? value.text : std::to_wstring(ToStoredInt(value.number));
}

bool TakeSettingText(const SettingRow& row, std::wstring_view text, SettingValue& value) {
    if (IsText(row.kind)) {
        if (text.size() >= row.capacity) return false;
        value.text = text;
        return true;
    }
    const std::optional<std::uint32_t> stored = ParseStoredNumber(text);
    if (!stored) return false;
    value.number = row.kind == SettingKind::flag ? (*stored == 1 ? 1 : 0) : FromStoredInt(*stored);
    return true;
}

void LoadSettingValues(RegistryStore& store, SettingValues& values) {
    for (const SettingRow& row : kSettings) {
        SettingValue& value = values[row.setting];
        if (IsText(row.kind)) {
            // A stored text too long for its field is ignored, as every
            // unreadable value is.
            const std::wstring_view text = store.ReadText(row.section, row.name, value.text);
            if (text.size() < row.capacity) value.text = text;
            continue;
        }
        const std::int32_t stored = store.ReadInt(row.section, row.name, value.number);
        value.number = row.kind == SettingKind::flag ? (stored == 1 ? 1 : 0) : stored;
    }
}

void SaveSettingValues(RegistryStore& store, const SettingValues& values) {
    for (const SettingRow& row : kSettings) {
        const SettingValue& value = values[row.setting];
        if (IsText(row.kind))
            store.WriteText(row.section, row.name, value.text);
        else
            store.WriteInt(row.section, row.name, value.number);
    }
}

void ResolveFolders(SettingValues& values, FileSystem& fs) {
    for (const SettingRow& row : kSettings) {
        if (row.kind != SettingKind::directory) continue;
        DirectoryPath directory(values[row.setting].text);
        values[row.setting].text = directory.ResolveExisting(fs);
    }
}
