#pragma once
#include <cstdint>
#include <string_view>

#include "base/Text.h"
#include "settings/RegistryBackend.h"

// Typed reads and writes of texts and signed 32-bit integers under
// HKEY_CURRENT_USER\Software\Brevanta\<application name>. Every operation
// opens its key, does its one thing and closes the key again.
class RegistryStore {
public:
    explicit RegistryStore(RegistryBackend& backend) : backend_(backend) {}

    void InitStore(std::wstring_view applicationName);
    // The stored text, or the default; valid until the next ReadText.
    std::wstring_view ReadText(std::wstring_view section, std::wstring_view valueName, std::wstring_view defaultText);
    std::int32_t ReadInt(std::wstring_view section, std::wstring_view valueName, std::int32_t defaultValue);
    // 0 written, 1 created but not written, 2 not opened nor created,
    // 3 opened but not written, 5 written but not closed.
    int WriteText(std::wstring_view section, std::wstring_view valueName, std::wstring_view text);
    int WriteInt(std::wstring_view section, std::wstring_view valueName, std::int32_t value);

private:
    RegistryBackend& backend_;
    PathText resultText_;
    std::uint32_t accessFlags_ = 0;
    PathText basePath_;
};
