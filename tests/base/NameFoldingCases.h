#pragma once
// Pairs of names that the platform takes as one name or as two, checked
// against FoldName and, under Wine, against the file system itself. The
// rows follow the platform's own upper-case table: under Wine it leaves the
// final sigma, the dotted capital I and the dotless i alone.

struct NameFoldingCase {
    const char* what;
    const wchar_t* a;
    const wchar_t* b;
    bool same;
};

inline constexpr NameFoldingCase kNameFoldingCases[] = {
    {"A-Z", L"Datei0122.TXT", L"datei0122.txt", true},
    {"Latin-1", L"\u00C4rger.jpg", L"\u00E4RGER.JPG", true},
    {"y with diaeresis, whose capital lies beyond Latin-1", L"\u00FF.x", L"\u0178.x", true},
    {"the multiplication and division signs are no pair", L"\u00D7.x", L"\u00F7.x", false},
    {"Latin Extended-A, capital and small in turn", L"\u0100\u0141.x", L"\u0101\u0142.x", true},
    {"Greek sigma", L"x.\u03A3", L"x.\u03C3", true},
    {"Greek final sigma against the capital", L"x.\u03C2", L"x.\u03A3", false},
    {"Greek final sigma against the small sigma", L"x.\u03C2", L"x.\u03C3", false},
    {"Cyrillic", L"Datei0122.\u0416", L"Datei0122.\u0436", true},
    {"Cyrillic beyond the basic letters", L"\u0401\u0490.x", L"\u0451\u0491.x", true},
    {"Turkish dotted capital I against i", L"\u0130.x", L"i.x", false},
    {"Turkish dotted capital I against I", L"\u0130.x", L"I.x", false},
    {"Turkish dotless i against I", L"\u0131.x", L"I.x", false},
    {"Turkish dotless i against i", L"\u0131.x", L"i.x", false},
    {"Armenian", L"\u0531\u0562.x", L"\u0561\u0532.x", true},
    {"full-width Latin", L"\uFF21\uFF42.x", L"\uFF41\uFF22.x", true},
    {"full-width against ASCII", L"\uFF21.x", L"A.x", false},
    {"sharp s against its capital", L"\u00DF.x", L"\u1E9E.x", false},
    {"letters beyond U+FFFF", L"\U00010400.x", L"\U00010428.x", false},
};
