// The resources of the built Tallix.exe, read the way the platform reads
// them: string blocks, dialog templates, menus, icons and version blocks per
// language, plus the PE header and the import table of the file itself.

#include <windows.h>
#include <commctrl.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "res/Version.h"
#include "res/resource.h"
#include "tests/support/TallixProcess_win.h"

namespace {

// The language ids the resources are stored under: MAKELANGID puts the sublanguage in the bits
// above the lowest ten, so German is 0x0407 and US English 0x0409. A resource filed under bare
// German, 0x0007, would count as another language in these tests.
constexpr LANGID kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
// Value 0. The tests look here for what carries no translation: the accelerator table, the icons
// and the manifest.
constexpr LANGID kNeutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);

// The id goes into the lookups, the name only into SCOPED_TRACE, so that a failure inside a loop
// says which language it belongs to.
struct Language {
    LANGID id;
    const char* name;
};
constexpr Language kLanguages[] = {{kEnglish, "English"}, {kGerman, "German"}};

// Deleter that lets a unique_ptr own a module handle. unique_ptr doesn't call it for a null
// pointer, so a failed load needs no check here.
struct FreeModule {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};

// Loads the program once, on the first call, and hands out the same handle until the process ends;
// a failed load is kept as null and not tried again. The views ResourceBytes returns point into
// this mapping, so they stay valid for as long as the static lives. The caller must not free the
// handle.
HMODULE TallixModule() {
    // unique_ptr wants the pointed-to type, hence remove_pointer_t on HMODULE. Loaded as a data
    // file and image resource, the program runs no code and has none of its imports resolved; the
    // handle serves the resource functions and must not be used to look up or call functions.
    static std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeModule> module(
        LoadLibraryExW(TallixProcess::ExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    return module.get();
}

// The languages a resource exists in, as the file lists them.
std::set<LANGID> Languages(const wchar_t* type, UINT id) {
    std::set<LANGID> languages;
    // The callback captures nothing, since it has to convert to a plain function pointer; the set
    // reaches it through the LONG_PTR parameter instead. The enumeration is finished when the call
    // returns, so passing the address of a local is enough. A type or id that doesn't exist leaves
    // the set empty.
    EnumResourceLanguagesW(
        TallixModule(), type, MAKEINTRESOURCEW(id),
        [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR out) -> BOOL {
            reinterpret_cast<std::set<LANGID>*>(out)->insert(language);
            // TRUE asks for the next language; FALSE would end the enumeration after the first
            // one.
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

// The bytes of one resource in exactly this language; empty when it has
// none. FindResourceExW alone would fall back to another language.
std::string_view ResourceBytes(const wchar_t* type, UINT id, LANGID language) {
    // The check has to come before the lookup. Without it, a text that exists only in German could
    // be returned for an English request, and a missing translation would pass unnoticed.
    if (!Languages(type, id).count(language)) return {};
    HMODULE module = TallixModule();
    HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return {};
    // LockResource gives a pointer into the mapped file and takes no real lock, so nothing has to
    // be released. The view carries the size because resource data need not end with a zero.
    return {static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found)};
}

// A string-table entry of one language: entries live in blocks of 16, each a
// counted UTF-16 text. nullopt when the block or the entry is missing.
std::optional<std::wstring> StringIn(UINT id, LANGID language) {
    // The resource id of a string block is its block number, counted from 1. For id 35 that is 35
    // / 16 + 1 = 3, the block of ids 32 to 47, and the entry is number 35 % 16 = 3 in it, counted
    // from 0.
    std::string_view block = ResourceBytes(RT_STRING, id / 16 + 1, language);
    if (block.empty()) return std::nullopt;
    const auto* p = reinterpret_cast<const WORD*>(block.data());
    // Lengths in a block are counted in 16-bit units, so the end is worked out in words and not in
    // bytes.
    const auto* end = p + block.size() / sizeof(WORD);
    // Entries vary in length, so the one wanted is reached by walking over those before it. Each
    // is a length word and that many characters, and an unused entry is a single 0. With the words
    // 0, 2, 'O', 'K', 5, ... the entries start at words 0, 1 and 4.
    for (UINT i = 0; i < id % 16; ++i) {
        if (p >= end) return std::nullopt;
        p += 1 + *p;
    }
    // The order matters: p has to lie inside the block before its length is read, and the length
    // has to be known before the end of the text can be checked. A length of 0 counts as missing,
    // because a block stores an empty text and an unused id the same way.
    if (p >= end || *p == 0 || p + 1 + *p > end) return std::nullopt;
    // The text has no terminator, and the next entry's length follows it directly, so the length
    // must be passed to the constructor.
    return std::wstring(reinterpret_cast<const wchar_t*>(p + 1), *p);
}

// --- Dialog templates (DLGTEMPLATEEX) ---

struct DialogItem {
    DWORD exStyle = 0;
    DWORD style = 0;
    // Position and size as the template stores them, in dialog units and not in pixels.
    short x = 0, y = 0, cx = 0, cy = 0;
    // -1 for a control without an id, such as a label. Several items can share that value.
    int id = 0;
    std::wstring className;  // upper case; ordinals mapped to their names
    std::wstring text;
    int textOrdinal = -1;  // e.g. the icon of an SS_ICON static
};

// One template in decoded form, with the items in the order of the resource, which is both their
// z-order and their tab order. pointSize, weight and face keep their defaults when the template
// brings no font.
struct DialogTemplate {
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    // The menu's resource number, or -1 when the template has no menu or names it by text.
    int menu = -1;
    std::wstring caption;
    WORD pointSize = 0;
    WORD weight = 0;
    std::wstring face;
    std::vector<DialogItem> items;

    // Returns the first item with this id, or null. The pointer leads into items, so it lasts only
    // as long as the template and while items is left unchanged. Asking for -1 would find just the
    // first of the labels.
    const DialogItem* Item(int id) const {
        for (const DialogItem& item : items)
            if (item.id == id) return &item;
        return nullptr;
    }
    // Ids of the controls with a tab stop, in tab order.
    std::vector<int> TabStops() const {
        // Tab order is template order, so filtering the items is enough. A radio group shows up
        // here once if only its first button has the style.
        std::vector<int> ids;
        for (const DialogItem& item : items)
            if (item.style & WS_TABSTOP) ids.push_back(item.id);
        return ids;
    }
};

// Walks once through a DLGTEMPLATEEX, whose fields have no fixed offsets because texts of any
// length lie between them. Reading past the end clears ok_, and from then on Word yields 0, so the
// fields can be read without a check after each; Read decides at the end. It doesn't own the
// bytes, and one reader decodes one template.
class TemplateReader {
public:
    // p_ and end_ are computed from begin_, so begin_ has to stay declared before them: members
    // are initialised in the order of their declaration.
    explicit TemplateReader(std::string_view bytes)
        : begin_(reinterpret_cast<const BYTE*>(bytes.data())), p_(begin_), end_(begin_ + bytes.size()) {}

    // Fills out in the exact order of the resource; a field skipped or swapped would shift
    // everything behind it. On false, out may be partly filled and has to be thrown away, as
    // Dialog does.
    bool Read(DialogTemplate& out) {
        // The words are the version, 1, and the signature, 0xFFFF. A template in the older format
        // begins with its style instead and is refused, as is one too short to hold both words,
        // since Word then yields 0.
        if (Word() != 1 || Word() != 0xFFFF) return false;  // DLGTEMPLATEEX only
        Dword();                                            // help id
        out.exStyle = Dword();
        out.style = Dword();
        const WORD count = Word();
        // Coordinates are signed, so the word 0xFFFF has to become -1 and not 65535.
        out.x = static_cast<short>(Word());
        out.y = static_cast<short>(Word());
        out.cx = static_cast<short>(Word());
        out.cy = static_cast<short>(Word());
        std::wstring ignored;
        int ordinal = -1;
        // The menu, the window class and the caption follow one another. Menu and class can be a
        // lone 0 for none, 0xFFFF with a number, or a text. The class isn't kept, but it has to be
        // read to reach the caption.
        SzOrOrd(ignored, out.menu);
        SzOrOrd(ignored, ordinal);  // window class
        Sz(out.caption);
        // The font fields are in the resource only when this style bit is set. Reading them
        // without it would swallow the start of the first item; leaving them out with it would
        // take font data for an item.
        if (out.style & DS_SETFONT) {
            out.pointSize = Word();
            out.weight = Word();
            Word();  // italic, charset
            Sz(out.face);
        }
        // The count comes from the resource, so the loop also ends as soon as a read fails and
        // doesn't add empty items up to the stated number.
        for (WORD i = 0; i < count && ok_; ++i) {
            // Items start on a 4-byte boundary, while the text or data before them can end on any
            // word. The gap belongs to no field and has to be stepped over before the help id.
            Align(4);
            DialogItem item;
            Dword();  // help id
            item.exStyle = Dword();
            item.style = Dword();
            item.x = static_cast<short>(Word());
            item.y = static_cast<short>(Word());
            item.cx = static_cast<short>(Word());
            item.cy = static_cast<short>(Word());
            item.id = static_cast<int>(Dword());
            // The id field has 32 bits, but "no id" can be stored as 0xFFFF as well as 0xFFFFFFFF.
            // The cast already turns the second into -1; this line brings the first to the same
            // value, so a label can be recognised by one test.
            if (item.id == 0xFFFF) item.id = -1;
            int classOrdinal = -1;
            SzOrOrd(item.className, classOrdinal);
            // classOrdinal is still -1 when the class was given as text, and the text then stays
            // as read.
            if (classOrdinal >= 0) item.className = ClassName(classOrdinal);
            // Window class names don't depend on case, so they are brought to one form before the
            // tests compare them: SysListView32 in a template becomes SYSLISTVIEW32.
            for (wchar_t& c : item.className) c = static_cast<wchar_t>(towupper(c));
            SzOrOrd(item.text, item.textOrdinal);
            // The right side is evaluated first, so p_ has already passed the length word when the
            // data is skipped. A length that is too large moves p_ beyond the end; the next Word
            // notices that, or the check after the loop does when this was the last item.
            p_ += Word();  // creation data
            out.items.push_back(item);
        }
        // ok_ alone isn't enough: the skip over the last item's creation data checks no bounds,
        // and no read follows that could fail.
        return ok_ && p_ <= end_;
    }

private:
    // The class numbers the template format reserves for the built-in controls. Another number is
    // kept readable and not dropped: 0x90 becomes "#144".
    static std::wstring ClassName(int ordinal) {
        switch (ordinal) {
            case 0x80: return L"BUTTON";
            case 0x81: return L"EDIT";
            case 0x82: return L"STATIC";
            case 0x83: return L"LISTBOX";
            case 0x84: return L"SCROLLBAR";
            case 0x85: return L"COMBOBOX";
            default: return L"#" + std::to_wstring(ordinal);
        }
    }
    WORD Word() {
        // On failure p_ stays where it is, so each later read of a word fails the same way. The
        // comma expression clears the flag and returns 0.
        if (p_ + 2 > end_) return ok_ = false, 0;
        WORD v;
        // Copied and not read through a cast pointer, since a view may start at any address and a
        // cast would assume alignment.
        std::memcpy(&v, p_, 2);
        p_ += 2;
        return v;
    }
    // The low word is stored first. It is read in a statement of its own because the operands of |
    // have no fixed order of evaluation. The words 0x00CC and 0x90CA give 0x90CA00CC.
    DWORD Dword() {
        const WORD low = Word();
        return low | (static_cast<DWORD>(Word()) << 16);
    }
    // Appends characters up to the terminating 0 and takes that word too. An empty text is a lone
    // 0 and leaves out as it was. When the data ends without a terminator, the cleared ok_ ends
    // the loop.
    void Sz(std::wstring& out) {
        for (WORD c = Word(); ok_ && c; c = Word()) out.push_back(static_cast<wchar_t>(c));
    }
    // Sets just one of its two results, so the caller must preset ordinal to -1 to see which form
    // was there. The first word is only looked at and not taken, because in the other case it is
    // already the first character of the text.
    void SzOrOrd(std::wstring& text, int& ordinal) {
        if (p_ + 2 <= end_ && p_[0] == 0xFF && p_[1] == 0xFF) {
            Word();
            ordinal = Word();
        } else {
            Sz(text);
        }
    }
    // Counts from the start of the template and not from the address in memory. At offset 26 with
    // n = 4 it adds (4 - 2) % 4 = 2 and reaches 28; at offset 28 the outer % turns the 4 into 0,
    // so nothing is skipped.
    void Align(std::size_t n) { p_ += (n - static_cast<std::size_t>(p_ - begin_) % n) % n; }

    const BYTE* begin_;
    const BYTE* p_;
    const BYTE* end_;
    // Goes false at the first read past the end and isn't set again.
    bool ok_ = true;
};

// nullopt stands for a dialog missing in this language, for a template in the older format and for
// one that breaks off early. The tests therefore assert the result before they use it.
std::optional<DialogTemplate> Dialog(UINT id, LANGID language) {
    std::string_view bytes = ResourceBytes(RT_DIALOG, id, language);
    DialogTemplate dialog;
    if (bytes.empty() || !TemplateReader(bytes).Read(dialog)) return std::nullopt;
    return dialog;
}

// Everything of a template except its texts, for comparing the languages.
std::wstring Layout(const DialogTemplate& d) {
    // The first line is the dialog's frame, and a line per control follows in template order, so
    // two controls that swapped places make a difference as well. The separators keep numbers
    // apart: without them 1,23 and 12,3 would read the same.
    std::wstring out = std::to_wstring(d.style) + L"," + std::to_wstring(d.exStyle) + L"," + std::to_wstring(d.x) + L"," +
                       std::to_wstring(d.y) + L"," + std::to_wstring(d.cx) + L"," + std::to_wstring(d.cy) + L"," +
                       std::to_wstring(d.menu) + L"," + d.face + L"," + std::to_wstring(d.pointSize) + L"\n";
    for (const DialogItem& i : d.items)
        out += std::to_wstring(i.id) + L" " + i.className + L" " + std::to_wstring(i.style) + L" " + std::to_wstring(i.exStyle) +
               L" " + std::to_wstring(i.x) + L"," + std::to_wstring(i.y) + L"," + std::to_wstring(i.cx) + L"," +
               std::to_wstring(i.cy) + L"\n";
    return out;
}

// The texts of Version.h are narrow strings and those of the version block UTF-16, so the expected
// values go through here before they are compared.
std::wstring ToWide(const char* utf8) {
    // A length of -1 makes the call take the terminator along, so n counts it too: "Ab" gives 3.
    // An n of 0 means the conversion failed, and the result is then an empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    // Writes n units into a string of n - 1: the last one is the terminator and lands on the
    // string's own final zero, which may be overwritten with a zero only. An n of 1 is an empty
    // text with nothing to convert.
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
    return out;
}

// --- Strings ---

constexpr UINT kStringIds[] = {TALLIX_STRING_IDS};

// One expected string-table entry. The pointers lead to literals and are not owned.
struct StringCase {
    UINT id;
    const wchar_t* english;
    const wchar_t* german;
};
// The expected texts, line breaks and places to fill included. An id added to TALLIX_STRING_IDS
// needs a row here besides its two texts in the resources. The rows are searched from front to
// back, so their order is free.
const StringCase kStrings[] = {
    {IDS_WINDOW_TITLE, L"Tallix Files", L"Tallix Files"},
    {IDS_CLASS_NAME, L"Tallix", L"Tallix"},
    {IDS_ABOUT_TERMS, L"License: freeware", L"Lizenz: Freeware"},
    {IDS_ABOUT_FREE, L"It can be used and distributed freely.", L"Es kann frei benutzt und weitergegeben werden."},
    {IDS_ABOUT_PLATFORMS, L"This program is designed to run on:\n", L"Dieses Programm wurde entwickelt für die\nAusführung unter:\n"},
    {IDS_ABOUT_INFO_FORMAT, L"\n%s\n\n%s\n- Windows 7 / 8.x / 10\n- Windows Server 2012 / 2016 / 2019\n",
     L"\n%s\n\n%s\n- Windows 7 / 8.x / 10\n- Windows Server 2012 / 2016 / 2019\n"},
    {IDS_CAPTION_WARNING, L"information", L"Information"},
    {IDS_CAPTION_ERROR, L"error", L"Fehler"},
    {IDS_PICKER_TITLE, L"Please select a directory:", L"Bitte wählen Sie ein Verzeichnis:"},
    {IDS_BROWSE_SOURCE_NAME, L"Choose the source directory", L"Quell-Verzeichnis wählen"},
    {IDS_BROWSE_TARGET_NAME, L"Choose the target directory", L"Ziel-Verzeichnis wählen"},
    {IDS_SOURCE_TO_TARGET_NAME, L"Source directory as target", L"Quell-Verzeichnis als Ziel"},
    {IDS_TARGET_TO_SOURCE_NAME, L"Target directory as source", L"Ziel-Verzeichnis als Quelle"},
    {IDS_END_TEXT_NAME, L"End", L"Ende"},
    {IDS_PICKER_DIRECTORY, L"directory: %s", L"Verzeichnis: %s"},
    {IDS_PICKER_NO_PATH, L"directory: No path!", L"Verzeichnis: kein Pfad!"},
    {IDS_PICKER_VALIDATE_FAILED, L"Validate failed", L"Prüfung fehlgeschlagen"},
    {IDS_ALREADY_RUNNING, L"The program is already active.\nIt can not be restarted!",
     L"Das Programm ist bereits aktiv.\nEs kann nicht erneut gestartet werden!"},
    {IDS_NUMBERING_IMPOSSIBLE, L"The numbering cannot be done\nwith this setting!",
     L"Die Nummerierung kann mit dieser\nEinstellung nicht vorgenommen werden!"},
    {IDS_DIRECTORY_READONLY, L"The files in %s\ncan not be changed!", L"Die Dateien im %s\nkönnen nicht geändert werden!"},
    {IDS_SOURCE_DIRECTORY, L"Source directory", L"Quellverzeichnis"},
    {IDS_TARGET_DIRECTORY, L"Target directory", L"Zielverzeichnis"},
    {IDS_ERROR_MOVING, L"Error moving the file", L"Fehler beim Verschieben der Datei"},
    {IDS_ERROR_COPYING, L"Error copying file", L"Fehler beim Kopieren der Datei"},
    {IDS_TO, L"to", L"nach"},
    {IDS_GENERATE_ERROR, L"<Error generating !!>", L"<Fehler beim Generieren !!>"},
    {IDS_COUNTER_TOO_SMALL, L"The name counter %s allows %s; %s found.", L"Der Namenszähler %s erlaubt %s; %s gefunden."},
    {IDS_COUNTER_GOES_ON_AFTER, L"The series goes on after the number of %s.", L"Die Reihe wird nach der Nummer von %s fortgesetzt."},
    {IDS_FILE_COUNT, L"%s files", L"%s Dateien"},
    {IDS_FILE_COUNT_ONE, L"%s file", L"%s Datei"},
    {IDS_COLUMN_OLD_NAME, L"Old name", L"Alter Name"},
    {IDS_COLUMN_NEW_NAME, L"New name", L"Neuer Name"},
    {IDS_COLUMN_STATE, L"State", L"Status"},
    {IDS_STATE_DONE, L"done", L"erledigt"},
    {IDS_COLUMN_DATE, L"Date", L"Datum"},
    {IDS_FILE_DATE, L"(file date)", L"(Dateidatum)"},
    {IDS_READING_DATES, L"Reading dates … %s of %s", L"Aufnahmedaten werden gelesen … %s von %s"},
    {IDS_RUN_CANCEL, L"&Cancel", L"&Abbrechen"},
    {IDS_RUN_COUNT, L"%s of %s", L"%s von %s"},
    {IDS_RUN_MOVING, L"Moving %s", L"Verschiebe %s"},
    {IDS_RUN_COPYING, L"Copying %s", L"Kopiere %s"},
    {IDS_RUN_STOPPED_MOVING, L"The run was cancelled: %s of %s files were moved.",
     L"Der Lauf wurde abgebrochen: %s von %s Dateien wurden verschoben."},
    {IDS_RUN_STOPPED_COPYING, L"The run was cancelled: %s of %s files were copied.",
     L"Der Lauf wurde abgebrochen: %s von %s Dateien wurden kopiert."},
    {IDS_RUN_STOPPED_MOVING_ONE, L"The run was cancelled: %s of %s files was moved.",
     L"Der Lauf wurde abgebrochen: %s von %s Dateien wurde verschoben."},
    {IDS_RUN_STOPPED_COPYING_ONE, L"The run was cancelled: %s of %s files was copied.",
     L"Der Lauf wurde abgebrochen: %s von %s Dateien wurde kopiert."},
    {IDS_CONFLICTS, L"%s of the planned names cannot be given; nothing was renamed.\nThe first: %s",
     L"%s der geplanten Namen können nicht vergeben werden; nichts wurde umbenannt.\nDer erste: %s"},
    {IDS_CONFLICTS_ONE, L"%s of the planned names cannot be given; nothing was renamed.\nIt is: %s",
     L"%s der geplanten Namen kann nicht vergeben werden; nichts wurde umbenannt.\nEs ist: %s"},
    {IDS_CONFLICT_INVALID, L"not a name a file can have",
     L"kein Name, den eine Datei haben kann"},
    {IDS_CONFLICT_RESERVED, L"a name the system reserves for a device",
     L"ein Name, den das System für ein Gerät reserviert"},
    {IDS_CONFLICT_PATH, L"the path is too long",
     L"der Pfad ist zu lang"},
    {IDS_CONFLICT_DUPLICATE, L"another file gets the same name",
     L"eine andere Datei bekommt denselben Namen"},
    {IDS_CONFLICT_EXISTS, L"a file of this name is already there",
     L"eine Datei dieses Namens ist schon da"},
    {IDS_CONFLICT_MISSING, L"the file is gone",
     L"die Datei ist nicht mehr da"},
    {IDS_JOURNAL_FAILED, L"The run was not started: its journal could not be written in\n%s\nNothing was renamed.",
     L"Der Lauf wurde nicht begonnen: Sein Protokoll konnte nicht geschrieben werden in\n%s\nNichts wurde umbenannt."},
    {IDS_UNDO_HINT, L"\"Undo last run\" in the File menu restores the files renamed so far.",
     L"„Letzte Umbenennung rückgängig machen“ im Menü Datei stellt die bisher umbenannten Dateien wieder her."},
    {IDS_UNDO_DONE, L"%s files were restored.",
     L"%s Dateien wurden wiederhergestellt."},
    {IDS_UNDO_LEFT, L"These files were left alone, since they are gone or changed:",
     L"Diese Dateien blieben unberührt, da sie fehlen oder geändert wurden:"},
    {IDS_RECOVER_QUESTION, L"The run of %s (%s to %s) was cut short after %s of %s files.\nUndo it now?\n\nNo leaves the files as they are; \"Undo last run\" stays in the File menu.",
     L"Der Lauf vom %s (%s nach %s) wurde nach %s von %s Dateien abgebrochen.\nJetzt rückgängig machen?\n\nNein lässt die Dateien, wie sie sind; „Letzte Umbenennung rückgängig machen“ bleibt im Menü Datei."},
    {IDS_JOURNAL_DAMAGED, L"The journal of the last run is damaged and was set aside:\n%s",
     L"Das Protokoll des letzten Laufs ist beschädigt und wurde beiseitegelegt:\n%s"},
    {IDS_CHECKING, L"Checking the names in both folders...", L"Die Namen in beiden Verzeichnissen werden geprüft..."},
    {IDS_CONFLICT_CHANGED, L"no longer as the run left it",
     L"nicht mehr so, wie der Lauf sie hinterließ"},
    {IDS_ERROR_REMOVING, L"Error removing the copy",
     L"Fehler beim Entfernen der Kopie"},
    {IDS_UNDO_DONE_ONE, L"1 file was restored.",
     L"1 Datei wurde wiederhergestellt."},
    {IDS_UNDO_REMOVED, L"%s copies were removed.",
     L"%s Kopien wurden entfernt."},
    {IDS_UNDO_REMOVED_ONE, L"1 copy was removed.",
     L"1 Kopie wurde entfernt."},
    {IDS_UNDO_MORE, L"... and %s more.",
     L"... und %s weitere."},
    {IDS_UNDO_RESTORING, L"Restoring %s",
     L"Stelle %s wieder her"},
    {IDS_UNDO_REMOVING, L"Removing %s",
     L"Entferne %s"},
    {IDS_UNDO_STOPPED, L"The undo was cancelled: %s of %s files were restored.",
     L"Das Rückgängigmachen wurde abgebrochen: %s von %s Dateien wurden wiederhergestellt."},
    {IDS_UNDO_STOPPED_REMOVING, L"The undo was cancelled: %s of %s copies were removed.",
     L"Das Rückgängigmachen wurde abgebrochen: %s von %s Kopien wurden entfernt."},
    {IDS_UNDO_GOES_ON, L"\"Undo last run\" in the File menu, or the Run history, goes on with the undo of the run of %s (%s to %s).",
     L"„Letzte Umbenennung rückgängig machen“ im Menü Datei oder der Verlauf setzt das Rückgängigmachen des Laufs vom %s (%s nach %s) fort."},
    {IDS_RECOVER_UNDO_QUESTION, L"The undo of the run of %s (%s to %s) was cut short after %s of %s files.\nFinish it now?\n\nNo leaves the files as they are; \"Undo last run\" stays in the File menu.",
     L"Das Rückgängigmachen des Laufs vom %s (%s nach %s) wurde nach %s von %s Dateien abgebrochen.\nJetzt zu Ende führen?\n\nNein lässt die Dateien, wie sie sind; „Letzte Umbenennung rückgängig machen“ bleibt im Menü Datei."},
    {IDS_PENDING_QUESTION, L"The run of %s (%s to %s) was cut short after %s of %s files and not undone. Undo it now?",
     L"Der Lauf vom %s (%s nach %s) wurde nach %s von %s Dateien abgebrochen und nicht rückgängig gemacht. Jetzt rückgängig machen?"},
    {IDS_PENDING_UNDO_QUESTION, L"The undo of the run of %s (%s to %s) was cut short after %s of %s files. Finish it now?",
     L"Das Rückgängigmachen des Laufs vom %s (%s nach %s) wurde nach %s von %s Dateien abgebrochen. Jetzt zu Ende führen?"},
    {IDS_FOLDER_READONLY, L"The files in %s\ncannot be changed!",
     L"Die Dateien in %s\nkönnen nicht geändert werden!"},
    {IDS_CONFLICT_FOLDER, L"a folder has taken the file's name", L"ein Verzeichnis hat den Namen der Datei angenommen"},
    {IDS_JOURNAL_STOPPED,
     L"The run was stopped: its journal could not be written in\n%s\n%s of %s files were renamed; \"Undo last run\" in the File menu restores them.",
     L"Der Lauf wurde angehalten: Sein Protokoll konnte nicht geschrieben werden in\n%s\n%s von %s Dateien wurden umbenannt; „Letzte Umbenennung rückgängig machen“ im Menü Datei stellt sie wieder her."},
    {IDS_RUN_CLOSE_QUESTION, L"A run is in progress. Stop it after the current file and close?",
     L"Eine Umbenennung läuft. Nach der aktuellen Datei anhalten und schließen?"},
    {IDS_UNDO_ASK_MOVED, L"Undo the run of %s: %s files moved from %s to %s?",
     L"Den Lauf vom %s rückgängig machen: %s Dateien von %s nach %s verschoben?"},
    {IDS_UNDO_ASK_MOVED_ONE, L"Undo the run of %s: %s file moved from %s to %s?",
     L"Den Lauf vom %s rückgängig machen: %s Datei von %s nach %s verschoben?"},
    {IDS_UNDO_ASK_COPIED, L"Undo the run of %s: %s files copied from %s to %s?",
     L"Den Lauf vom %s rückgängig machen: %s Dateien von %s nach %s kopiert?"},
    {IDS_UNDO_ASK_COPIED_ONE, L"Undo the run of %s: %s file copied from %s to %s?",
     L"Den Lauf vom %s rückgängig machen: %s Datei von %s nach %s kopiert?"},
    {IDS_UNDO_ASK_LEAVES, L"It leaves %s of them alone:",
     L"Davon bleiben unberührt: %s"},
    {IDS_UNDO_ASK_GONE, L"- %s gone since",
     L"- %s, seither verschwunden"},
    {IDS_UNDO_ASK_CHANGED, L"- %s no longer as the run left them",
     L"- %s, nicht mehr so, wie der Lauf sie hinterließ"},
    {IDS_UNDO_ASK_TAKEN, L"- %s whose old name is taken by another file",
     L"- %s, deren alter Name von einer anderen Datei belegt ist"},
    {IDS_UNDO_ASK_BACK, L"An earlier undo restored %s of them already.",
     L"Ein früheres Rückgängigmachen hat davon schon %s wiederhergestellt."},
    {IDS_HISTORY_COLUMN_WHEN, L"Ended",
     L"Beendet"},
    {IDS_HISTORY_COLUMN_WHAT, L"Run",
     L"Lauf"},
    {IDS_HISTORY_COLUMN_FILES, L"Files",
     L"Dateien"},
    {IDS_HISTORY_COLUMN_SOURCE, L"Source folder",
     L"Quellverzeichnis"},
    {IDS_HISTORY_COLUMN_TARGET, L"Target folder",
     L"Zielverzeichnis"},
    {IDS_HISTORY_MOVED, L"moved",
     L"verschoben"},
    {IDS_HISTORY_COPIED, L"copied",
     L"kopiert"},
    {IDS_HISTORY_UNDO, L"undo",
     L"Rückgängig"},
    {IDS_HISTORY_DAMAGED, L"damaged record",
     L"beschädigter Eintrag"},
    {IDS_HISTORY_FILES, L"%s of %s",
     L"%s von %s"},
    {IDS_HISTORY_COMPLETED, L"completed",
     L"abgeschlossen"},
    {IDS_HISTORY_STOPPED, L"stopped",
     L"abgebrochen"},
    {IDS_HISTORY_CUT_SHORT, L"cut short",
     L"unterbrochen"},
    {IDS_HISTORY_UNDONE, L"undone",
     L"rückgängig gemacht"},
    {IDS_HISTORY_PARTLY_UNDONE, L"partly undone",
     L"teilweise rückgängig gemacht"},
    {IDS_HISTORY_LATER_RUN, L"This run cannot be undone yet: a later run renamed its files again.\n\n%s: %s to %s\n\nUndo that run first.",
     L"Dieser Lauf kann noch nicht rückgängig gemacht werden: ein späterer Lauf hat seine Dateien wieder umbenannt.\n\n%s: %s nach %s\n\nMachen Sie zuerst diesen Lauf rückgängig."},
    {IDS_HISTORY_RECORD_DAMAGED, L"This record is damaged and is never acted on:\n%s",
     L"Dieser Eintrag ist beschädigt und wird nie ausgeführt:\n%s"},
    {IDS_LOG_OLD_PATH, L"Old path",
     L"Alter Pfad"},
    {IDS_LOG_NEW_PATH, L"New path",
     L"Neuer Pfad"},
    {IDS_LOG_TIME, L"Time",
     L"Zeit"},
    {IDS_LOG_NOT_DONE, L"not done",
     L"nicht erledigt"},
    {IDS_LOG_FILTER, L"Tab-separated text (*.tsv)|*.tsv|All files (*.*)|*.*|",
     L"Tabulatorgetrennter Text (*.tsv)|*.tsv|Alle Dateien (*.*)|*.*|"},
    {IDS_LOG_FAILED, L"The log could not be written to %s:\n%s",
     L"Das Protokoll konnte nicht nach %s geschrieben werden:\n%s"},
    {IDS_UNDO_PAST_DAMAGED, L"The newest record (%s) is damaged and is never acted on:\n%s\n\nUndo the run before it, of %s (%s to %s)?",
     L"Der neueste Eintrag (%s) ist beschädigt und wird nie ausgeführt:\n%s\n\nDen Lauf davor, vom %s (%s nach %s), rückgängig machen?"},
    {IDS_FOLDER_GONE, L"The folder %s\nis no longer there.",
     L"Den Ordner %s\ngibt es nicht mehr."},
    {IDS_HISTORY_REMOVE_QUESTION, L"Remove the record of %s (%s to %s) from the history?\n\nThe files stay as they are; the record cannot be undone any more.",
     L"Den Eintrag vom %s (%s nach %s) aus dem Verlauf entfernen?\n\nDie Dateien bleiben, wie sie sind; der Eintrag kann nicht mehr rückgängig gemacht werden."},
    {IDS_HISTORY_REMOVE_GROUP, L"Remove the run of %s (%s to %s) from the history, with the %s records that go with it (its undos, the runs that finished it)?\n\nThe files stay as they are; the run cannot be undone any more.",
     L"Den Lauf vom %s (%s nach %s) aus dem Verlauf entfernen, mit den %s Einträgen, die zu ihm gehören (sein Rückgängigmachen, die Läufe, die ihn beendet haben)?\n\nDie Dateien bleiben, wie sie sind; der Lauf kann nicht mehr rückgängig gemacht werden."},
    {IDS_HISTORY_REMOVE_FAILED, L"The record could not be removed:\n%s\n%s",
     L"Der Eintrag konnte nicht entfernt werden:\n%s\n%s"},
    {IDS_HISTORY_RECORD_GONE, L"This record is no longer there:\n%s",
     L"Diesen Eintrag gibt es nicht mehr:\n%s"},
    {IDS_HISTORY_NOT_SETTLED, L"This run was cut short or is partly undone and stays in the history: undo it or finish it first.",
     L"Dieser Lauf wurde abgebrochen oder ist teilweise rückgängig gemacht und bleibt im Verlauf: machen Sie ihn zuerst rückgängig oder beenden Sie ihn."},
    {IDS_HISTORY_NOTHING_TO_FINISH, L"Nothing is left to finish of the run of %s (%s to %s).",
     L"Vom Lauf vom %s (%s nach %s) ist nichts mehr zu beenden."},
    {IDS_HISTORY_REMOVE_DAMAGED, L"Remove the damaged record %s from the history?",
     L"Den beschädigten Eintrag %s aus dem Verlauf entfernen?"},
    {IDS_READING_FOLDER_ONE, L"Reading the folder...\n%s file",
     L"Der Ordner wird gelesen...\n%s Datei"},
    {IDS_READING_FOLDER, L"Reading the folder...\n%s files",
     L"Der Ordner wird gelesen...\n%s Dateien"},
    {IDS_SETUP_FILTER, L"Tallix setups (*.tallix)|*.tallix|All files (*.*)|*.*|",
     L"Tallix-Vorlagen (*.tallix)|*.tallix|Alle Dateien (*.*)|*.*|"},
    {IDS_SETUP_NOT_A_SETUP, L"%s is not a Tallix setup.",
     L"%s ist keine Tallix-Vorlage."},
    {IDS_SETUP_BAD_LINE, L"%s is not a Tallix setup: line %s cannot be read.",
     L"%s ist keine Tallix-Vorlage: Zeile %s ist nicht lesbar."},
    {IDS_SETUP_UNREADABLE, L"The setup %s cannot be read:\n%s",
     L"Die Vorlage %s kann nicht gelesen werden:\n%s"},
    {IDS_SETUP_UNKNOWN, L"The setup was opened. These settings are not known to this version and were ignored:\n%s",
     L"Die Vorlage wurde geöffnet. Diese Einstellungen kennt diese Version nicht; sie wurden übergangen:\n%s"},
    {IDS_SETUP_WRITE_FAILED, L"The setup could not be written to %s:\n%s",
     L"Die Vorlage konnte nicht nach %s geschrieben werden:\n%s"},
    {IDS_SETUP_NOT_WRITABLE, L"A value holds a line break and cannot be saved in a setup.",
     L"Ein Wert enthält einen Zeilenumbruch und kann nicht in einer Vorlage gespeichert werden."},
    {IDS_RUN_BUSY, L"Another run or undo is in progress. Try again once it has ended.",
     L"Eine andere Umbenennung oder ein Rückgängigmachen läuft gerade. Bitte versuchen Sie es, wenn es beendet ist."},
    {IDS_TLX_USAGE, L"Usage: tlx plan|run|undo [RUN-ID]|history|log RUN-ID [options]   (tlx --help)",
     L"Aufruf: tlx plan|run|undo [RUN-ID]|history|log RUN-ID [Optionen]   (tlx --help)"},
    {IDS_TLX_HELP, L"tlx plan    [options]   the plan as tab-separated lines: old path, new path, state\ntlx run     [options]   checks the whole plan, then runs it\ntlx undo    [RUN-ID]    undoes the last run, or the run named, checked first\ntlx history             the runs kept, newest first\ntlx log     RUN-ID      a run's log\ntlx --help | --version\n\nOptions, over the stored settings or over those of --setup FILE:\n%s\n  --keep-cut-short   runs even though the last run was cut short and is not undone\n\nExit codes: 0 done, 1 a bad argument or setup, 2 the plan was refused (nothing touched),\n3 stopped or failed part way (tlx undo takes it back), 4 another run or undo in progress.",
     L"tlx plan    [Optionen]  der Plan als tabulatorgetrennte Zeilen: alter Pfad, neuer Pfad, Zustand\ntlx run     [Optionen]  prüft den ganzen Plan und führt ihn dann aus\ntlx undo    [RUN-ID]    macht die letzte oder die genannte Umbenennung rückgängig, nach einer Prüfung\ntlx history             die aufbewahrten Umbenennungen, die neueste zuerst\ntlx log     RUN-ID      das Protokoll einer Umbenennung\ntlx --help | --version\n\nOptionen, über den gespeicherten Einstellungen oder denen von --setup DATEI:\n%s\n  --keep-cut-short   benennt um, obwohl die letzte Umbenennung abgebrochen und nicht rückgängig gemacht wurde\n\nRückgabewerte: 0 erledigt, 1 ein falsches Argument oder eine falsche Vorlage, 2 der Plan wurde abgelehnt (nichts angetastet),\n3 unterwegs angehalten oder gescheitert (tlx undo nimmt es zurück), 4 eine andere Umbenennung oder ein Rückgängigmachen läuft."},
    {IDS_TLX_UNKNOWN_OPTION, L"Unknown option: %s",
     L"Unbekannte Option: %s"},
    {IDS_TLX_MISSING_VALUE, L"The option %s needs a value.",
     L"Die Option %s braucht einen Wert."},
    {IDS_TLX_BAD_VALUE, L"Not a valid value for %s: %s",
     L"Kein gültiger Wert für %s: %s"},
    {IDS_TLX_UNKNOWN_COMMAND, L"Unknown command: %s",
     L"Unbekannter Befehl: %s"},
    {IDS_TLX_NO_FOLDER, L"The folder %s does not exist.",
     L"Den Ordner %s gibt es nicht."},
    {IDS_TLX_NO_FILES, L"No file matches the file type and the filter: there is nothing to rename.",
     L"Keine Datei passt zu Dateityp und Filter: es gibt nichts umzubenennen."},
    {IDS_TLX_CUT_SHORT, L"The last run was cut short and is not undone. \"tlx undo\" undoes it first; --keep-cut-short runs all the same.",
     L"Die letzte Umbenennung wurde abgebrochen und nicht rückgängig gemacht. „tlx undo“ macht sie zuerst rückgängig; --keep-cut-short benennt trotzdem um."},
    {IDS_TLX_UNDO_HINT, L"\"tlx undo\" takes back the files renamed so far.",
     L"„tlx undo“ nimmt die bisher umbenannten Dateien zurück."},
    {IDS_TLX_NO_RUN, L"There is no run to undo.",
     L"Es gibt keine Umbenennung, die rückgängig zu machen wäre."},
    {IDS_TLX_NO_RECORD, L"The history holds no run %s.",
     L"Der Verlauf enthält keine Umbenennung %s."},
    {IDS_TLX_IS_UNDO, L"Run %s is an undo; an undo is never undone.",
     L"%s ist ein Rückgängigmachen; das wird nie rückgängig gemacht."},
    {IDS_TLX_ALREADY_UNDONE, L"Run %s is undone already.",
     L"Die Umbenennung %s ist schon rückgängig gemacht."},
    {IDS_TLX_NOTHING_TO_UNDO, L"Run %s renamed no file.",
     L"Die Umbenennung %s hat keine Datei umbenannt."},
    {IDS_TLX_EXTRA_ARGUMENT, L"Unexpected argument: %s",
     L"Unerwartetes Argument: %s"},
    {IDS_SHELL_FOLDER_VERB, L"Number with Tallix",
     L"Mit Tallix nummerieren"},
    {IDS_SHELL_SETUP_TYPE, L"Tallix setup",
     L"Tallix-Vorlage"},
    {IDS_CONFLICT_DATE_FIELD, L"unknown date field %s",
     L"unbekanntes Datumsfeld %s"},
};

// Comes first in the order of definition, so a load that fails is normally reported here, with the
// system's error code, before the tests that depend on it.
TEST(Resources, TallixLoadsAsDataFile) { ASSERT_NE(TallixModule(), nullptr) << GetLastError(); }

// Every IDS_ id of resource.h, so a new id without its texts fails here.
TEST(Resources, EveryStringIdHasTextsInBothLanguages) {
    // The resource functions take a null module to mean the running executable. Without this check
    // a failed load would send them to the test program's own resources, and the failures would
    // say nothing about Tallix.
    ASSERT_NE(TallixModule(), nullptr);
    for (UINT id : kStringIds) {
        SCOPED_TRACE(id);
        for (const Language& language : kLanguages) {
            SCOPED_TRACE(language.name);
            EXPECT_TRUE(StringIn(id, language.id).has_value());
        }
        // The table check is done once per id, outside the language loop, because a row holds both
        // languages.
        bool listed = false;
        for (const StringCase& row : kStrings) listed = listed || row.id == id;
        EXPECT_TRUE(listed) << "no expected texts for this id below";
    }
}

TEST(Resources, StringTextsAreExact) {
    ASSERT_NE(TallixModule(), nullptr);
    for (const StringCase& row : kStrings) {
        SCOPED_TRACE(row.id);
        // value_or puts a readable mark in place of a missing entry, so the comparison fails with
        // both texts shown and doesn't stop the loop at the first gap.
        EXPECT_EQ(StringIn(row.id, kEnglish).value_or(L"<missing>"), row.english);
        EXPECT_EQ(StringIn(row.id, kGerman).value_or(L"<missing>"), row.german);
    }
}

// The program fills %s places only (FilledText): any other '%' in a text
// would show as it stands.
TEST(Resources, EveryPlaceToFillIsAPercentS) {
    ASSERT_NE(TallixModule(), nullptr);
    for (UINT id : kStringIds) {
        SCOPED_TRACE(id);
        for (const Language& language : kLanguages) {
            SCOPED_TRACE(language.name);
            // A missing text counts as empty here and passes; reporting it is left to
            // EveryStringIdHasTextsInBothLanguages.
            const std::wstring text = StringIn(id, language.id).value_or(L"");
            // Moves on by one character after each find, so "%%" is caught at its first sign. At
            // the very end of a text, substr returns the lone "%", which doesn't match either.
            for (std::size_t at = text.find(L'%'); at != std::wstring::npos; at = text.find(L'%', at + 1))
                EXPECT_EQ(text.substr(at, 2), L"%s") << testing::PrintToString(text);
        }
    }
}

// The two forms of a counting text take the same values in the same order.
TEST(Resources, BothFormsOfACountingTextHaveTheSamePlaces) {
    ASSERT_NE(TallixModule(), nullptr);
    // Two ids that name the same message for one file and for several.
    struct Forms {
        UINT singular;
        UINT plural;
    };
    // A new message with two forms has to be added here by hand; nothing derives the pairs from
    // resource.h.
    const Forms counting[] = {
        {IDS_FILE_COUNT_ONE, IDS_FILE_COUNT},
        {IDS_RUN_STOPPED_MOVING_ONE, IDS_RUN_STOPPED_MOVING},
        {IDS_RUN_STOPPED_COPYING_ONE, IDS_RUN_STOPPED_COPYING},
        {IDS_CONFLICTS_ONE, IDS_CONFLICTS},
    };
    // Counts "%s" and continues two characters behind each find. "%s of %s files were moved."
    // gives 2.
    const auto places = [](const std::wstring& text) {
        std::size_t n = 0;
        for (std::size_t at = text.find(L"%s"); at != std::wstring::npos; at = text.find(L"%s", at + 2)) ++n;
        return n;
    };
    for (const Forms& forms : counting) {
        SCOPED_TRACE(forms.plural);
        for (const Language& language : kLanguages) {
            SCOPED_TRACE(language.name);
            const std::wstring singular = StringIn(forms.singular, language.id).value_or(L"");
            const std::wstring plural = StringIn(forms.plural, language.id).value_or(L"");
            // This also catches a missing text: without it, two empty strings would have 0 places
            // each and agree with each other.
            EXPECT_GT(places(plural), 0u);
            EXPECT_EQ(places(singular), places(plural));
            // Two equal forms would mean that one was copied and its wording not adapted.
            EXPECT_NE(singular, plural);
        }
    }
}

// No neutral or third-language block that LoadStringW could prefer.
TEST(Resources, StringBlocksExistOnlyInTheTwoLanguages) {
    ASSERT_NE(TallixModule(), nullptr);
    for (UINT id : kStringIds) {
        SCOPED_TRACE(id);
        // Comparing the whole set finds a missing language as well as an extra one. The id asked
        // for is the number of the block, so ids of the same block repeat the check. The
        // parentheses keep the macro from splitting the braces at their comma.
        EXPECT_EQ(Languages(RT_STRING, id / 16 + 1), (std::set<LANGID>{kGerman, kEnglish}));
    }
}

// --- Main dialog 101 and its menu ---

TEST(Resources, MainDialogFrame) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        // The result is asserted right after this, since the checks below dereference it; a
        // language without the dialog ends the test there.
        auto dialog = Dialog(IDD_MAIN, language.id);
        ASSERT_TRUE(dialog);
        // Compared as a whole and not bit by bit, so a style that was added fails just like one
        // that was lost.
        EXPECT_EQ(dialog->style, 0x90CA00CCu);
        EXPECT_EQ(dialog->cx, 287);
        EXPECT_EQ(dialog->cy, 293);
        // The template itself names the menu, so the platform attaches it when it creates the
        // dialog. MainMenuInBothLanguages checks the content under the same id.
        EXPECT_EQ(dialog->menu, IDM_MAIN);
        EXPECT_EQ(dialog->caption, L"MYDIALOG");
        EXPECT_EQ(dialog->face, L"MS Shell Dlg");
        EXPECT_EQ(dialog->pointSize, 8);
        EXPECT_EQ(dialog->weight, 400);
        // 25 controls with an id, the ones listed in MainDialogControlStyles, and the 14 labels
        // without one that MainDialogTexts lists. A control added to the dialog changes this
        // number and one of those lists.
        EXPECT_EQ(dialog->items.size(), 39u);
    }
}

// Later tests rely on this one: control styles, tab order and positions are read from the English
// template alone, and they hold for the German one because the two layouts are equal.
TEST(Resources, MainDialogLayoutIsTheSameInBothLanguages) {
    auto english = Dialog(IDD_MAIN, kEnglish);
    auto german = Dialog(IDD_MAIN, kGerman);
    ASSERT_TRUE(english && german);
    EXPECT_EQ(Layout(*english), Layout(*german));
}

// The styles the dialog's behaviour rests on.
TEST(Resources, MainDialogControlStyles) {
    // What is expected of one control. type is compared exactly under typeMask, while required and
    // forbidden are single bits. Styles named by neither are left open. A mask of 0 with a type of
    // 0 skips the check of the kind.
    struct Case {
        int id;
        const wchar_t* className;
        DWORD typeMask;  // the low style bits that select the kind of control
        DWORD type;
        DWORD required;
        DWORD forbidden;
    };
    constexpr DWORD kEdit = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
    // The kinds of a button are numbers in the low four bits and not separate flags.
    // BS_AUTOCHECKBOX is 3 and contains the bit of BS_DEFPUSHBUTTON, 1, so testing that bit alone
    // would take a check box for a default button.
    constexpr DWORD kButtonType = 0x0F;
    constexpr DWORD kStaticType = SS_TYPEMASK;
    // The counter fields require ES_NUMBER and the text fields forbid it, since letters have to be
    // accepted there. The browse buttons forbid BS_ICON because they show "..." as text; the two
    // arrow buttons between the paths require it.
    const Case cases[] = {
        {IDC_SOURCE_PATH, L"EDIT", 0, 0, kEdit, ES_NUMBER},
        {IDC_TARGET_PATH, L"EDIT", 0, 0, kEdit, ES_NUMBER},
        {IDC_FILTER, L"EDIT", 0, 0, kEdit, ES_NUMBER},
        {IDC_BEGIN_TEXT, L"EDIT", 0, 0, kEdit, ES_NUMBER},
        {IDC_END_TEXT, L"EDIT", 0, 0, kEdit, ES_NUMBER},
        {IDC_COUNTER_START, L"EDIT", 0, 0, kEdit | ES_NUMBER | ES_RIGHT, 0},
        {IDC_COUNTER_STEP, L"EDIT", 0, 0, kEdit | ES_NUMBER | ES_RIGHT, 0},
        {IDC_BROWSE_SOURCE, L"BUTTON", kButtonType, BS_PUSHBUTTON, WS_TABSTOP, BS_ICON},
        {IDC_BROWSE_TARGET, L"BUTTON", kButtonType, BS_PUSHBUTTON, WS_TABSTOP, BS_ICON},
        {IDC_SOURCE_TO_TARGET, L"BUTTON", kButtonType, BS_PUSHBUTTON, BS_ICON | WS_TABSTOP, 0},
        {IDC_TARGET_TO_SOURCE, L"BUTTON", kButtonType, BS_PUSHBUTTON, BS_ICON | WS_TABSTOP, 0},
        {IDC_FILE_TYPE, L"COMBOBOX", 0x3, CBS_DROPDOWNLIST, WS_VSCROLL | WS_TABSTOP, 0},
        {IDC_COUNTER_PATTERN, L"COMBOBOX", 0x3, CBS_DROPDOWNLIST, WS_VSCROLL | WS_TABSTOP, 0},
        {IDC_COPY_FILES, L"BUTTON", kButtonType, BS_AUTOCHECKBOX, WS_TABSTOP, 0},
        {IDC_CONTINUE_NUMBERING, L"BUTTON", kButtonType, BS_AUTOCHECKBOX, WS_TABSTOP | BS_MULTILINE, 0},
        {IDC_COUNT_PER_NAME, L"BUTTON", kButtonType, BS_AUTOCHECKBOX, WS_TABSTOP, 0},
        {IDC_TARGET_COUNT, L"STATIC", kStaticType, SS_LEFT, 0, 0},
        {IDC_FOUND_COUNT, L"STATIC", kStaticType, SS_LEFT, 0, 0},
        {IDC_PREVIEW, L"STATIC", kStaticType, SS_LEFTNOWORDWRAP, 0, 0},
        // One group of automatic radio buttons with one tab stop, at its
        // first button; the start button opens the next group.
        {IDC_SORT_ALPHA, L"BUTTON", kButtonType, BS_AUTORADIOBUTTON, WS_GROUP | WS_TABSTOP, 0},
        {IDC_SORT_NUMERIC, L"BUTTON", kButtonType, BS_AUTORADIOBUTTON, 0, WS_TABSTOP | WS_GROUP},
        {IDC_SORT_DATE, L"BUTTON", kButtonType, BS_AUTORADIOBUTTON, 0, WS_TABSTOP | WS_GROUP},
        {IDC_SORT_TAKEN, L"BUTTON", kButtonType, BS_AUTORADIOBUTTON, BS_MULTILINE, WS_TABSTOP | WS_GROUP},
        {IDOK, L"BUTTON", kButtonType, BS_DEFPUSHBUTTON, WS_TABSTOP | WS_GROUP, 0},
        {IDCANCEL, L"BUTTON", kButtonType, BS_PUSHBUTTON, WS_TABSTOP, 0},
    };
    auto dialog = Dialog(IDD_MAIN, kEnglish);
    ASSERT_TRUE(dialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const DialogItem* item = dialog->Item(c.id);
        // Asserted because the pointer is used below; a missing control ends the whole test here.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->className, c.className);
        EXPECT_EQ(item->style & c.typeMask, c.type);
        // Masking and comparing with the mask itself demands all of the bits; a plain test for
        // non-zero would be content with one of them.
        EXPECT_EQ(item->style & c.required, c.required);
        EXPECT_EQ(item->style & c.forbidden, 0u);
        // A control without WS_CHILD or WS_VISIBLE would be in the template and still not appear
        // in the dialog. DWORD{} gives both sides of the comparison the same unsigned type.
        EXPECT_EQ(item->style & (WS_CHILD | WS_VISIBLE), DWORD{WS_CHILD | WS_VISIBLE});
    }
}

// The focus starts in the source path, and each "..." button follows its
// path field, so Tab goes from a field to its button.
TEST(Resources, MainDialogTabOrder) {
    auto dialog = Dialog(IDD_MAIN, kEnglish);
    ASSERT_TRUE(dialog);
    // Of the four sort buttons only the first is listed: Tab reaches the group once, and the arrow
    // keys move within it.
    const std::vector<int> expected = {IDC_SOURCE_PATH,     IDC_BROWSE_SOURCE, IDC_SOURCE_TO_TARGET, IDC_TARGET_TO_SOURCE,
                                       IDC_TARGET_PATH,     IDC_BROWSE_TARGET, IDC_FILE_TYPE,        IDC_FILTER,
                                       IDC_COPY_FILES,      IDC_BEGIN_TEXT,    IDC_END_TEXT,         IDC_COUNTER_PATTERN,
                                       IDC_COUNTER_START,   IDC_COUNTER_STEP,  IDC_CONTINUE_NUMBERING, IDC_COUNT_PER_NAME,
                                       IDC_SORT_ALPHA,      IDOK,              IDCANCEL};
    EXPECT_EQ(dialog->TabStops(), expected);
}

TEST(Resources, MainDialogPlacesThePathFieldsAndTheirButtons) {
    // Left, top, width and height in dialog units, in the order in which the template stores them.
    struct Case {
        int id;
        short x, y, cx, cy;
    };
    // The numbers fit together: the source field ends at 16 + 261 = 277, as does its button at 265
    // + 12, and the button's lower edge, 10 + 13 = 23, is the field's upper edge. The target pair
    // meets in the same way at 37 + 14 = 51. Moving one of a pair means moving the other.
    const Case cases[] = {
        {IDC_SOURCE_PATH, 16, 23, 261, 12}, {IDC_BROWSE_SOURCE, 265, 10, 12, 13},   {IDC_TARGET_PATH, 16, 51, 261, 12},
        {IDC_BROWSE_TARGET, 265, 37, 12, 14}, {IDC_SOURCE_TO_TARGET, 144, 37, 15, 13}, {IDC_TARGET_TO_SOURCE, 163, 37, 15, 13},
        {IDC_CONTINUE_NUMBERING, 16, 186, 171, 18}, {IDC_COUNT_PER_NAME, 16, 205, 171, 10}, {IDC_PREVIEW, 72, 218, 115, 47},
        {IDOK, 73, 273, 57, 14}, {IDCANCEL, 199, 273, 50, 14},
    };
    auto dialog = Dialog(IDD_MAIN, kEnglish);
    ASSERT_TRUE(dialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const DialogItem* item = dialog->Item(c.id);
        ASSERT_NE(item, nullptr);
        // The four values are compared as one vector, so a failure prints the whole rectangle and
        // not a single number. The parentheses shield the commas from the macro.
        EXPECT_EQ((std::vector<short>{item->x, item->y, item->cx, item->cy}), (std::vector<short>{c.x, c.y, c.cx, c.cy}));
    }
}

TEST(Resources, MainDialogTexts) {
    struct Case {
        int id;
        const wchar_t* english;
        const wchar_t* german;
    };
    // An & marks the letter used with Alt and is part of the text. Some rows are the same in both
    // languages; they are still checked in both templates.
    const Case cases[] = {
        {IDC_COPY_FILES, L"Copy files (do not move)", L"Dateien kopieren (nicht verschieben)"},
        {IDC_CONTINUE_NUMBERING, L"Continue after the last number in the target", L"Nach der letzten Nummer im Ziel weiterzählen"},
        {IDC_COUNT_PER_NAME, L"Count each name on its own", L"Jeden Namen für sich zählen"},
        {IDC_SORT_ALPHA, L"Alfa-numeric", L"Alfa-Numerisch"},
        {IDC_SORT_NUMERIC, L"Numeric", L"Numerisch"},
        {IDC_SORT_DATE, L"By date", L"nach Datum"},
        {IDC_SORT_TAKEN, L"By date taken", L"nach Aufnahmedatum"},
        {IDC_BROWSE_SOURCE, L"...", L"..."},
        {IDC_BROWSE_TARGET, L"...", L"..."},
        {IDC_TARGET_COUNT, L"0", L"0"},
        {IDC_FOUND_COUNT, L"0", L"0"},
        {IDC_PREVIEW, L"Test", L"Test"},
        {IDOK, L"&Start Rename", L"&Start Rename"},
        {IDCANCEL, L"&Abort", L"&Abbrechen"},
    };
    auto english = Dialog(IDD_MAIN, kEnglish);
    auto german = Dialog(IDD_MAIN, kGerman);
    ASSERT_TRUE(english && german);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Both pointers are checked before either text is read, since the two templates are
        // searched separately.
        ASSERT_TRUE(english->Item(c.id) && german->Item(c.id));
        EXPECT_EQ(english->Item(c.id)->text, c.english);
        EXPECT_EQ(german->Item(c.id)->text, c.german);
    }
    // The labels without an id, in template order.
    const std::vector<std::wstring> englishLabels = {
        L"Selection : ",  L"Source directory:", L"Target directory:", L"Number of files in the target:", L"Data type:",
        L"Files found :", L"Filter:",           L"New naming : ",     L"Start / end:",                   L"Name counter:",
        L"Start with:",   L"Step:",             L"Preview:",          L"Sorting : "};
    // As many entries as the English list and in the same order, so equal positions are
    // translations of each other. Blanks before a colon and at the end of a text count too.
    const std::vector<std::wstring> germanLabels = {
        L"Selektion : ", L"Quell-Verzeichnis:", L"Ziel-Verzeichnis:",    L"Anzahl Dateien im Ziel-Verzeichnis:", L"Datentyp:",
        L"gefundene Dateien :", L"Filter:", L"Neue Namensvergabe : ", L"Beginn/Ende:",                      L"Namenszähler:",
        L"Beginn mit:",  L"Schritt:",            L"Vorschau:",             L"Sortierung : "};
    // Finds the labels by the id -1, to which TemplateReader brings both stored forms of "no id".
    // With no id to tell them apart, their order is all that can be compared.
    auto labels = [](const DialogTemplate& d) {
        std::vector<std::wstring> out;
        for (const DialogItem& item : d.items)
            if (item.id == -1) out.push_back(item.text);
        return out;
    };
    EXPECT_EQ(labels(*english), englishLabels);
    EXPECT_EQ(labels(*german), germanLabels);
}

// One line of a menu written out flat; depth 0 is the menu bar.
struct MenuLine {
    int depth;
    UINT id;  // 0 for a popup or a separator
    std::wstring text;
    // Lets two vectors of lines be compared with EXPECT_EQ.
    bool operator==(const MenuLine&) const = default;
};

// Writes a popup's own line first and its entries after it, one level deeper, so the list reads
// like the opened menu from top to bottom. The lines are appended to out, which lets the recursive
// calls share one list.
void Flatten(HMENU menu, int depth, std::vector<MenuLine>& out) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Cleared for each entry because a separator has no text, and an earlier one must not show
        // through. The buffer holds 63 characters and the terminator; a longer text would arrive
        // cut off.
        wchar_t text[64] = {};
        // Addressed by position, since popups and separators have no id to ask for.
        GetMenuStringW(menu, i, text, 64, MF_BYPOSITION);
        HMENU sub = GetSubMenu(menu, i);
        // GetMenuItemID returns -1 for a popup, so 0 is written in its place; a separator yields 0
        // by itself.
        out.push_back({depth, sub ? 0u : GetMenuItemID(menu, i), text});
        if (sub) Flatten(sub, depth + 1, out);
    }
}

