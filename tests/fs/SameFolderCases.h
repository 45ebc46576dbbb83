#pragma once
// Two directory texts and whether SameFolder takes them as one folder, over
// the in-memory file system (DirectoryPathTest.cpp) and over real folders
// under Wine (DirectoryAccessTest_win.cpp). A bench holds the folders
// "Long Folder" (with a short name and a symbolic link to it), "Other" and
// "Other\Inner"; the folder "N\u03AD\u03B1" (Greek) is never made.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/NameFolding.h"
#include "fs/DirectoryPath.h"

namespace samefolder {

enum class Folder { longFolder, other, inner, notMade };

enum class Spelling {
    asMade,
    otherCase,      // upper case, beyond Latin-1 too
    dotted,         // "...\Long Folder\.\"
    throughParent,  // "...\Other\..\Long Folder"
    shortName,      // the 8.3 name the platform gives it
    link,           // a symbolic link to it
};

struct Text {
    Folder folder;
    Spelling spelling = Spelling::asMade;
};

struct SameFolderCase {
    const char* what;
    Text a;
    Text b;
    bool same;
};

inline constexpr SameFolderCase kSameFolderCases[] = {
    {"the same text", {Folder::longFolder}, {Folder::longFolder}, true},
    {"another letter case", {Folder::longFolder}, {Folder::longFolder, Spelling::otherCase}, true},
    {"with a dot", {Folder::longFolder}, {Folder::longFolder, Spelling::dotted}, true},
    {"through another folder and back", {Folder::longFolder}, {Folder::longFolder, Spelling::throughParent}, true},
    {"its short name", {Folder::longFolder}, {Folder::longFolder, Spelling::shortName}, true},
    {"a symbolic link to it", {Folder::longFolder, Spelling::link}, {Folder::longFolder}, true},
    {"its short name and a link", {Folder::longFolder, Spelling::shortName}, {Folder::longFolder, Spelling::link}, true},
    {"two folders", {Folder::longFolder}, {Folder::other}, false},
    {"a folder and one inside it", {Folder::other}, {Folder::inner}, false},
    {"a link and another folder", {Folder::longFolder, Spelling::link}, {Folder::other, Spelling::dotted}, false},
    {"a folder not made yet, in another case and with a dot", {Folder::notMade, Spelling::otherCase},
     {Folder::notMade, Spelling::dotted}, true},
    {"a folder not made yet and one that is", {Folder::notMade}, {Folder::longFolder}, false},
};

// Where the cases run. A text is the folder's path without a trailing
// backslash.
class SameFolderBench {
public:
    virtual FileSystem& Fs() = 0;
    virtual std::wstring Root() const = 0;
    // Empty when the file system gives none.
    virtual std::wstring ShortName() = 0;
    virtual std::wstring Link() = 0;

protected:
    ~SameFolderBench() = default;
};

inline std::wstring Leaf(Folder folder) {
    switch (folder) {
        case Folder::longFolder:
            return L"Long Folder";
        case Folder::other:
            return L"Other";
        case Folder::inner:
            return L"Other\\Inner";
        case Folder::notMade:
            return L"N\u03AD\u03B1";
    }
    return {};
}

// Empty when the bench cannot spell it so.
inline std::wstring TextFor(const Text& text, SameFolderBench& bench) {
    const std::wstring path = bench.Root() + L"\\" + Leaf(text.folder);
    switch (text.spelling) {
        case Spelling::asMade:
            return path;
        case Spelling::otherCase:
            return FoldName(path);
        case Spelling::dotted:
            return path + L"\\.\\";
        case Spelling::throughParent:
            return bench.Root() + L"\\Other\\..\\" + Leaf(text.folder);
        case Spelling::shortName:
            return bench.ShortName();
        case Spelling::link:
            return bench.Link();
    }
    return {};
}

inline void RunSameFolderCases(SameFolderBench& bench) {
    for (const SameFolderCase& c : kSameFolderCases) {
        SCOPED_TRACE(c.what);
        const std::wstring a = TextFor(c.a, bench);
        const std::wstring b = TextFor(c.b, bench);
        if (a.empty() || b.empty()) {
            const Spelling missing = (a.empty() ? c.a : c.b).spelling;
            std::printf("[  SKIPPED ] %s: the file system gives no %s here\n", c.what,
                        missing == Spelling::link ? "symbolic link" : "short name");
            continue;
        }
        EXPECT_EQ(SameFolder(bench.Fs(), a, b), c.same);
        EXPECT_EQ(SameFolder(bench.Fs(), b, a), c.same);
    }
}

}  // namespace samefolder
