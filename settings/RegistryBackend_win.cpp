/*
 * Implements the key store interface on the Win32 registry calls, with paths relative to
 * HKEY_CURRENT_USER. Opening or creating yields a handle the caller owns, passes to the value
 * calls and must give back to CloseKey. Status codes are returned unchanged.
 */
#include "settings/RegistryBackend_win.h"

#include <windows.h>

#include "base/ScopedHandle_win.h"

namespace {

HKEY AsKey(RegistryHandle key) { return static_cast<HKEY>(key); }

class Win32Registry final : public RegistryBackend {
public:
    RegistryStatus OpenKey(const wchar_t* path, std::uint32_t access, RegistryHandle& key) override {
        RegKey opened;
        const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, access, opened.Receive());
        // Release hands the key over to the caller; on failure the caller gets null, never a stale
        // handle.
        key = status == ERROR_SUCCESS ? opened.Release() : nullptr;
        return status;
    }

    RegistryStatus CreateKey(const wchar_t* path, std::uint32_t access, RegistryHandle& key) override {
        RegKey created;
        // Required by no caller: whether the key was new or already there is not passed on.
        DWORD disposition = 0;
        const LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                               nullptr, created.Receive(), &disposition);
        key = status == ERROR_SUCCESS ? created.Release() : nullptr;
        return status;
    }

    RegistryStatus QueryValue(RegistryHandle key, const wchar_t* name, std::uint32_t& type, void* data,
                              std::uint32_t& size) override {
        DWORD valueType = 0;
        // Without a buffer the capacity is 0, and the call reports the type and the bytes needed.
        DWORD bytes = data ? size : 0;
        const LSTATUS status = RegQueryValueExW(AsKey(key), name, nullptr, &valueType, static_cast<BYTE*>(data), &bytes);
        type = valueType;
        // Copied on failure too: when the buffer is too small, this is the size needed.
        size = bytes;
        return status;
    }

    RegistryStatus SetValue(RegistryHandle key, const wchar_t* name, std::uint32_t type, const void* data,
                            std::uint32_t size) override {
        return RegSetValueExW(AsKey(key), name, 0, type, static_cast<const BYTE*>(data), size);
    }

    RegistryStatus CloseKey(RegistryHandle key) override { return RegCloseKey(AsKey(key)); }
};

}  // namespace

RegistryBackend& PlatformRegistry() {
    // Built on the first call and shared by all callers; it holds no state of its own.
    static Win32Registry registry;
    return registry;
}