TEST(Resources, MainMenuInBothLanguages) {
    // Texts and nesting as Flatten writes them: {1, 0, L""} is a separator inside a popup, {0, 0,
    // L"&File"} a popup on the bar.
    const std::vector<MenuLine> english = {{0, 0, L"&File"},      {1, IDM_OPEN_SETUP, L"&Open setup..."},
                                           {1, IDM_SAVE_SETUP, L"&Save setup as..."}, {1, 0, L""}, {1, IDM_UNDO, L"&Undo last run"}, {1, IDM_HISTORY, L"Run &history..."}, {1, 0, L""},
                                           {1, IDM_EXIT, L"E&xit"}, {0, 0, L"&Help"},
                                           {1, IDM_HELP, L"&View Help"}, {1, 0, L""},      {1, IDM_ABOUT, L"&About..."}};
    const std::vector<MenuLine> german = {{0, 0, L"&Datei"},        {1, IDM_OPEN_SETUP, L"Vorlage ö&ffnen..."},
                                          {1, IDM_SAVE_SETUP, L"Vorlage &speichern unter..."}, {1, 0, L""}, {1, IDM_UNDO, L"&Letzte Umbenennung rückgängig machen"},
                                          {1, IDM_HISTORY, L"&Verlauf..."}, {1, 0, L""},              {1, IDM_EXIT, L"&Beenden"}, {0, 0, L"&Hilfe"},
                                          {1, IDM_HELP, L"&Hilfethemen"}, {1, 0, L""},         {1, IDM_ABOUT, L"Inf&o..."}};
    for (const auto& [language, expected] : {std::pair{kEnglish, english}, std::pair{kGerman, german}}) {
        SCOPED_TRACE(language);
        std::string_view bytes = ResourceBytes(RT_MENU, IDM_MAIN, language);
        ASSERT_FALSE(bytes.empty());
        // Built from the bytes of exactly this language. LoadMenuW takes no language and would
        // pick one by the settings of the machine the test runs on.
        HMENU menu = LoadMenuIndirectW(bytes.data());
        ASSERT_NE(menu, nullptr);
        std::vector<MenuLine> lines;
        Flatten(menu, 0, lines);
        // A menu that belongs to no window has to be destroyed by its creator; this takes its
        // submenus along. The lines hold copies of the texts, so they can still be compared
        // afterwards.
        DestroyMenu(menu);
        EXPECT_EQ(lines, expected);
    }
}

