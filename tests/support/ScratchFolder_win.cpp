/*
 * Gives a test its own uniquely named folder with helpers to fill, read and inspect it, and
 * deletes the tree at the end. The member functions take paths relative to that folder and join
 * them to path_, which the constructor sets once. Failures to create the folder or to open a file
 * for writing are recorded as test failures, while reading and listing answer with empty results.
 * The free functions work on full paths and serve tests that need short names, links or a second
 * drive.
 */
#include "tests/support/ScratchFolder_win.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "base/ScopedHandle_win.h"

namespace {
std::wstring Join(const std::wstring& base, std::wstring_view relative) {
    if (relative.empty()) return base;
    return base + L"\\" + std::wstring(relative);
}

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp, n);
}
}  // namespace

ScratchFolder::ScratchFolder() : ScratchFolder(TempFolder()) {}

ScratchFolder::ScratchFolder(std::wstring_view given) {
    std::wstring base(given);
    // Sub adds its own backslash, so a trailing one is dropped: "S:\" becomes "S:" and the new
    // path "S:\tallix-test-...".
    if (!base.empty() && base.back() == L'\\') base.pop_back();
    static unsigned counter = 0;
    for (;;) {
        // The process id keeps test programs running side by side apart, and the static counter
        // keeps folders within one program apart. A name left over from an earlier process with
        // the same id just moves on to the next number.
        path_ = base + L"\\tallix-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        if (CreateDirectoryW(path_.c_str(), nullptr)) break;
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            ADD_FAILURE() << "cannot create a scratch folder";
            break;
        }
    }
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

std::wstring ScratchFolder::Sub(std::wstring_view relative) const { return Join(path_, relative); }

std::wstring ScratchFolder::MakeDir(std::wstring_view relative) const {
    const std::wstring p = Sub(relative);
    // Makes one level only, so a parent must be made first.
    CreateDirectoryW(p.c_str(), nullptr);
    return p;
}

void ScratchFolder::WriteFile(std::wstring_view relative, std::string_view content, DWORD attributes) const {
    const std::wstring p = Sub(relative);
    // CREATE_ALWAYS is refused for an existing read-only or hidden file, so the attributes are
    // reset first. For a new file this call fails without effect.
    SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
    KernelHandle file(CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.IsValid()) << "cannot write a scratch file";
    DWORD written = 0;
    // The leading :: picks the Win32 function over the member of the same name.
    if (!content.empty()) ::WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    file.Reset();
    if (attributes != 0) SetFileAttributesW(p.c_str(), attributes);
}

std::string ScratchFolder::ReadFile(std::wstring_view relative) const {
    const std::wstring p = Sub(relative);
    KernelHandle file(CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string content;
    // A file that cannot be opened reads the same as an empty one; Exists tells them apart.
    if (!file) return content;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    return content;
}

bool ScratchFolder::Exists(std::wstring_view relative) const {
    return GetFileAttributesW(Sub(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> ScratchFolder::FileNames(std::wstring_view relative) const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((Join(path_, relative) + L"\\*").c_str(), &data));
    if (!find) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
    } while (FindNextFileW(find.Get(), &data));
    // The order of a directory search depends on the file system. Sorting by character code gives
    // 1.jpg, 10.jpg, 2.jpg, and expected lists must be written in that order.
    std::sort(names.begin(), names.end());
    return names;
}

void ScratchFolder::SetLastWriteTime(std::wstring_view relative, const SYSTEMTIME& utc) const {
    FILETIME ft;
    SystemTimeToFileTime(&utc, &ft);
    // FILE_FLAG_BACKUP_SEMANTICS lets the call open a folder as well as a file.
    KernelHandle file(CreateFileW(Sub(relative).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(file.IsValid());
    SetFileTime(file.Get(), nullptr, nullptr, &ft);
}

void RemoveTree(const std::wstring& path) {
    // With an empty path the search below would start at the root of the current drive.
    if (path.empty()) return;
    WIN32_FIND_DATAW data;
    {
        // The inner block closes the search handle before RemoveDirectoryW, since an open search
        // keeps the folder in use.
        FindHandle find(FindFirstFileW((path + L"\\*").c_str(), &data));
        if (find) {
            do {
                const std::wstring name = data.cFileName;
                if (name == L"." || name == L"..") continue;
                const std::wstring child = path + L"\\" + name;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(child);
                } else {
                    SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(child.c_str());
                }
            } while (FindNextFileW(find.Get(), &data));
        }
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
}

std::wstring ShortNameOf(const std::wstring& path) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    // When the buffer is too small the function returns the size it needs, so a value of MAX_PATH
    // or more means that nothing usable was written.
    if (length == 0 || length >= MAX_PATH) return {};
    const std::wstring shortPath(buffer, length);
    const auto name = [](const std::wstring& p) { return p.substr(p.rfind(L'\\') + 1); };
    return name(shortPath) == name(path) ? std::wstring() : shortPath;
}

std::wstring MakeFolderLink(const std::wstring& link, const std::wstring& folder) {
    if (!CreateSymbolicLinkW(link.c_str(), folder.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)) return {};
    return GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES ? std::wstring() : link;
}

std::wstring SmallDriveRoot() {
    const DWORD drives = GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        // Bit 0 stands for A, so T is bit 19.
        if (!(drives & (1u << (letter - L'A')))) continue;
        const std::wstring root = std::wstring(1, letter) + L":\\";
        if (GetFileAttributesW((root + L"tallix-small-drive").c_str()) != INVALID_FILE_ATTRIBUTES) return root;
    }
    return {};
}
