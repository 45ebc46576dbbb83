#pragma once
#include <string_view>

// The platform's wildcard rule for one name: '*' any run, '?' any one
// character, A-Z folded; a '.' followed only by stars also matches the end
// of a name, so "*.*" finds names without a dot.
bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name);
