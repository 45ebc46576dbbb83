// The folding table against the platform it was taken from: every UTF-16
// code unit, the ordinal comparison, and names on a Wine drive.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "base/NameFolding.h"
#include "base/ScopedHandle_win.h"
#include "tests/base/NameFoldingCases.h"
#include "tests/support/ScratchFolder_win.h"

extern "C" WCHAR NTAPI RtlUpcaseUnicodeChar(WCHAR c);

namespace {

std::string Hex(unsigned unit) {
    char text[8];
    std::snprintf(text, sizeof(text), "U+%04X", unit);
    return text;
}

bool OrdinalEqual(wchar_t a, wchar_t b) { return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL; }

}  // namespace

TEST(NameFoldingOnPlatform, EveryCodeUnitFoldsToThePlatformsCapital) {
    int wrong = 0;
    for (unsigned c = 0; c < 0x10000; ++c) {
        const wchar_t unit = static_cast<wchar_t>(c);
        const wchar_t capital = RtlUpcaseUnicodeChar(unit);
        if (FoldNameUnit(unit) != capital && ++wrong <= 10)
            ADD_FAILURE() << Hex(c) << " folds to " << Hex(FoldNameUnit(unit)) << ", the platform's capital is " << Hex(capital);
    }
    EXPECT_EQ(wrong, 0);
}

// Sorted by CompareStringOrdinal(..., TRUE), the code units fall into runs
// of units it takes as equal; the folded units must give exactly those runs.
TEST(NameFoldingOnPlatform, TheOrdinalComparisonMakesTheSameClasses) {
    std::vector<wchar_t> units(0x10000);
    std::iota(units.begin(), units.end(), wchar_t{0});
    std::stable_sort(units.begin(), units.end(),
                     [](wchar_t a, wchar_t b) { return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_LESS_THAN; });
    std::set<wchar_t> classes = {FoldNameUnit(units[0])};
    int wrong = 0;
    for (std::size_t i = 1; i < units.size(); ++i) {
        const wchar_t before = units[i - 1];
        const wchar_t unit = units[i];
        const bool equal = OrdinalEqual(before, unit);
        const bool folded = FoldNameUnit(before) == FoldNameUnit(unit);
        if (!equal && !classes.insert(FoldNameUnit(unit)).second && ++wrong <= 10)
            ADD_FAILURE() << Hex(unit) << " folds into a class the comparison keeps apart";
        if (equal != folded && ++wrong <= 10)
            ADD_FAILURE() << Hex(before) << " and " << Hex(unit) << (equal ? " compare equal" : " differ") << " to the platform";
    }
    EXPECT_EQ(wrong, 0);
}

// The file system itself: a second name that folds to the first is the file
// already there.
TEST(NameFoldingOnPlatform, TheFileSystemTakesTheSameNamesAsOne) {
    for (const NameFoldingCase& c : kNameFoldingCases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        scratch.WriteFile(c.a, "a");
        ASSERT_EQ(scratch.FileNames(), std::vector<std::wstring>{c.a}) << "the drive cannot hold the name: Wine needs a UTF-8 locale for it";
        const HANDLE created = CreateFileW(scratch.Sub(c.b).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = GetLastError();
        const KernelHandle second(created);
        EXPECT_EQ(!second.IsValid(), c.same);
        if (c.same) {
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_EXISTS));
        }
    }
}
