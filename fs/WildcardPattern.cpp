/*
 * Matches names against '*' and '?' patterns and widens such patterns for the system's search.
 * MatchesWildcard tries the pattern as it stands, then once more cut before a final dot that only
 * stars follow. SearchPattern finds that same dot, so the two agree on which patterns have the
 * end-of-name rule.
 */
#include "fs/WildcardPattern.h"

#include "base/Text.h"

namespace {

bool GlobMatch(std::wstring_view pattern, std::wstring_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::wstring_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::wstring_view::npos) {
            // On a mismatch the last star takes one more character and matching restarts behind
            // it. Only the last star needs retrying, as an earlier one gains nothing by growing.
            // "*ab" on "aab" fails at the second 'a', resumes at 1 and matches.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

// Where the pattern ends in a '.' followed only by stars, where that dot
// stands; npos otherwise.
std::size_t EndOfNameDot(std::wstring_view pattern) {
    const auto dot = pattern.rfind(L'.');
    // A pattern ending in the dot itself, such as "a.", gets no end-of-name rule.
    if (dot == std::wstring_view::npos || dot + 1 == pattern.size()) return std::wstring_view::npos;
    return pattern.find_first_not_of(L'*', dot + 1) == std::wstring_view::npos ? dot : std::wstring_view::npos;
}

}  // namespace

bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name) {
    if (GlobMatch(pattern, name)) return true;
    const std::size_t dot = EndOfNameDot(pattern);
    // "*.*" is cut to "*", which finds "readme"; "a.*" is cut to "a", which finds "a" but not
    // "ab".
    return dot != std::wstring_view::npos && GlobMatch(pattern.substr(0, dot), name);
}

std::wstring SearchPattern(std::wstring_view pattern) {
    std::wstring search(pattern);
    // "a.*" becomes "a*", which also finds "ab.txt", so the results still need MatchesWildcard.
    if (const std::size_t dot = EndOfNameDot(pattern); dot != std::wstring_view::npos) search.replace(dot, std::wstring::npos, L"*");
    return search;
}
