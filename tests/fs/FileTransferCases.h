#pragma once
// Moves and copies inside one folder, run over the in-memory file system and
// over the real one under Wine, so the fake's answers are the platform's.
// Each case starts from a.txt ("a"), b.txt ("b") and an empty folder sub.

#include <cstdint>

struct FileTransferCase {
    const char* what;
    bool copy = false;
    const wchar_t* from;
    const wchar_t* to;
    std::uint32_t error = 0;
    const char* toContent = nullptr;  // what `to` holds afterwards; null: absent
    bool fromKept = true;             // whether `from` exists afterwards
};

inline constexpr const char* kAbsent = "(absent)";

inline constexpr FileTransferCase kFileTransferCases[] = {
    {.what = "move to a free name", .from = L"a.txt", .to = L"sub\\c.txt", .toContent = "a", .fromKept = false},
    {.what = "copy to a free name", .copy = true, .from = L"a.txt", .to = L"c.txt", .toContent = "a"},
    // The two platform calls name an existing target differently.
    {.what = "move onto a file", .from = L"a.txt", .to = L"B.TXT", .error = 183, .toContent = "b"},
    {.what = "copy onto a file", .copy = true, .from = L"a.txt", .to = L"b.txt", .error = 80, .toContent = "b"},
    {.what = "move of a missing file", .from = L"x.txt", .to = L"c.txt", .error = 2, .fromKept = false},
    {.what = "copy of a missing file", .copy = true, .from = L"x.txt", .to = L"c.txt", .error = 2, .fromKept = false},
    {.what = "move into a missing folder", .from = L"a.txt", .to = L"none\\c.txt", .error = 3},
    {.what = "copy into a missing folder", .copy = true, .from = L"a.txt", .to = L"none\\c.txt", .error = 3},
    // A folder that took a planned file's name stays where it is.
    {.what = "move of a folder", .from = L"sub", .to = L"c.txt", .error = 5},
    {.what = "copy of a folder", .copy = true, .from = L"sub", .to = L"c.txt", .error = 5},
};
