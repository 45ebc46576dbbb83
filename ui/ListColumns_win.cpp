#include "ui/ListColumns_win.h"

#include "ui/Dpi_win.h"

namespace {
// Pixels at 96 DPI around a cell's text: the list view's label margins,
// with a little room so that no last letter touches the next column.
constexpr int kCellPadding = 16;
}  // namespace

// The list's font is selected once for all the texts measured.
ColumnFit::ColumnFit(HWND list)
    : list_(list), dc_(GetDC(list)), previous_(nullptr), padding_(ScaleForDpi(kCellPadding, DpiForWindow(list))) {
    if (!dc_) return;
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0))) previous_ = SelectObject(dc_, font);
}

ColumnFit::~ColumnFit() {
    if (!dc_) return;
    if (previous_) SelectObject(dc_, previous_);
    ReleaseDC(list_, dc_);
}

int ColumnFit::Width(const std::wstring& text) const {
    SIZE size{};
    if (dc_) GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx) + padding_;
}
