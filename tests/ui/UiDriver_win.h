#pragma once
// What the end-to-end tests of the dialogs share: the program's settings key
// in the test prefix, and reading and driving the controls of a running
// Tallix.exe from outside.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ScopedRegistryKey_win.h"
#include "tests/support/TallixProcess_win.h"

// Removes every record of past runs from the prefix's history.
void ClearHistory();

// HKCU\Software\Brevanta\Tallix of the test prefix, empty while the test
// runs, so a test starts from what it writes.
class StoredSettings {
public:
    StoredSettings();

    // Sections: "" for the key itself, "Selection", "position".
    void SetText(const wchar_t* section, const wchar_t* name, std::wstring_view value) const;
    void SetInt(const wchar_t* section, const wchar_t* name, std::int32_t value) const;
    std::optional<std::wstring> Text(const wchar_t* section, const wchar_t* name) const;
    std::optional<std::int32_t> Int(const wchar_t* section, const wchar_t* name) const;

    // The usual start: both folders, the file type, move or copy.
    void SetSelection(std::wstring_view source, std::wstring_view target, std::wstring_view fileType = L".*",
                      bool copyFiles = false) const;

private:
    ScopedRegistryKey key_;
};

// Polls until the condition holds; false after the time-out.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 20000);
// Waits until the control shows `expected` and returns what it shows then.
std::wstring WaitForControlText(HWND dialog, int id, std::wstring_view expected, DWORD timeoutMs = 20000);
// Waits until a window (a message box, a dialog) is gone.
bool WaitForWindowGone(HWND window, DWORD timeoutMs = 20000);

// The texts of a report list view of another process, row by row.
std::vector<std::vector<std::wstring>> ListViewRows(HWND list, int columns);
// Selects one row of a list view of another process, as a click would.
void SelectListViewRow(HWND list, int row);
// The comparison list's pairs as "old  -> new" lines.
std::vector<std::wstring> ComparisonLines(HWND list);
std::vector<std::wstring> ComboItems(HWND dialog, int id);
// Selects an item as a user's pick would: the selection, then CBN_SELCHANGE.
void PickComboItem(HWND dialog, int id, std::wstring_view text);
bool IsButtonChecked(HWND dialog, int id);
// Sets a check box or radio button and reports the click.
void ClickCheck(HWND dialog, int id, bool checked);

// Answers the common Open or Save As dialog that `owner` opens: the path
// typed into its file name, then OK. False when no such dialog came or it
// did not close.
bool ChooseInFileDialog(HWND owner, const std::wstring& path);

// The window that holds the keyboard focus on the thread of `window`.
HWND FocusedWindow(HWND window);
// Moves the focus as the dialog's own keyboard handling would, and returns
// once the dialog has painted what the move made out of date.
void FocusControl(HWND dialog, HWND control);

// What the screen shows in a rectangle (screen coordinates), 0x00RRGGBB.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const ScreenPixels&) const = default;
};
ScreenPixels CaptureScreen(const RECT& area);
// Wine hands a window's painting to the X server a moment after the paint,
// so a capture is taken once three in a row agree.
ScreenPixels SettledCapture(const RECT& area);
RECT WindowRectOnScreen(HWND window);
RECT ClientRectOnScreen(HWND window);
// The width of a text in the font of another process's list view.
int ListTextWidth(HWND list, const std::wstring& text);

// A date and time in the user's short date and time format, as the
// comparison list's date column shows them.
std::wstring LocalDateText(const SYSTEMTIME& time);

// Lower-cases 'A'-'Z' only, as the program does for directory parts.
std::wstring FoldAsciiText(std::wstring_view text);
// The text in UTF-8, as records, setups and tlx's output hold it.
std::string Utf8(std::wstring_view text);

// Wine gives a process the language of its Unix environment, and a program
// started from a Windows process keeps its parent's whatever LANG the
// environment block carries. So the texts of one language are checked in a
// run of the test program started in that language: true when LANG of the
// test program asks for German.
bool RunsInGerman();

// The main dialog's title, which also captions news of something done.
inline constexpr wchar_t kProgramTitle[] = L"Tallix Files";

// The comparison dialog's title, the same in both languages.
inline constexpr wchar_t kComparisonTitle[] = L"Vergleich";

// A running Tallix.exe with its main dialog found.
struct RunningTallix {
    TallixProcess process;
    HWND main = nullptr;
    // False when the program or its main dialog did not come up.
    bool Start();
    // Waits until the work start-up posts for itself (the offer of a run
    // cut short, which reads the history) is over, so that what a test
    // writes now is read as changed while the program runs.
    bool WaitUntilSettled() const;
    HWND WaitForDialog(std::wstring_view title) const { return process.WaitForWindow(title, L"#32770", 20000); }
    // A message box with this caption, never the main dialog: news of
    // something done is captioned with the program's title (kProgramTitle).
    HWND WaitForBox(std::wstring_view caption, DWORD timeoutMs = 60000) const {
        return WaitForProcessWindow(process.ProcessId(), caption, L"#32770", timeoutMs, Owned::any, main);
    }
    // Clicks Start and waits for the comparison dialog; null when none came.
    HWND ClickStart() const;
    // Ends the program with Exit and returns its exit code.
    DWORD Exit();
};

// A message box of the process with this caption other than `except` (the
// main dialog, which shares the caption of the program's questions).
HWND FindMessageBox(DWORD processId, std::wstring_view caption, HWND except);
// Answers a question of the program, captioned as its main dialog is (such
// as the one an undo asks before it touches a file), and returns its text
// ("(no question)" when none came).
std::wstring AnswerQuestion(const RunningTallix& run, int answer = IDYES);

// Starts the program and answers the question it asks over its main
// dialog before it takes any input (a run cut short); returns the
// question's text, or what failed.
std::wstring StartAndAnswer(RunningTallix& run, int answer);
