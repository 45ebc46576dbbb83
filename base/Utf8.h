#pragma once
#include <string>
#include <string_view>

// Appends the text as UTF-8; false at half of a surrogate pair.
bool AppendUtf8(std::string& out, std::wstring_view text);
// Strict UTF-8 of one line: no overlong forms, no surrogates, nothing past
// U+10FFFF, and no control character but TAB. False leaves `out` unspecified.
bool DecodeUtf8(std::string_view text, std::wstring& out);