// Kept in the file although the main dialog never loads it.
TEST(Resources, AcceleratorTableForAbout) {
    std::string_view bytes = ResourceBytes(RT_ACCELERATOR, IDA_MAIN, kNeutral);
    // An entry as it lies in the resource: four words, 8 bytes. The ACCEL structure of the API is
    // laid out differently and can't be used here. Two entries have to make exactly 16 bytes.
    struct Entry {
        WORD flags, key, command, padding;
    };
    ASSERT_EQ(bytes.size(), 2 * sizeof(Entry));
    Entry entries[2];
    // The size was asserted just before, so the copy stays within the resource.
    std::memcpy(entries, bytes.data(), sizeof entries);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].key, i == 0 ? L'?' : L'/');
        EXPECT_EQ(entries[i].command, IDM_ABOUT);
        // The bit 0x80 is masked out because the last entry carries it in addition. Flags of 0x90
        // in the second entry thus compare as 0x10, which is FALT; a table of virtual keys would
        // have bit 1 set as well and fail.
        EXPECT_EQ(entries[i].flags & ~0x80, FALT);  // ALT with a character, not a virtual key
    }
    EXPECT_EQ(entries[1].flags & 0x80, 0x80);  // end of the table
}

// --- Comparison dialog 135 ---

TEST(Resources, ComparisonDialog) {
    // The two button texts are all that differs between the languages; the caption is expected to
    // be the same in both.
    struct Case {
        LANGID language;
        const wchar_t* begin;
        const wchar_t* back;
    };
    const Case cases[] = {{kEnglish, L"&Begin", L"&Back"}, {kGerman, L"&Start", L"&Zurück"}};
    // Empty in the first round, then the layout of the first language, against which the second is
    // measured.
    std::wstring firstLayout;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        auto dialog = Dialog(IDD_COMPARISON, c.language);
        ASSERT_TRUE(dialog);
        // A sizing border: the list grows with the dialog.
        EXPECT_EQ(dialog->style, DWORD{WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_CENTERMOUSE |
                                       DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK});
        // The size matters as the starting point: with a sizing border the user can change it from
        // there.
        EXPECT_EQ(dialog->cx, 260);
        EXPECT_EQ(dialog->cy, 197);
        EXPECT_EQ(dialog->caption, L"Vergleich");
        EXPECT_EQ(dialog->face, L"MS Shell Dlg");
        EXPECT_EQ(dialog->pointSize, 8);
        // The seven are the two buttons, the list, the progress bar, the size grip and the two
        // texts for count and file, each of them named below.
        ASSERT_EQ(dialog->items.size(), 7u);
        // The start button is the first tab stop, so Enter starts the run.
        EXPECT_EQ(dialog->TabStops(), (std::vector<int>{IDOK, IDCANCEL, IDC_COMPARISON_LIST}));
        EXPECT_EQ(dialog->Item(IDOK)->text, c.begin);
        // The template's default button has to be IDOK as well: being first in the tab order gives
        // it the focus, and this kind marks it as the button Enter presses.
        EXPECT_EQ(dialog->Item(IDOK)->style & 0x0F, DWORD{BS_DEFPUSHBUTTON});
        EXPECT_EQ(dialog->Item(IDCANCEL)->text, c.back);
        const DialogItem* list = dialog->Item(IDC_COMPARISON_LIST);
        EXPECT_EQ(list->className, L"SYSLISTVIEW32");
        // A report view that holds no text of its own: lines are made from the plan when drawn.
        constexpr DWORD kListStyle = WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS;
        // Demands these styles and allows others, unlike the dialog's own style above, which has
        // to match exactly.
        EXPECT_EQ(list->style & kListStyle, kListStyle);
        EXPECT_EQ(list->style & (LVS_SORTASCENDING | LVS_SORTDESCENDING), 0u);  // lines keep the run's order
        EXPECT_EQ(list->exStyle & WS_EX_STATICEDGE, DWORD{WS_EX_STATICEDGE});
        EXPECT_EQ(dialog->Item(IDC_COMPARISON_PROGRESS)->className, L"MSCTLS_PROGRESS32");
        EXPECT_EQ(dialog->Item(IDC_COMPARISON_GRIP)->style & SBS_SIZEGRIP, DWORD{SBS_SIZEGRIP});
        // The run's count and file lie between the list and the buttons.
        for (int id : {IDC_COMPARISON_COUNT, IDC_COMPARISON_FILE, IDC_COMPARISON_PROGRESS}) {
            const DialogItem* item = dialog->Item(id);
            // Top edge at or below the bottom edge of the list, and in the next line bottom edge
            // at or above the top of the buttons. Touching is allowed, overlapping is not.
            EXPECT_GE(item->y, list->y + list->cy);
            EXPECT_LE(item->y + item->cy, dialog->Item(IDOK)->y);
        }
        // The first round stores its layout and then compares it with itself; the comparison tells
        // something from the second round on.
        if (firstLayout.empty()) firstLayout = Layout(*dialog);
        EXPECT_EQ(Layout(*dialog), firstLayout);
    }
}

