/*
 * Keeps one registry key below HKEY_CURRENT_USER out of the way for a test and restores it. The
 * constructor copies an existing key to a sibling, deletes the original and checks that it is
 * gone; the destructor runs the same steps backwards. Two flags carry the outcome from one to the
 * other, so a failed backup or deletion leaves the destructor nothing to undo. The free functions
 * open their own handles on each call.
 */
#include "tests/support/ScopedRegistryKey_win.h"

#include "base/ScopedHandle_win.h"

namespace {
constexpr wchar_t kBrevanta[] = L"Software\\Brevanta";

// The error code is dropped, so callers learn of a failure by testing the returned key.
RegKey OpenForAll(const std::wstring& path) {
    RegKey key;
    RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, key.Receive());
    return key;
}

RegKey Create(const std::wstring& path) {
    RegKey key;
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                    key.Receive(), nullptr);
    return key;
}

// Copies the whole tree of `from` (a subkey of Software\Brevanta) into a
// new key `to` beside it.
bool CopyBrevantaKey(const std::wstring& from, const std::wstring& to) {
    RegKey source = OpenForAll(std::wstring(kBrevanta) + L"\\" + from);
    // Create also opens a key that exists, and the copy adds to what it holds. An exact copy needs
    // the target deleted beforehand.
    RegKey target = Create(std::wstring(kBrevanta) + L"\\" + to);
    return source && target && RegCopyTreeW(source.Get(), nullptr, target.Get()) == ERROR_SUCCESS;
}
}  // namespace

void DeleteBrevantaKey(const std::wstring& name) {
    RegKey parent = OpenForAll(kBrevanta);
    if (parent) RegDeleteTreeW(parent.Get(), name.c_str());
}

bool KeyExists(const std::wstring& keyPath) {
    RegKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

RawValue ReadRawValue(const std::wstring& keyPath, const wchar_t* name) {
    RawValue value;
    RegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return value;
    DWORD size = 0;
    // Without a buffer this call yields only the type and the size in bytes; the second call
    // fetches the data.
    if (RegQueryValueExW(key.Get(), name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS) return value;
    value.bytes.resize(size);
    if (RegQueryValueExW(key.Get(), name, nullptr, &value.type, value.bytes.data(), &size) != ERROR_SUCCESS) return value;
    value.bytes.resize(size);
    value.found = true;
    return value;
}

LSTATUS WriteRawValue(const std::wstring& keyPath, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    RegKey key = Create(keyPath);
    if (!key) return ERROR_CANTOPEN;
    return RegSetValueExW(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size);
}

ScopedRegistryKey::ScopedRegistryKey(std::wstring applicationName)
    : applicationName_(std::move(applicationName)), backupName_(applicationName_ + L".kept-during-test") {
    if (KeyExists(Path())) {
        DeleteBrevantaKey(backupName_);
        backedUp_ = CopyBrevantaKey(applicationName_, backupName_);
        // Never delete what could not be kept aside.
        if (!backedUp_) return;
    }
    DeleteBrevantaKey(applicationName_);
    // DeleteBrevantaKey reports nothing, so success is judged by the key's absence.
    cleared_ = !KeyExists(Path());
}

ScopedRegistryKey::~ScopedRegistryKey() {
    if (!cleared_) return;
    DeleteBrevantaKey(applicationName_);
    // The backup goes only after it was copied back; otherwise the data stays under the backup
    // name.
    if (backedUp_ && CopyBrevantaKey(backupName_, applicationName_)) DeleteBrevantaKey(backupName_);
}

std::wstring ScopedRegistryKey::Path(std::wstring_view section) const {
    std::wstring path = std::wstring(kBrevanta) + L"\\" + applicationName_;
    if (!section.empty()) path += L"\\" + std::wstring(section);
    return path;
}
