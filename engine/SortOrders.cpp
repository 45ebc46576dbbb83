#include "engine/SortOrders.h"

#include <string_view>

#include "app/AppState.h"

namespace {

// A text as a comparison sees it: `pad` zeros inserted at `at` (none but in
// the numeric order). The padded text is never built, so no length of name
// and padding can overrun a buffer.
struct PaddedName {
    std::wstring_view text;
    std::size_t at = 0;
    std::size_t pad = 0;

    std::size_t Length() const { return text.size() + pad; }
    wchar_t operator[](std::size_t i) const {
        if (i < at) return text[i];
        if (i < at + pad) return L'0';
        return text[i - pad];
    }
};

bool FoldedBefore(const PaddedName& a, const PaddedName& b) {
    const std::size_t n = a.Length() < b.Length() ? a.Length() : b.Length();
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t ca = FoldAscii(a[i]);
        const wchar_t cb = FoldAscii(b[i]);
        if (ca != cb) return static_cast<std::uint16_t>(ca) < static_cast<std::uint16_t>(cb);
    }
    return a.Length() < b.Length();
}

std::size_t DigitRun(std::wstring_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && IsAsciiDigit(text[end])) ++end;
    return end - from;
}

}  // namespace

bool AlphaBefore(const FileEntry& a, const FileEntry& b) { return FoldedBefore({a.name.View()}, {b.name.View()}); }

bool DateBefore(const FileEntry& a, const FileEntry& b) { return FoldedBefore({a.sortKey.View()}, {b.sortKey.View()}); }

bool NumericBefore(const FileEntry& a, const FileEntry& b) {
    PaddedName pa{a.name.View()};
    PaddedName pb{b.name.View()};
    std::size_t i = 0;
    while (i < pa.text.size() && i < pb.text.size() && pa.text[i] == pb.text[i]) ++i;
    // Only a's character decides whether the names are compared as numbers.
    if (i < pa.text.size() && IsAsciiDigit(pa.text[i])) {
        std::size_t s = i;
        while (s > 0 && IsAsciiDigit(pa.text[s - 1])) --s;
        const std::size_t ja = DigitRun(pa.text, s);
        const std::size_t jb = DigitRun(pb.text, s);
        PaddedName& shorter = ja < jb ? pa : pb;
        shorter.at = s;
        shorter.pad = ja < jb ? jb - ja : ja - jb;
    }
    return FoldedBefore(pa, pb);
}

void FormDateKey(FileEntry& entry, FileSystem& fs) {
    entry.sortKey.Clear();
    CalendarTime t;
    if (!fs.ToLocalCalendar(entry.lastWriteTime, t)) return;
    if (!entry.sortKey.Format(L"%02d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second))
        entry.sortKey.Clear();
}

void SortEntries(EntryList& list, std::int32_t sortOrder, FileSystem& fs) {
    if (list.Count() < 2) return;
    if (sortOrder == kSortByDate) {
        // One key per entry for the whole sort; the list's entries keep the
        // field empty outside of it.
        for (FileEntry& e : list) FormDateKey(e, fs);
        list.SortStable(DateBefore);
        for (FileEntry& e : list) e.sortKey.Clear();
    } else if (sortOrder == kSortAlphanumeric) {
        list.SortStable(AlphaBefore);
    } else {
        list.SortStable(NumericBefore);
    }
}
