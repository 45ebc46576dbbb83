#pragma once
// A fresh folder on a Wine drive for one test, removed with everything in it
// (read-only files included) when the test ends.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder();
    // Inside another folder than the temporary one, e.g. the root of a second drive ("S:\").
    explicit ScratchFolder(std::wstring_view base);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, without a trailing backslash.
    const std::wstring& Path() const { return path_; }
    // Path() + "\" + relative.
    std::wstring Sub(std::wstring_view relative) const;

    std::wstring MakeDir(std::wstring_view relative) const;
    // Creates (or replaces) a file with the given bytes, then sets the
    // attributes when they are not 0.
    void WriteFile(std::wstring_view relative, std::string_view content = {}, DWORD attributes = 0) const;
    std::string ReadFile(std::wstring_view relative) const;
    bool Exists(std::wstring_view relative) const;
    // Names of the files (not folders) directly inside, sorted.
    std::vector<std::wstring> FileNames(std::wstring_view relative = {}) const;
    void SetLastWriteTime(std::wstring_view relative, const SYSTEMTIME& utc) const;

private:
    std::wstring path_;
};

// The root ("T:\") of the small second drive that the test bench maps to a
// 16 MiB tmpfs where it may mount one (its root holds a marker file);
// empty where there is none.
std::wstring SmallDriveRoot();

// The path with its last name in the 8.3 form; empty when the drive gives
// that name no short form.
std::wstring ShortNameOf(const std::wstring& path);
// Makes `link` a symbolic link to the folder and returns it; empty when the
// platform makes none (Wine 8 reports success and makes nothing).
std::wstring MakeFolderLink(const std::wstring& link, const std::wstring& folder);

// Deletes a folder tree; clears read-only attributes on the way.
void RemoveTree(const std::wstring& path);
