#include "fs/WildcardPattern.h"

#include <gtest/gtest.h>

namespace {

TEST(Wildcard, MatchesLikeThePlatform) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* name;
        bool matches;
    };
    // A closing .* also accepts a name without a dot, so *.* takes README, yet *.*x refuses it.
    const Case cases[] = {
        {L"*.*", L"README", true},      {L"*.*", L".profile", true}, {L"*.*", L"a.b.c", true},
        {L"*", L"a.txt", true},         {L"*.txt", L"A.TXT", true},  {L"*.txt", L"a.txt.bak", false},
        {L"IMG_*.jpg", L"img_01.JPG", true}, {L"IMG_*.jpg", L"IMG.jpg", false}, {L"?.txt", L"a.txt", true},
        {L"?.txt", L"ab.txt", false},   {L"*txt", L"atxt", true},    {L"*.gz", L"a.tar.gz", true},
        {L"IMG_*.*", L"IMG_1", true},   {L"\u00c4*", L"\u00e4b", false}, {L"a*b*c", L"axxbyyc", true},
        {L"a*b*c", L"axxbyy", false},   {L"**.***", L"README", true}, {L"*.*x", L"README", false},
        // A star also matches no character at all, before the dot and at the end.
        {L"a*", L"a", true},            {L"IMG*.*", L"IMG", true},    {L"IMG*.*", L"IM", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " name " << c.name);
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches);
    }
}

// The system's own search knows no end-of-name rule (Windows' does not; Wine
// happens to apply one), so a name without a dot that "IMG_*.*" matches is
// found only through "IMG_**".
TEST(Wildcard, TheSystemsSearchPatternFindsEveryMatchingName) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* search;
    };
    const Case cases[] = {
        {L"*.*", L"**"}, {L"IMG_*.*", L"IMG_**"}, {L"a.b.**", L"a.b*"}, {L"*.txt", L"*.txt"}, {L"x.", L"x."}, {L"?", L"?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern);
        EXPECT_EQ(SearchPattern(c.pattern), c.search);
    }
}

}  // namespace