// --- Run history dialog 136 ---

TEST(Resources, HistoryDialog) {
    // The texts that change with the language. Everything else is expected to be equal and is
    // covered by the layout comparison at the end of the loop.
    struct Case {
        LANGID language;
        const wchar_t* caption;
        const wchar_t* undo;
        const wchar_t* finish;
        const wchar_t* save;
        const wchar_t* remove;
        const wchar_t* close;
    };
    const Case cases[] = {{kEnglish, L"Run history", L"&Undo run", L"&Finish run", L"&Save log...", L"&Remove", L"Close"},
                          {kGerman, L"Verlauf", L"&Rückgängig machen", L"Lauf &beenden", L"Protokoll &speichern...", L"&Entfernen",
                           L"Schließen"}};
    std::wstring firstLayout;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        auto dialog = Dialog(IDD_HISTORY, c.language);
        ASSERT_TRUE(dialog);
        // Checks just the sizing border, so other window styles may change without touching this
        // test.
        EXPECT_EQ(dialog->style & WS_THICKFRAME, DWORD{WS_THICKFRAME});
        EXPECT_EQ(dialog->caption, c.caption);
        EXPECT_EQ(dialog->Item(IDC_HISTORY_UNDO)->text, c.undo);
        EXPECT_EQ(dialog->Item(IDC_HISTORY_FINISH)->text, c.finish);
        EXPECT_EQ(dialog->Item(IDC_HISTORY_SAVE)->text, c.save);
        EXPECT_EQ(dialog->Item(IDC_HISTORY_REMOVE)->text, c.remove);
        EXPECT_EQ(dialog->Item(IDCANCEL)->text, c.close);
        const DialogItem* list = dialog->Item(IDC_HISTORY_LIST);
        EXPECT_EQ(list->className, L"SYSLISTVIEW32");
        // Lines are made from the records' summaries when drawn, newest first as read.
        constexpr DWORD kListStyle = WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SINGLESEL;
        // LVS_SINGLESEL is required here and not in the comparison list: the dialog's buttons
        // speak of one run.
        EXPECT_EQ(list->style & kListStyle, kListStyle);
        EXPECT_EQ(list->style & (LVS_SORTASCENDING | LVS_SORTDESCENDING), 0u);
        // The list is the first tab stop: Enter on a line shows its pairs.
        EXPECT_EQ(dialog->TabStops().front(), IDC_HISTORY_LIST);
        EXPECT_EQ(dialog->Item(IDC_HISTORY_GRIP)->style & SBS_SIZEGRIP, DWORD{SBS_SIZEGRIP});
        if (firstLayout.empty()) firstLayout = Layout(*dialog);
        EXPECT_EQ(Layout(*dialog), firstLayout);
    }
    // The loop proves that both languages exist; this adds that there is no third or neutral
    // template.
    EXPECT_EQ(Languages(RT_DIALOG, IDD_HISTORY), (std::set<LANGID>{kGerman, kEnglish}));
}

