#pragma once
// The user's stored formats made another locale's for a while, as Wine
// makes them for the whole prefix when a program of another language
// starts; put back as they were afterwards.

#include <windows.h>

#include <cwchar>
#include <utility>
#include <vector>

#include "tests/support/ScopedRegistryKey_win.h"

class ForeignFormats {
public:
    // Those of en-US for a German user, else those of de-DE.
    explicit ForeignFormats(bool german) {
        const wchar_t* values[][2] = {{L"LocaleName", german ? L"en-US" : L"de-DE"},
                                      {L"Locale", german ? L"00000409" : L"00000407"},
                                      {L"sShortDate", german ? L"M/d/yyyy" : L"dd.MM.yyyy"},
                                      {L"sTimeFormat", german ? L"h:mm:ss tt" : L"HH:mm:ss"},
                                      {L"sThousand", german ? L"," : L"."},
                                      {L"sDecimal", german ? L"." : L","}};
        for (const auto& [name, text] : values) {
            kept_.push_back({name, ReadRawValue(kKey, name)});
            WriteRawValue(kKey, name, REG_SZ, text, static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
        }
    }
    ~ForeignFormats() {
        for (const auto& [name, value] : kept_)
            if (value.found) WriteRawValue(kKey, name, value.type, value.bytes.data(), static_cast<DWORD>(value.bytes.size()));
    }
    ForeignFormats(const ForeignFormats&) = delete;
    ForeignFormats& operator=(const ForeignFormats&) = delete;

private:
    static constexpr const wchar_t* kKey = L"Control Panel\\International";
    std::vector<std::pair<const wchar_t*, RawValue>> kept_;
};
