#include "base/Strings_win.h"

#include "res/resource.h"

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

void LoadText(UINT id, wchar_t* out, int capacity) {
    if (capacity <= 0) return;
    out[0] = 0;
    if (LoadStringW(ModuleInstance(), id, out, capacity) <= 0) out[0] = 0;
}

namespace {
int ShowMessage(HWND owner, const wchar_t* text, UINT captionId, UINT icon) {
    FixedText<kShortTextCapacity> caption;
    LoadText(captionId, caption);
    return MessageBoxW(owner, text, caption.Data(), icon);
}
}  // namespace

int ShowWarning(HWND owner, const wchar_t* text) { return ShowMessage(owner, text, IDS_CAPTION_WARNING, MB_ICONWARNING); }
int ShowError(HWND owner, const wchar_t* text) { return ShowMessage(owner, text, IDS_CAPTION_ERROR, MB_ICONERROR); }
int ShowInformation(HWND owner, const wchar_t* text) { return ShowMessage(owner, text, IDS_WINDOW_TITLE, MB_ICONINFORMATION); }

std::wstring LoadStringText(UINT id) {
    const wchar_t* text = nullptr;
    // With a zero capacity the loader hands out the resource's own text.
    const int length = LoadStringW(ModuleInstance(), id, reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 && text ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

std::wstring LoadFilledText(UINT id, std::initializer_list<std::wstring_view> values) {
    return FilledText(LoadStringText(id), values);
}

std::wstring LoadCountText(UINT singularId, UINT pluralId, std::size_t count, std::initializer_list<std::wstring_view> values) {
    return FilledCountText(count, LoadStringText(singularId), LoadStringText(pluralId), values);
}

std::wstring LoadFilterText(UINT id) {
    std::wstring filter = LoadStringText(id);
    for (wchar_t& c : filter)
        if (c == L'|') c = L'\0';
    return filter + L'\0';
}
