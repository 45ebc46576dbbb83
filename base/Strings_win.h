#pragma once
// String-table texts and the program's message boxes.

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/Text.h"

HINSTANCE ModuleInstance();

// Loads a string-table entry into a buffer of capacity `capacity`; the text
// is empty when the entry is missing.
void LoadText(UINT id, wchar_t* out, int capacity);
template <std::size_t N>
void LoadText(UINT id, FixedText<N>& out) {
    LoadText(id, out.Buffer(), static_cast<int>(N));
    out.SealAfterWrite();
}

// A string-table entry at its own length; empty when it is missing.
std::wstring LoadStringText(UINT id);
// A string-table entry with its %s places filled in order (FilledText).
std::wstring LoadFilledText(UINT id, std::initializer_list<std::wstring_view> values);
// The singular or the plural entry of a counting text, as `count` takes
// it, filled in order (FilledCountText).
std::wstring LoadCountText(UINT singularId, UINT pluralId, std::size_t count, std::initializer_list<std::wstring_view> values);
// A filter of the Open and Save As dialogs from a string-table entry that
// writes its NULs as '|'.
std::wstring LoadFilterText(UINT id);
// A count in the user's own digit grouping ("10,000", "10.000").
std::wstring GroupedCount(std::size_t value);

// Message boxes as the program shows them: a warning captioned with string
// 3011 and MB_ICONWARNING, an error captioned with 3012 and MB_ICONERROR.
int ShowWarning(HWND owner, const wchar_t* text);
int ShowError(HWND owner, const wchar_t* text);
