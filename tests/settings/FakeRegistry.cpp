/*
 * Keeps keys and values in two levels of maps, both indexed by folded names, and answers the
 * backend calls from them. The Put functions, Find, TextAt and DwordAt go straight to the maps, so
 * a test can prepare or inspect data without moving the access lists, the write log or the open
 * count. A handle is the address of a Key inside keys_; std::map never moves its nodes, so it
 * stays valid while other keys are added.
 */
#include "FakeRegistry.h"

#include <cstring>

#include "base/Text.h"

namespace {
constexpr RegistryStatus kNotFound = 2;  // ERROR_FILE_NOT_FOUND
constexpr RegistryStatus kMoreData = 234;  // ERROR_MORE_DATA
}  // namespace

std::wstring FakeRegistry::Fold(std::wstring_view path) {
    std::wstring folded(path);
    for (auto& c : folded) c = FoldAscii(c);
    return folded;
}

// With the terminator, "abc" becomes four wide characters; without it, three. An empty text
// without terminator gives an empty vector.
std::vector<unsigned char> FakeRegistry::TextBytes(std::wstring_view text, bool terminated) {
    std::wstring data(text);
    if (terminated) data.push_back(L'\0');
    std::vector<unsigned char> bytes(data.size() * sizeof(wchar_t));
    if (!bytes.empty()) std::memcpy(bytes.data(), data.data(), bytes.size());
    return bytes;
}

FakeRegistry::Key& FakeRegistry::MakeKey(std::wstring_view path) {
    // Each backslash ends one parent: A\B\C makes A, then A\B, and the last line adds the whole
    // path. try_emplace leaves an existing key alone, so its values and the spelling it was first
    // made with survive.
    for (std::size_t end = path.find(L'\\'); end != std::wstring_view::npos; end = path.find(L'\\', end + 1))
        keys_.try_emplace(Fold(path.substr(0, end)), Key{std::wstring(path.substr(0, end)), {}});
    return keys_.try_emplace(Fold(path), Key{std::wstring(path), {}}).first->second;
}

const FakeRegistry::Key* FakeRegistry::FindKey(std::wstring_view path) const {
    const auto it = keys_.find(Fold(path));
    return it == keys_.end() ? nullptr : &it->second;
}

void FakeRegistry::PutRaw(std::wstring_view path, std::wstring_view name, std::uint32_t type,
                          std::vector<unsigned char> bytes) {
    MakeKey(path).values[Fold(name)] = FakeValue{type, std::move(bytes)};
}

void FakeRegistry::PutText(std::wstring_view path, std::wstring_view name, std::wstring_view text) {
    PutRaw(path, name, kRegistryTypeText, TextBytes(text));
}

void FakeRegistry::PutDword(std::wstring_view path, std::wstring_view name, std::uint32_t value) {
    std::vector<unsigned char> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    PutRaw(path, name, kRegistryTypeInteger, std::move(bytes));
}

bool FakeRegistry::HasKey(std::wstring_view path) const { return FindKey(path) != nullptr; }

const FakeValue* FakeRegistry::Find(std::wstring_view path, std::wstring_view name) const {
    const Key* key = FindKey(path);
    if (!key) return nullptr;
    const auto it = key->values.find(Fold(name));
    return it == key->values.end() ? nullptr : &it->second;
}

std::wstring FakeRegistry::TextAt(std::wstring_view path, std::wstring_view name) const {
    const FakeValue* value = Find(path, name);
    if (!value || value->type != kRegistryTypeText) return {};
    std::wstring text(value->bytes.size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(text.data(), value->bytes.data(), text.size() * sizeof(wchar_t));
    // Drops one final zero only; zeros inside the text stay in the result.
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

std::uint32_t FakeRegistry::DwordAt(std::wstring_view path, std::wstring_view name) const {
    const FakeValue* value = Find(path, name);
    std::uint32_t result = 0xDEADBEEF;
    if (value && value->type == kRegistryTypeInteger && value->bytes.size() == sizeof result)
        std::memcpy(&result, value->bytes.data(), sizeof result);
    return result;
}

std::size_t FakeRegistry::ValueCount() const {
    std::size_t n = 0;
    for (const auto& [path, key] : keys_) n += key.values.size();
    return n;
}

RegistryStatus FakeRegistry::OpenKey(const wchar_t* path, std::uint32_t access, RegistryHandle& key) {
    openAccess.push_back(access);
    key = nullptr;
    const auto it = keys_.find(Fold(path));
    // A missing key is reported before failOpen is consulted, so an injected open failure shows
    // only for a key that exists.
    if (it == keys_.end()) return kNotFound;
    if (failOpen.count(Fold(path))) return kFailure;
    key = &it->second;
    ++openKeys;
    return kRegistryOk;
}

RegistryStatus FakeRegistry::CreateKey(const wchar_t* path, std::uint32_t access, RegistryHandle& key) {
    createAccess.push_back(access);
    key = nullptr;
    // Checked before MakeKey, so a refused creation leaves no parent keys behind either.
    if (failCreate.count(Fold(path))) return kFailure;
    key = &MakeKey(path);
    ++openKeys;
    return kRegistryOk;
}

RegistryStatus FakeRegistry::QueryValue(RegistryHandle key, const wchar_t* name, std::uint32_t& type, void* data,
                                        std::uint32_t& size) {
    const auto& values = static_cast<Key*>(key)->values;
    const auto it = values.find(Fold(name));
    if (it == values.end()) return kNotFound;
    const FakeValue& value = it->second;
    type = value.type;
    const auto stored = static_cast<std::uint32_t>(value.bytes.size());
    // size comes in as the buffer's capacity and goes out as the stored byte count. A buffer that
    // is too small receives nothing, only the size it needs; a null data pointer asks for type and
    // size alone and succeeds.
    if (data && stored > size) {
        size = stored;
        return kMoreData;
    }
    if (data && stored) std::memcpy(data, value.bytes.data(), stored);
    size = stored;
    return kRegistryOk;
}

RegistryStatus FakeRegistry::SetValue(RegistryHandle key, const wchar_t* name, std::uint32_t type, const void* data,
                                      std::uint32_t size) {
    auto* target = static_cast<Key*>(key);
    // Logged before the failure check, so writes lists attempts, including those that stored
    // nothing. failSet is matched against the name exactly as passed, not folded.
    writes.push_back(target->path + L"|" + name);
    if (failSet.count(name)) return kFailure;
    const auto* bytes = static_cast<const unsigned char*>(data);
    target->values[Fold(name)] = FakeValue{type, std::vector<unsigned char>(bytes, bytes + size)};
    return kRegistryOk;
}

RegistryStatus FakeRegistry::CloseKey(RegistryHandle) {
    // The count falls even when the close reports failure, so a test of failClose still ends with
    // no key open.
    --openKeys;
    return failClose ? kFailure : kRegistryOk;
}
