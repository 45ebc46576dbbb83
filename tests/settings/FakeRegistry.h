#pragma once
// An in-memory per-user key store: keys by path (A-Z folded, as the
// platform compares them), raw values of any type and size, and failures
// on demand. It remembers every access mask and every write in order, and
// counts the keys that are open.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "settings/RegistryBackend.h"

struct FakeValue {
    std::uint32_t type = 0;
    std::vector<unsigned char> bytes;
};

class FakeRegistry final : public RegistryBackend {
public:
    static constexpr RegistryStatus kFailure = 5;  // what an injected failure reports

    // Creates the key and its parents, then stores the value as given.
    void PutRaw(std::wstring_view path, std::wstring_view name, std::uint32_t type, std::vector<unsigned char> bytes);
    // A REG_SZ with its terminator, as the program writes it.
    void PutText(std::wstring_view path, std::wstring_view name, std::wstring_view text);
    void PutDword(std::wstring_view path, std::wstring_view name, std::uint32_t value);
    static std::vector<unsigned char> TextBytes(std::wstring_view text, bool terminated = true);

    bool HasKey(std::wstring_view path) const;
    // Null when the key or the value is missing.
    const FakeValue* Find(std::wstring_view path, std::wstring_view name) const;
    // The stored text without its terminator; empty when it is no REG_SZ.
    std::wstring TextAt(std::wstring_view path, std::wstring_view name) const;
    // The raw DWORD; 0xDEADBEEF when it is no REG_DWORD.
    std::uint32_t DwordAt(std::wstring_view path, std::wstring_view name) const;
    std::size_t KeyCount() const { return keys_.size(); }
    std::size_t ValueCount() const;

    std::set<std::wstring> failOpen;    // key paths (folded) that never open
    std::set<std::wstring> failCreate;  // key paths (folded) that cannot be created
    std::set<std::wstring> failSet;     // value names whose writes fail
    bool failClose = false;

    int openKeys = 0;
    std::vector<std::uint32_t> openAccess;
    std::vector<std::uint32_t> createAccess;
    std::vector<std::wstring> writes;  // "key path|value name", in order

    static std::wstring Fold(std::wstring_view path);

    RegistryStatus OpenKey(const wchar_t* path, std::uint32_t access, RegistryHandle& key) override;
    RegistryStatus CreateKey(const wchar_t* path, std::uint32_t access, RegistryHandle& key) override;
    RegistryStatus QueryValue(RegistryHandle key, const wchar_t* name, std::uint32_t& type, void* data,
                              std::uint32_t& size) override;
    RegistryStatus SetValue(RegistryHandle key, const wchar_t* name, std::uint32_t type, const void* data,
                            std::uint32_t size) override;
    RegistryStatus CloseKey(RegistryHandle key) override;

private:
    struct Key {
        std::wstring path;
        std::map<std::wstring, FakeValue> values;  // by folded name
    };
    Key& MakeKey(std::wstring_view path);
    const Key* FindKey(std::wstring_view path) const;

    std::map<std::wstring, Key> keys_;  // by folded path
};