// --- About dialog 103 ---

// The About box is German only; an English process finds it through the
// platform's language fallback.
TEST(Resources, DialogTemplateLanguages) {
    // Fails when a second language is added as well, and AboutDialogTemplate, which reads the
    // German template alone, would then need to cover it too.
    EXPECT_EQ(Languages(RT_DIALOG, IDD_ABOUT), std::set<LANGID>{kGerman});
    EXPECT_EQ(Languages(RT_DIALOG, IDD_MAIN), (std::set<LANGID>{kGerman, kEnglish}));
    EXPECT_EQ(Languages(RT_DIALOG, IDD_COMPARISON), (std::set<LANGID>{kGerman, kEnglish}));
    // Searches without naming a language, the way a program normally does, so the fallback itself
    // is tested. ResourceBytes can't be used for this, since it rules the fallback out.
    EXPECT_NE(FindResourceW(TallixModule(), MAKEINTRESOURCEW(IDD_ABOUT), RT_DIALOG), nullptr);
}

TEST(Resources, AboutDialogTemplate) {
    auto dialog = Dialog(IDD_ABOUT, kGerman);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->style, DWORD{WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK});
    EXPECT_EQ((std::vector<short>{dialog->x, dialog->y, dialog->cx, dialog->cy}), (std::vector<short>{22, 17, 254, 132}));
    EXPECT_EQ(dialog->caption, L"Info");
    EXPECT_EQ(dialog->face, L"MS Shell Dlg");
    EXPECT_EQ(dialog->pointSize, 8);

    // exStyle is compared as a whole, while required names bits that must be set among others.
    struct Case {
        int id;
        const wchar_t* className;
        DWORD typeMask, type, required, exStyle;
        short x, y, cx, cy;
    };
    constexpr DWORD kStaticType = SS_TYPEMASK;
    // Listed in template order, which the loop relies on. The info box and the OK button end at
    // the same right edge: 42 + 203 = 245 and 205 + 40 = 245.
    const Case cases[] = {
        {IDC_ABOUT_ICON, L"STATIC", kStaticType, SS_ICON, 0, 0, 14, 9, 20, 20},
        {IDC_ABOUT_TITLE, L"STATIC", kStaticType, SS_LEFT, SS_NOPREFIX | WS_GROUP, 0, 43, 10, 139, 11},
        {IDC_ABOUT_NOTICE, L"STATIC", kStaticType, SS_LEFT, WS_GROUP, 0, 43, 22, 128, 8},
        {IDC_ABOUT_LINK, L"STATIC", kStaticType, SS_LEFT, SS_NOTIFY | SS_NOPREFIX | WS_GROUP, 0, 43, 31, 160, 8},
        {IDC_ABOUT_TERMS, L"STATIC", kStaticType, SS_LEFT, WS_GROUP, 0, 43, 43, 119, 8},
        {IDC_ABOUT_INFO, L"STATIC", kStaticType, SS_CENTER, WS_GROUP, WS_EX_CLIENTEDGE, 42, 53, 203, 69},
        {IDOK, L"BUTTON", 0x0F, BS_DEFPUSHBUTTON, WS_TABSTOP | WS_GROUP, 0, 205, 6, 40, 14},
    };
    // Has to hold before the loop, which reads items by the index of the table; a shorter template
    // would be read past its end.
    ASSERT_EQ(dialog->items.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.id);
        // Taken by position and not looked up by id, so the order of the controls is checked along
        // with their values.
        const DialogItem& item = dialog->items[i];
        EXPECT_EQ(item.id, c.id);
        EXPECT_EQ(item.className, c.className);
        EXPECT_EQ(item.style & c.typeMask, c.type);
        EXPECT_EQ(item.style & c.required, c.required);
        EXPECT_EQ(item.exStyle, c.exStyle);
        EXPECT_EQ((std::vector<short>{item.x, item.y, item.cx, item.cy}), (std::vector<short>{c.x, c.y, c.cx, c.cy}));
    }
    // The icon static names its image by number in place of a text, so SzOrOrd stores it in
    // textOrdinal and text stays empty.
    EXPECT_EQ(dialog->Item(IDC_ABOUT_ICON)->textOrdinal, IDI_TALLIX);
    EXPECT_EQ(dialog->Item(IDOK)->text, L"OK");
}

