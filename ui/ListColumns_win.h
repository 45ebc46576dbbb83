#pragma once
// Column widths of the list views, from their texts: each text is measured
// in the list's own font, which the dialog manager makes for the window's
// DPI, so a column shows its texts whole at any DPI and in either language.

#include <windows.h>

#include <string>

// The width a column needs to show each text whole: the widest of them in
// the list's font, and the space the list keeps around a cell's text.
class ColumnFit {
public:
    explicit ColumnFit(HWND list);
    ~ColumnFit();
    ColumnFit(const ColumnFit&) = delete;
    ColumnFit& operator=(const ColumnFit&) = delete;

    int Width(const std::wstring& text) const;

private:
    HWND list_;
    HDC dc_;
    HGDIOBJ previous_;
    int padding_;
};
