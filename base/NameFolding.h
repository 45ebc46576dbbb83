#pragma once
// File names as the platform compares them: each UTF-16 unit through its
// upper-case table (the one NTFS keeps, and CompareStringOrdinal(..., TRUE)
// and RtlUpcaseUnicodeChar apply), nothing else. Two names are one name to
// the file system when their folded forms are equal.
//
// For identity only: the sort orders, the wildcard rule and the file-type
// list fold A-Z alone (FoldAscii), since they are orders and matches the
// user sees, not names on the disk.

#include <string>
#include <string_view>

wchar_t FoldNameUnit(wchar_t c);
std::wstring FoldName(std::wstring_view name);