// --- Icons ---

TEST(Resources, IconsAndTheirSizes) {
    // The set lists the edge lengths in pixels. Being a set, it ignores the order of the images in
    // the group.
    struct Case {
        UINT id;
        std::set<int> sizes;
    };
    const Case cases[] = {
        {IDI_TALLIX, {48, 32, 24, 16}},
        {IDI_TALLIX_SMALL, {48, 32, 24, 16}},
        {IDI_ARROW_DOWN, {32, 16}},
        {IDI_ARROW_UP, {32, 16}},
    };
#pragma pack(push, 2)
    // Must be 14 bytes, as in the resource. With default packing the DWORD would round the size up
    // to 16, and every entry after the first would be read from the wrong place.
    struct GroupEntry {
        BYTE width, height, colors, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::string_view group = ResourceBytes(RT_GROUP_ICON, c.id, kNeutral);
        // The header has three words, and the third, at offset 4, is the number of images. The
        // size is asserted first so that the copy of the count stays inside.
        ASSERT_GE(group.size(), 6u);
        WORD count;
        std::memcpy(&count, group.data() + 4, 2);
        // Four images make 6 + 4 * 14 = 62 bytes, two make 34. Once this holds, the loop can copy
        // each entry without a check of its own.
        ASSERT_EQ(group.size(), 6 + count * sizeof(GroupEntry));
        std::set<int> sizes;
        for (WORD i = 0; i < count; ++i) {
            GroupEntry entry;
            std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
            EXPECT_EQ(entry.width, entry.height);
            EXPECT_EQ(entry.bitCount, 32);
            // The group states how large each image is, and the image lies in a resource of its
            // own under entry.id. A missing image gives size 0 and fails here as well.
            EXPECT_EQ(ResourceBytes(RT_ICON, entry.id, kNeutral).size(), entry.bytes);
            sizes.insert(entry.width);
        }
        EXPECT_EQ(sizes, c.sizes);
        // The main dialog puts the arrows on its buttons at 15 x 15 pixels.
        HICON icon = static_cast<HICON>(LoadImageW(TallixModule(), MAKEINTRESOURCEW(c.id), IMAGE_ICON, 15, 15, 0));
        EXPECT_NE(icon, nullptr);
        // The icon was loaded without LR_SHARED, so it belongs to the caller.
        if (icon) DestroyIcon(icon);
    }
}

