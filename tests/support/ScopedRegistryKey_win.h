#pragma once
// The program's registry key under one application name
// (HKCU\Software\Brevanta\<name>), emptied for one test: whatever was there
// is moved aside first and put back afterwards, so a test may use the real
// key of the program too.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

class ScopedRegistryKey {
public:
    explicit ScopedRegistryKey(std::wstring applicationName);
    ~ScopedRegistryKey();
    ScopedRegistryKey(const ScopedRegistryKey&) = delete;
    ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;

    // False when the key could not be emptied (or kept aside first).
    bool IsReady() const { return cleared_; }
    const std::wstring& ApplicationName() const { return applicationName_; }
    // The key path below HKCU, with "\" and the section when one is given.
    std::wstring Path(std::wstring_view section = {}) const;

private:
    std::wstring applicationName_;
    std::wstring backupName_;
    bool backedUp_ = false;
    bool cleared_ = false;
};

// Direct registry access for the tests, bypassing the program's store.
struct RawValue {
    bool found = false;
    DWORD type = 0;
    std::vector<unsigned char> bytes;
};
RawValue ReadRawValue(const std::wstring& keyPath, const wchar_t* name);
// Creates the key (and its parents) and writes the bytes as they are.
LSTATUS WriteRawValue(const std::wstring& keyPath, const wchar_t* name, DWORD type, const void* data, DWORD size);
bool KeyExists(const std::wstring& keyPath);
// Deletes a subkey of HKCU\Software\Brevanta with everything below it.
void DeleteBrevantaKey(const std::wstring& name);
