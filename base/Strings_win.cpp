/*
 * Fetches texts from the running program's own string table, fills in their values, and shows them
 * in message boxes or hands them back. Fixed buffers go through LoadText, while texts of unknown
 * length go through LoadStringText, on which the filled, counting and filter variants build. A
 * missing entry ends as empty text in both.
 */
#include "base/Strings_win.h"

#include <cwchar>

#include "res/resource.h"

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

void LoadText(UINT id, wchar_t* out, int capacity) {
    if (capacity <= 0) return;
    out[0] = 0;
    if (LoadStringW(ModuleInstance(), id, out, capacity) <= 0) out[0] = 0;
}

namespace {
// The caption is cut to 99 units and the terminator; the message text is passed on at its full
// length.
int ShowMessage(HWND owner, const wchar_t* text, UINT captionId, UINT icon) {
    FixedText<kShortTextCapacity> caption;
    LoadText(captionId, caption);
    return MessageBoxW(owner, text, caption.Data(), icon);
}
}  // namespace

int ShowWarning(HWND owner, const wchar_t* text) { return ShowMessage(owner, text, IDS_CAPTION_WARNING, MB_ICONWARNING); }
int ShowError(HWND owner, const wchar_t* text) { return ShowMessage(owner, text, IDS_CAPTION_ERROR, MB_ICONERROR); }

std::wstring LoadStringText(UINT id) {
    const wchar_t* text = nullptr;
    // With a zero capacity the loader hands out the resource's own text.
    const int length = LoadStringW(ModuleInstance(), id, reinterpret_cast<wchar_t*>(&text), 0);
    // The pointer leads into the resource itself, which has no terminator to rely on, so the
    // returned length bounds the copy.
    return length > 0 && text ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

std::wstring LoadFilledText(UINT id, std::initializer_list<std::wstring_view> values) {
    return FilledText(LoadStringText(id), values);
}

std::wstring LoadCountText(UINT singularId, UINT pluralId, std::size_t count, std::initializer_list<std::wstring_view> values) {
    return FilledCountText(count, LoadStringText(singularId), LoadStringText(pluralId), values);
}

std::wstring GroupedCount(std::size_t value) {
    const std::wstring digits = std::to_wstring(value);
    wchar_t thousand[8] = L",";
    wchar_t decimal[8] = L".";
    wchar_t grouping[16] = L"3;0";
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, thousand, 8);
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SGROUPING, grouping, 16);
    // "3;0" repeats groups of three (3), "3" groups once (30), "3;2;0" is 32.
    std::wstring groups;
    for (const wchar_t* c = grouping; *c; ++c)
        if (*c >= L'0' && *c <= L'9') groups += *c;
    // A lone "0" gains another zero and parses as 0, which means no grouping.
    if (groups.size() > 1 && groups.back() == L'0')
        groups.pop_back();
    else
        groups += L'0';
    NUMBERFMTW format{};
    format.Grouping = static_cast<UINT>(std::wcstoul(groups.c_str(), nullptr, 10));
    format.lpDecimalSep = decimal;
    format.lpThousandSep = thousand;
    format.NegativeOrder = 1;
    wchar_t out[64];
    const int n = GetNumberFormatEx(LOCALE_NAME_USER_DEFAULT, 0, digits.c_str(), &format, out, 64);
    // The result counts its terminator, hence n - 1; on failure the plain digits are returned.
    return n > 1 ? std::wstring(out, static_cast<std::size_t>(n - 1)) : digits;
}

std::wstring LoadFilterText(UINT id) {
    std::wstring filter = LoadStringText(id);
    for (wchar_t& c : filter)
        if (c == L'|') c = L'\0';
    // This NUL and the string's own terminator form the double NUL that ends a filter list.
    // Reading the result as an ordinary C string would stop at the first embedded NUL.
    return filter + L'\0';
}
