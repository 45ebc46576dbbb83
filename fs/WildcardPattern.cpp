/*
 * Matches a whole name against a pattern of * and ?, ignoring ASCII case. A pattern ending in a
 * dot and asterisks gets a second try without that ending, so "a.*" also matches "a".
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
            // Lets the last star take one more character and retries: "*ab" on "aab" fails at the
            // second a, restarts there with resumeAt 1 and matches.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name) {
    if (GlobMatch(pattern, name)) return true;
    const auto dot = pattern.rfind(L'.');
    if (dot == std::wstring_view::npos || dot + 1 == pattern.size()) return false;
    if (pattern.find_first_not_of(L'*', dot + 1) != std::wstring_view::npos) return false;
    return GlobMatch(pattern.substr(0, dot), name);
}
