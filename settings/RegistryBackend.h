#pragma once
// The seam through which the settings reach the per-user key store. The
// Windows implementation (RegistryBackend_win.cpp) works on
// HKEY_CURRENT_USER; tests may hand the store a fake of their own.

#include <cstdint>

// 0 on success, otherwise the platform's error code.
using RegistryStatus = long;
inline constexpr RegistryStatus kRegistryOk = 0;

// An open key; null when none is open.
using RegistryHandle = void*;

inline constexpr std::uint32_t kRegistryTypeText = 1;     // REG_SZ
inline constexpr std::uint32_t kRegistryTypeInteger = 4;  // REG_DWORD

// Access masks, with the platform's values.
inline constexpr std::uint32_t kAccessWow64View32 = 0x200;      // KEY_WOW64_32KEY
inline constexpr std::uint32_t kAccessMaximumAllowed = 0x2000000;  // MAXIMUM_ALLOWED
inline constexpr std::uint32_t kAccessAll = 0xF003F;             // KEY_ALL_ACCESS

class RegistryBackend {
public:
    virtual ~RegistryBackend() = default;

    // Key paths are relative to the per-user root ("Software\Brevanta\Tallix").
    virtual RegistryStatus OpenKey(const wchar_t* path, std::uint32_t access, RegistryHandle& key) = 0;
    // Creates every missing key of the path, or opens the key when it exists.
    virtual RegistryStatus CreateKey(const wchar_t* path, std::uint32_t access, RegistryHandle& key) = 0;
    // With data null only the type and the size in bytes are asked for; with
    // data, `size` passes the capacity in and the bytes delivered out.
    virtual RegistryStatus QueryValue(RegistryHandle key, const wchar_t* name, std::uint32_t& type, void* data,
                                      std::uint32_t& size) = 0;
    virtual RegistryStatus SetValue(RegistryHandle key, const wchar_t* name, std::uint32_t type, const void* data,
                                    std::uint32_t size) = 0;
    virtual RegistryStatus CloseKey(RegistryHandle key) = 0;
};