// --- Version blocks ---

struct VersionBlock {
    std::vector<char> bytes;  // VerQueryValueW wants a writable copy

    // Returns a pointer into bytes, so it is good only while the block lives and bytes is
    // unchanged; null when the path doesn't exist. The unit of length depends on the path:
    // characters for a text value, bytes for the root and the translation.
    const void* Query(const wchar_t* path, UINT& length) {
        void* data = nullptr;
        length = 0;
        if (!VerQueryValueW(bytes.data(), path, &data, &length)) return nullptr;
        return data;
    }
    std::wstring Text(const std::wstring& path) {
        UINT length = 0;
        const auto* text = static_cast<const wchar_t*>(Query(path.c_str(), length));
        if (!text || length == 0) return L"<missing>";
        // length includes the terminator, so wcsnlen finds the real end. It also keeps the search
        // inside the value if there is no terminator.
        return std::wstring(text, wcsnlen(text, length));
    }
};

std::optional<VersionBlock> VersionIn(LANGID language) {
    // Version information has the resource id 1. The language here is the one the resource is
    // filed under, which is separate from the translation written inside it.
    std::string_view bytes = ResourceBytes(RT_VERSION, 1, language);
    if (bytes.empty()) return std::nullopt;
    return VersionBlock{std::vector<char>(bytes.begin(), bytes.end())};
}

TEST(Resources, VersionHeaderTextMatchesItsNumbers) {
    // The header holds the version both as numbers and as text, and the preprocessor doesn't tie
    // them together. With 1, 2 and 3 the text has to be "1.2.3".
    const std::string text = std::to_string(TALLIX_VERSION_MAJOR) + "." + std::to_string(TALLIX_VERSION_MINOR) + "." +
                             std::to_string(TALLIX_VERSION_PATCH);
    EXPECT_EQ(text, TALLIX_VERSION_TEXT);
    // The About box shows three numbers, so a fourth would go unseen.
    EXPECT_EQ(TALLIX_VERSION_BUILD, 0);
}

