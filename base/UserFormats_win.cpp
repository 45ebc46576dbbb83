#include "base/UserFormats_win.h"

#include <cwchar>

namespace {

// The user's formats, read once, all at the same moment. The formats a
// user chose are stored apart from the locale itself, and Wine keeps them
// once for the whole prefix: each process it starts writes the formats of
// its own locale there. A program started meanwhile in another language
// (a tool driving this one, a second session) would leave this one writing
// German texts with English dates. So the stored formats are taken only
// while they name the user's own locale, else the locale's own ones.
struct UserFormats {
    DWORD flags = 0;  // LOCALE_NOUSEROVERRIDE when the stored formats are another locale's
    std::wstring shortDate;
    std::wstring time;
    std::wstring thousand;
    std::wstring decimal;
    UINT grouping = 3;
};

bool StoredFormatsAreOwn() {
    wchar_t own[LOCALE_NAME_MAX_LENGTH] = L"";
    wchar_t stored[LOCALE_NAME_MAX_LENGTH] = L"";
    DWORD size = sizeof stored;
    if (GetUserDefaultLocaleName(own, LOCALE_NAME_MAX_LENGTH) == 0) return false;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"LocaleName", RRF_RT_REG_SZ, nullptr, stored, &size) !=
        ERROR_SUCCESS)
        return true;
    return CompareStringOrdinal(own, -1, stored, -1, TRUE) == CSTR_EQUAL;
}

std::wstring LocaleText(LCTYPE type, DWORD flags, const wchar_t* fallback) {
    wchar_t text[100] = L"";
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type | flags, text, 100) <= 0) return fallback;
    return text;
}

// "3;0" repeats groups of three (3), "3" groups once (30), "3;2;0" is 32.
UINT NumberGrouping(const std::wstring& grouping) {
    std::wstring groups;
    for (const wchar_t c : grouping)
        if (c >= L'0' && c <= L'9') groups += c;
    if (groups.size() > 1 && groups.back() == L'0')
        groups.pop_back();
    else
        groups += L'0';
    return static_cast<UINT>(std::wcstoul(groups.c_str(), nullptr, 10));
}

UserFormats ReadFormats(DWORD flags) {
    UserFormats formats;
    formats.flags = flags;
    formats.shortDate = LocaleText(LOCALE_SSHORTDATE, flags, L"");
    formats.time = LocaleText(LOCALE_STIMEFORMAT, flags, L"");
    formats.thousand = LocaleText(LOCALE_STHOUSAND, flags, L",");
    formats.decimal = LocaleText(LOCALE_SDECIMAL, flags, L".");
    formats.grouping = NumberGrouping(LocaleText(LOCALE_SGROUPING, flags, L"3;0"));
    return formats;
}

// The stored formats may change while they are read: those read count as
// the user's only when they still name the user's locale afterwards.
UserFormats ReadUserFormats() {
    if (StoredFormatsAreOwn()) {
        UserFormats formats = ReadFormats(0);
        if (StoredFormatsAreOwn()) return formats;
    }
    return ReadFormats(LOCALE_NOUSEROVERRIDE);
}

const UserFormats& Formats() {
    static const UserFormats formats = ReadUserFormats();
    return formats;
}

}  // namespace

std::wstring GroupedCount(std::size_t value) {
    const UserFormats& formats = Formats();
    const std::wstring digits = std::to_wstring(value);
    std::wstring thousand = formats.thousand;
    std::wstring decimal = formats.decimal;
    NUMBERFMTW format{};
    format.Grouping = formats.grouping;
    format.lpDecimalSep = decimal.data();
    format.lpThousandSep = thousand.data();
    format.NegativeOrder = 1;
    wchar_t out[64];
    const int n = GetNumberFormatEx(LOCALE_NAME_USER_DEFAULT, 0, digits.c_str(), &format, out, 64);
    return n > 1 ? std::wstring(out, static_cast<std::size_t>(n - 1)) : digits;
}

// The pictures read with the other formats, where they are the user's;
// the locale's own formats otherwise, which take no picture.
std::wstring LocalDateTime(const SYSTEMTIME& local) {
    const UserFormats& formats = Formats();
    const bool own = formats.flags == 0 && !formats.shortDate.empty() && !formats.time.empty();
    wchar_t day[100] = L"";
    wchar_t clock[100] = L"";
    if (!GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, own ? 0 : DATE_SHORTDATE | LOCALE_NOUSEROVERRIDE, &local,
                         own ? formats.shortDate.c_str() : nullptr, day, 100, nullptr))
        return {};
    if (!GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, own ? 0 : LOCALE_NOUSEROVERRIDE, &local, own ? formats.time.c_str() : nullptr,
                         clock, 100))
        return {};
    return std::wstring(day) + L' ' + clock;
}
