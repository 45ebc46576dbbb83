#pragma once
#include <string>
#include <string_view>

// The platform's wildcard rule for one name: '*' any run, '?' any one
// character, A-Z folded; a '.' followed only by stars also matches the end
// of a name, so "*.*" finds names without a dot.
bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name);

// The pattern to hand the system's own search for the names `pattern`
// matches, whose '*' and '?' are ours but which knows no end-of-name rule:
// a final ".*" becomes "*". It finds more names, never fewer.
std::wstring SearchPattern(std::wstring_view pattern);
