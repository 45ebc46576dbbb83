#include "base/NameFolding.h"

#include <gtest/gtest.h>

#include "tests/base/NameFoldingCases.h"

TEST(NameFolding, NamesAreOneWhereThePlatformsTableMakesThemOne) {
    for (const NameFoldingCase& c : kNameFoldingCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FoldName(c.a) == FoldName(c.b), c.same);
    }
    // The folded form is the capital, as the platform's table gives it.
    EXPECT_EQ(FoldName(L"x.\u03C3 \u0436a\u00FF"), L"X.\u03A3 \u0416A\u0178");
}
