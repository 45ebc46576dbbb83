/*
 * Names shared by the settings table, whose rows pair a value name with a section. The same value
 * names stand before the equals sign in a setup file, so changing one would orphan stored registry
 * values and lines of saved setups alike.
 */
#pragma once
// Names of the registry sections and values. Stored settings of earlier
// versions use exactly these, case included.

inline constexpr const wchar_t* kSectionBase = L"";
inline constexpr const wchar_t* kSectionSelection = L"Selection";
inline constexpr const wchar_t* kSectionPosition = L"position";

inline constexpr const wchar_t* kValueSourcePath = L"SourcePath";
inline constexpr const wchar_t* kValueTargetPath = L"TargetPath";
inline constexpr const wchar_t* kValueCopyFiles = L"CopyFiles";
inline constexpr const wchar_t* kValueExtend = L"Extend";
inline constexpr const wchar_t* kValueFilter = L"Filter";
inline constexpr const wchar_t* kValueSortIndex = L"SortIndex";
inline constexpr const wchar_t* kValueContinueNumbering = L"ContinueNumbering";
inline constexpr const wchar_t* kValueCountPerName = L"CountPerName";
inline constexpr const wchar_t* kValueNamePrefix = L"NamePrefix";
inline constexpr const wchar_t* kValueNameSuffix = L"NameSuffix";
// A text such as 00, not a number; the counter's numbers are kept under the two names below.
inline constexpr const wchar_t* kValueNameCounter = L"NameCounter";
inline constexpr const wchar_t* kValueCounterStart = L"CounterStart";
inline constexpr const wchar_t* kValueCounterSteps = L"CounterSteps";

// The window names from here on have no row in the settings table, so ParseSetup reports them as
// unknown and FormatSetup does not write them.
inline constexpr const wchar_t* kValueWindowState = L"WindowState";
inline constexpr const wchar_t* kValueLeft = L"left";
inline constexpr const wchar_t* kValueTop = L"top";
inline constexpr const wchar_t* kValueWidth = L"width";
inline constexpr const wchar_t* kValueHeight = L"height";
inline constexpr const wchar_t* kValueComparisonWidth = L"ComparisonWidth";
inline constexpr const wchar_t* kValueComparisonHeight = L"ComparisonHeight";
