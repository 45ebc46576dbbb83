#pragma once
// Names under the file system's comparison, and the names one folder holds.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fs/FileSystem.h"

// FNV-1a over the folded code units: names the file system takes as one
// hash alike.
std::uint64_t FoldedHash(std::wstring_view name);
bool FoldedEqual(std::wstring_view a, std::wstring_view b);

// A set of names held as one text and a table sorted by hash: a hundred
// thousand names cost no allocation each. Contains only after Seal.
class FoldedNames {
public:
    void Add(std::wstring_view name);
    void Seal();
    bool Contains(std::wstring_view name) const;

private:
    struct Entry {
        std::uint64_t hash;
        std::size_t offset;
        std::size_t length;
    };
    std::wstring text_;
    std::vector<Entry> entries_;
};

enum class NameEntry { absent, file, folder };

// The names of one folder (given as a path ending in a backslash), read
// with one listing: far cheaper than asking for each of ten thousand names,
// and under Wine each lookup of a name that is not there reads the whole
// folder. Folders count too, since a file cannot take a folder's name; they
// are told apart, since a folder under a planned old name is no file to
// rename. A folder that cannot be listed is asked name by name. A stop from another
// thread ends the listing early; the names are then of no use.
class FolderNames final : private ListingVisitor {
public:
    FolderNames(FileSystem& fs, std::wstring prefix, const std::atomic<bool>* stop = nullptr);
    FolderNames(const FolderNames&) = delete;
    FolderNames& operator=(const FolderNames&) = delete;

    NameEntry Find(std::wstring_view name) const;
    bool Has(std::wstring_view name) const { return Find(name) != NameEntry::absent; }

private:
    bool Visit(const FoundFile& file) override;

    FileSystem& fs_;
    std::wstring prefix_;
    const std::atomic<bool>* stop_;
    FoldedNames names_;
    FoldedNames folders_;
    bool listed_ = false;
};