TEST(Resources, VersionBlockInBothLanguages) {
    // language finds the resource, translation is what stands inside it. They differ: the block
    // filed under 0x0407 declares 0x0007.
    struct Case {
        LANGID language;
        WORD translation;
        const wchar_t* blockName;
        const char* description;
        const char* copyright;
    };
    // blockName is made of the two translation words in hexadecimal, so 0x0007 and 0x04B0 become
    // 000704B0. They have to change together, because readers build the path to the texts from the
    // translation.
    const Case cases[] = {
        {kGerman, 0x0007, L"000704B0", TALLIX_DESCRIPTION_DE, TALLIX_COPYRIGHT_DE},
        {kEnglish, 0x0009, L"000904B0", TALLIX_DESCRIPTION_EN, TALLIX_COPYRIGHT_EN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        auto block = VersionIn(c.language);
        ASSERT_TRUE(block);

        UINT length = 0;
        // The path "\" asks for the fixed part, which holds numbers and no texts. Its length is in
        // bytes and can be compared with the size of the structure.
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(block->Query(L"\\", length));
        ASSERT_NE(fixed, nullptr);
        ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        // MAKELONG takes the low word first, so the minor number comes before the major one.
        // Version 2.5 gives 0x00020005. The next line does the same with build and patch.
        const DWORD ms = MAKELONG(TALLIX_VERSION_MINOR, TALLIX_VERSION_MAJOR);
        const DWORD ls = MAKELONG(TALLIX_VERSION_BUILD, TALLIX_VERSION_PATCH);
        EXPECT_EQ(fixed->dwFileVersionMS, ms);
        EXPECT_EQ(fixed->dwFileVersionLS, ls);
        EXPECT_EQ(fixed->dwProductVersionMS, ms);
        EXPECT_EQ(fixed->dwProductVersionLS, ls);
        EXPECT_EQ(fixed->dwFileType, DWORD{VFT_APP});

        const auto* translation = static_cast<const WORD*>(block->Query(L"\\VarFileInfo\\Translation", length));
        ASSERT_NE(translation, nullptr);
        // Exactly one pair of words. A second translation would make 8 bytes and would need a text
        // block of its own.
        ASSERT_EQ(length, 4u);
        EXPECT_EQ(translation[0], c.translation);
        EXPECT_EQ(translation[1], 0x04B0);

        const std::wstring prefix = std::wstring(L"\\StringFileInfo\\") + c.blockName + L"\\";
        struct Value {
            const wchar_t* name;
            std::wstring expected;
        };
        // Texts are compared for equality and not searched, so an extra blank or suffix fails too.
        // A value that isn't there reads as "<missing>".
        const Value values[] = {
            {L"CompanyName", L"Brevanta"},
            {L"ProductName", L"Tallix"},
            {L"InternalName", L"Tallix"},
            {L"FileVersion", ToWide(TALLIX_VERSION_TEXT)},
            {L"ProductVersion", ToWide(TALLIX_VERSION_TEXT)},
            {L"OriginalFilename", L"Tallix.exe"},
            {L"FileDescription", ToWide(c.description)},
            {L"LegalCopyright", ToWide(c.copyright)},
        };
        for (const Value& v : values) {
            SCOPED_TRACE(v.name);
            EXPECT_EQ(block->Text(prefix + v.name), v.expected);
        }
        // The About box holds the notice in a text of 50 characters.
        EXPECT_LE(block->Text(prefix + L"LegalCopyright").size(), 49u);
    }
}

// --- Manifest and the file itself ---

TEST(Resources, ManifestAsksForCommonControlsSixWithoutElevation) {
    int manifests = 0;
    // Counts the manifests under any id. The counter travels through the LONG_PTR parameter, as
    // the set does in Languages.
    EnumResourceNamesW(
        TallixModule(), RT_MANIFEST,
        [](HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) -> BOOL {
            ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&manifests));
    EXPECT_EQ(manifests, 1);  // a second one from the toolchain would be ambiguous

    // Id 1 is where Windows looks for the manifest of an executable; under another id it would be
    // present and have no effect when the process starts.
    std::string_view bytes = ResourceBytes(RT_MANIFEST, 1, kNeutral);
    ASSERT_FALSE(bytes.empty());
    const std::string manifest(bytes);
    EXPECT_NE(manifest.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"), std::string::npos);
    // asInvoker starts the program with the rights of its caller, so no elevation prompt appears.
    EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="asInvoker")"), std::string::npos);
    const std::string identity = std::string(R"(name="Brevanta.Tallix" version=")") + TALLIX_VERSION_TEXT + "." +
                                 std::to_string(TALLIX_VERSION_BUILD) + "\"";
    EXPECT_NE(manifest.find(identity), std::string::npos);
}

// Windows reads the DPI settings only in their own namespaces and only under
// <application><windowsSettings> of the asm.v3 namespace; anywhere else it
// ignores them without a word and scales the program as a bitmap.
TEST(Resources, ManifestDeclaresPerMonitorDpiAwareness) {
    std::string_view bytes = ResourceBytes(RT_MANIFEST, 1, kNeutral);
    ASSERT_FALSE(bytes.empty());
    const std::string manifest(bytes);
    const std::size_t application = manifest.find(R"(<application xmlns="urn:schemas-microsoft-com:asm.v3">)");
    ASSERT_NE(application, std::string::npos);
    // The searches start at the element found above, so a settings block placed before it isn't
    // accepted.
    const std::size_t settingsBegin = manifest.find("<windowsSettings>", application);
    const std::size_t settingsEnd = manifest.find("</windowsSettings>", application);
    ASSERT_NE(settingsBegin, std::string::npos);
    ASSERT_NE(settingsEnd, std::string::npos);
    EXPECT_LT(settingsEnd, manifest.find("</application>", application));
    // Cut out so that the elements below can only be found inside the settings block and not
    // elsewhere in the manifest.
    const std::string settings = manifest.substr(settingsBegin, settingsEnd - settingsBegin);
    // dpiAware is the older setting and dpiAwareness the one newer versions of Windows 10 prefer.
    // Each has its own namespace, so each is checked with its own.
    struct Case {
        const char* element;
        const char* ns;
        const char* value;
    } const cases[] = {
        {"dpiAware", "http://schemas.microsoft.com/SMI/2005/WindowsSettings", "true/pm"},
        {"dpiAwareness", "http://schemas.microsoft.com/SMI/2016/WindowsSettings", "PerMonitorV2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // The whole element is put together and searched as one text, so namespace and value must
        // belong to the same element. Extra blanks or attributes inside it would not match.
        const std::string element = std::string("<") + c.element + " xmlns=\"" + c.ns + "\">" + c.value + "</" + c.element + ">";
        EXPECT_NE(settings.find(element), std::string::npos) << settings;
    }
}

// Holds the file as raw bytes, at file offsets and not at the addresses it has when loaded; Offset
// translates between the two. headers_ points into bytes_, so bytes_ must not change once the
// constructor is done.
class PeFile {
public:
    explicit PeFile(const std::wstring& path) {
        // A file that can't be opened leaves bytes_ empty and headers_ null. The constructor
        // reports nothing itself; the caller has to look at Headers().
        if (FILE* in = _wfopen(path.c_str(), L"rb")) {
            char chunk[65536];
            for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, in)) > 0;) bytes_.insert(bytes_.end(), chunk, chunk + n);
            fclose(in);
        }
        if (bytes_.size() < sizeof(IMAGE_DOS_HEADER)) return;
        const auto* dos = At<IMAGE_DOS_HEADER>(0);
        if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return;
        // e_lfanew in the old DOS header says where the real headers begin. At returns null when
        // they would not fit in the file.
        headers_ = At<IMAGE_NT_HEADERS64>(dos->e_lfanew);
        if (headers_ && headers_->Signature != IMAGE_NT_SIGNATURE) headers_ = nullptr;
    }
    // Null when the file is missing, too short or has a wrong signature. Check it before calling
    // Imports, which uses the headers without asking.
    const IMAGE_NT_HEADERS64* Headers() const { return headers_; }

    // Lower-case names of the DLLs in the import table.
    std::vector<std::string> Imports() const {
        std::vector<std::string> names;
        const IMAGE_DATA_DIRECTORY& dir = headers_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        // The import table is an array of descriptors without a count; one with Name 0 ends it. An
        // address of 0 means there is no table, and the loop doesn't start.
        for (DWORD rva = dir.VirtualAddress; rva; rva += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(Offset(rva));
            if (!entry || entry->Name == 0) break;
            const DWORD nameOffset = Offset(entry->Name);
            // 0 is what Offset returns for an address in no section. The second half guards the
            // read below when the offset lies beyond the end of the file.
            if (nameOffset == 0 || nameOffset >= bytes_.size()) break;
            // The name ends with a zero; strnlen limits the search to the bytes that remain in the
            // file.
            std::string name(bytes_.data() + nameOffset, strnlen(bytes_.data() + nameOffset, bytes_.size() - nameOffset));
            // Import tables spell names in any case, such as KERNEL32.dll, and the expected set is
            // in lower case. The cast to unsigned char is needed because tolower isn't defined for
            // negative values.
            for (char& ch : name) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
            names.push_back(name);
        }
        return names;
    }

private:
    template <typename T>
    const T* At(std::size_t offset) const {
        // Checks that all of T lies inside the file and not just its first byte.
        if (offset + sizeof(T) > bytes_.size()) return nullptr;
        return reinterpret_cast<const T*>(bytes_.data() + offset);
    }
    // Finds the section whose address range holds rva and carries the distance over to the
    // section's place in the file. With a section at address 0x2000 and file offset 0x600, 0x2010
    // becomes 0x610. The result 0 means no section fits; it can't be mistaken for section data,
    // since the file starts with its headers.
    DWORD Offset(DWORD rva) const {
        const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers_);
        for (WORD i = 0; i < headers_->FileHeader.NumberOfSections; ++i, ++section)
            if (rva >= section->VirtualAddress && rva < section->VirtualAddress + section->Misc.VirtualSize)
                return rva - section->VirtualAddress + section->PointerToRawData;
        return 0;
    }

    std::vector<char> bytes_;
    const IMAGE_NT_HEADERS64* headers_ = nullptr;
};

TEST(Resources, ExecutableIs64BitGuiImportingOnlySystemLibraries) {
    PeFile file(TallixProcess::ExePath());
    ASSERT_NE(file.Headers(), nullptr);
    EXPECT_EQ(file.Headers()->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(file.Headers()->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);
    EXPECT_EQ(file.Headers()->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

    // A name outside this set means the program needs a library that may be missing on another
    // machine, a compiler runtime for example. Linking a further system library on purpose means
    // adding it here in lower case.
    const std::set<std::string> system = {"advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll",  "kernel32.dll",
                                          "msvcrt.dll",   "ntdll.dll",    "ole32.dll",    "oleacc.dll",   "oleaut32.dll", "shell32.dll",
                                          "shlwapi.dll",  "user32.dll",   "uxtheme.dll",  "version.dll",  "ucrtbase.dll"};
    const std::vector<std::string> imports = file.Imports();
    // Without this, an import table that could not be read would give an empty list, and the loop
    // below would pass without checking a name.
    EXPECT_FALSE(imports.empty());
    for (const std::string& name : imports) {
        SCOPED_TRACE(name);
        // The names beginning with api-ms-win-crt- are the many parts of the universal C runtime,
        // so they are accepted by prefix and not listed one by one.
        EXPECT_TRUE(system.count(name) || name.starts_with("api-ms-win-crt-")) << "not a library of the system";
    }
}

}  // namespace
