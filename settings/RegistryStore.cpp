#include "settings/RegistryStore.h"

#include <cstring>
#include <optional>
#include <utility>

#include "settings/StoredInt.h"

namespace {

// Where one value lives, as zero-terminated texts for the key store.
struct ValueAddress {
    PathText keyPath;
    PathText valueName;

    // False when a text does not fit; the operation then touches nothing.
    bool Build(const PathText& basePath, std::wstring_view section, std::wstring_view name) {
        keyPath = basePath;
        if (!section.empty() && !(keyPath.Append(L'\\') && keyPath.Append(section))) return false;
        return valueName.Assign(name);
    }
};

// A key opened or created for one operation, closed when it goes.
class OpenedKey {
public:
    explicit OpenedKey(RegistryBackend& backend) : backend_(backend) {}
    ~OpenedKey() { Close(); }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;

    bool Open(const PathText& path, std::uint32_t access) {
        return Take(backend_.OpenKey(path.Data(), access, handle_));
    }
    bool Create(const PathText& path, std::uint32_t access) {
        return Take(backend_.CreateKey(path.Data(), access, handle_));
    }
    RegistryHandle Get() const { return handle_; }
    // True when the key closed, or none was open.
    bool Close() {
        if (!handle_) return true;
        return backend_.CloseKey(std::exchange(handle_, nullptr)) == kRegistryOk;
    }

private:
    bool Take(RegistryStatus status) {
        if (status == kRegistryOk && handle_) return true;
        handle_ = nullptr;
        return false;
    }

    RegistryBackend& backend_;
    RegistryHandle handle_ = nullptr;
};

// The text of a REG_SZ of `size` bytes, or nothing when the data is not a
// whole, terminated text: an odd byte count or a missing terminator would
// otherwise make us read past the value's bytes.
std::optional<std::wstring_view> TerminatedText(const wchar_t* data, std::size_t capacityUnits, std::uint32_t size) {
    if (size == 0 || size % sizeof(wchar_t) != 0) return std::nullopt;
    const std::size_t units = size / sizeof(wchar_t);
    if (units > capacityUnits || data[units - 1] != 0) return std::nullopt;
    return std::wstring_view(data, BoundedLength(data, units));
}

int WriteValue(RegistryBackend& backend, const ValueAddress& where, std::uint32_t openAccess, std::uint32_t type,
               const void* data, std::uint32_t size) {
    OpenedKey key(backend);
    bool created = false;
    if (!key.Open(where.keyPath, openAccess)) {
        // Creation takes the full mask without the view flag, and makes
        // every missing key of the path in one step.
        if (!key.Create(where.keyPath, kAccessAll)) return 2;
        created = true;
    }
    if (backend.SetValue(key.Get(), where.valueName.Data(), type, data, size) != kRegistryOk) return created ? 1 : 3;
    return key.Close() ? 0 : 5;
}

}  // namespace

void RegistryStore::InitStore(std::wstring_view applicationName) {
    basePath_ = PathText(L"Software\\Brevanta");
    // A name without room leaves the program's own key rather than a cut one.
    if (!applicationName.empty() && !(basePath_.Append(L'\\') && basePath_.Append(applicationName))) basePath_.Clear();
    accessFlags_ = kAccessWow64View32;
}

std::wstring_view RegistryStore::ReadText(std::wstring_view section, std::wstring_view valueName,
                                          std::wstring_view defaultText) {
    resultText_.AssignCut(defaultText);
    ValueAddress where;
    if (!where.Build(basePath_, section, valueName)) return resultText_.View();
    OpenedKey key(backend_);
    if (!key.Open(where.keyPath, accessFlags_ | kAccessMaximumAllowed)) return resultText_.View();

    wchar_t stored[kPathCapacity] = {};
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    if (backend_.QueryValue(key.Get(), where.valueName.Data(), type, nullptr, size) != kRegistryOk ||
        type != kRegistryTypeText || size > sizeof stored)
        return resultText_.View();
    size = sizeof stored;
    if (backend_.QueryValue(key.Get(), where.valueName.Data(), type, stored, size) != kRegistryOk ||
        type != kRegistryTypeText)
        return resultText_.View();
    if (const auto text = TerminatedText(stored, kPathCapacity, size))
        if (!resultText_.Assign(*text)) resultText_.AssignCut(defaultText);
    return resultText_.View();
}

std::int32_t RegistryStore::ReadInt(std::wstring_view section, std::wstring_view valueName, std::int32_t defaultValue) {
    std::uint32_t working = ToStoredInt(defaultValue);
    ValueAddress where;
    if (!where.Build(basePath_, section, valueName)) return FromStoredInt(working);
    OpenedKey key(backend_);
    if (!key.Open(where.keyPath, accessFlags_ | kAccessMaximumAllowed)) return FromStoredInt(working);

    std::uint32_t type = 0;
    std::uint32_t size = 0;
    if (backend_.QueryValue(key.Get(), where.valueName.Data(), type, nullptr, size) != kRegistryOk ||
        type != kRegistryTypeInteger || size != sizeof working)
        return FromStoredInt(working);
    unsigned char bytes[sizeof working] = {};
    size = sizeof bytes;
    if (backend_.QueryValue(key.Get(), where.valueName.Data(), type, bytes, size) == kRegistryOk &&
        type == kRegistryTypeInteger && size == sizeof bytes)
        std::memcpy(&working, bytes, sizeof working);
    return FromStoredInt(working);
}

int RegistryStore::WriteText(std::wstring_view section, std::wstring_view valueName, std::wstring_view text) {
    ValueAddress where;
    if (!where.Build(basePath_, section, valueName)) return 2;
    PathText stored(text);
    const auto size = static_cast<std::uint32_t>((stored.Length() + 1) * sizeof(wchar_t));
    return WriteValue(backend_, where, accessFlags_ | kAccessAll, kRegistryTypeText, stored.Data(), size);
}

int RegistryStore::WriteInt(std::wstring_view section, std::wstring_view valueName, std::int32_t value) {
    ValueAddress where;
    if (!where.Build(basePath_, section, valueName)) return 2;
    const std::uint32_t stored = ToStoredInt(value);
    return WriteValue(backend_, where, accessFlags_ | kAccessAll, kRegistryTypeInteger, &stored, sizeof stored);
}
