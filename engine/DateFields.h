#pragma once
// Date fields in the begin and end texts: '<', a pattern, '>'. Neither
// character can stand in a file name, so a field changes no name that
// could be given without it. The pattern letters are yyyy, yy, MM, dd, HH,
// mm and ss, each with leading zeros; every other character of the field
// is copied as it stands.

#include <string>
#include <string_view>

#include "fs/FileSystem.h"

bool HasDateFields(std::wstring_view text);

// The first field of the text that names no date, as typed: "<...>" with
// another letter in it, or a '<' without its '>' up to the end of the
// text. Empty when every field is one.
std::wstring_view UnknownDateField(std::wstring_view text);

// Appends the text with each field filled from `date`; a field that names
// no date is copied as it stands.
void AppendFilled(std::wstring& out, std::wstring_view text, const CalendarTime& date);
