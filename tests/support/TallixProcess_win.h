#pragma once
// Starts the real Tallix.exe of the build, finds its windows and drives
// them the way a user's clicks and keys would arrive.

#include <windows.h>

#include <string>
#include <string_view>

#include "base/ScopedHandle_win.h"

// Which windows of a title a search takes: a message box has the main
// dialog's caption and class, and the main dialog as its owner.
enum class Owned { any, yes, no };

class TallixProcess {
public:
    TallixProcess() = default;
    // Ends the process if it still runs.
    ~TallixProcess();
    TallixProcess(const TallixProcess&) = delete;
    TallixProcess& operator=(const TallixProcess&) = delete;

    // Tallix.exe beside the running test program.
    static std::wstring ExePath();

    // Starts Tallix.exe with any extra command-line text. Under Wine it runs
    // in the language of this test program's own environment: a started
    // program keeps it whatever its environment block says.
    bool Start(std::wstring_view arguments = {});
    // The visible top-level window of this process with this title (and
    // class, when given), waited for up to the timeout; null when none came.
    HWND WaitForWindow(std::wstring_view title, const wchar_t* className = L"#32770", DWORD timeoutMs = 30000,
                       Owned owned = Owned::any) const;
    HWND WaitForMainDialog(DWORD timeoutMs = 60000) const { return WaitForWindow(L"Tallix Files", L"#32770", timeoutMs, Owned::no); }
    // Waits for the process to end; false on time-out.
    bool WaitForExit(DWORD& exitCode, DWORD timeoutMs = 30000) const;
    bool IsRunning() const;
    DWORD ProcessId() const { return processId_; }

private:
    KernelHandle process_;
    DWORD processId_ = 0;
};

// Finds a visible top-level window of a process other than `except`: a
// message box captioned with the program's title is found beside the main
// dialog of that title.
HWND FindProcessWindow(DWORD processId, std::wstring_view title, const wchar_t* className, Owned owned = Owned::any,
                       HWND except = nullptr);
// Waits until such a window is visible; null on time-out.
HWND WaitForProcessWindow(DWORD processId, std::wstring_view title, const wchar_t* className, DWORD timeoutMs = 30000,
                          Owned owned = Owned::any, HWND except = nullptr);

std::wstring WindowText(HWND window);
std::wstring ControlText(HWND dialog, int id);
// The texts of a message box's static control (its message).
std::wstring MessageBoxText(HWND box);
// Types a text into an edit control and makes it lose the focus, as a user
// leaving the field would.
void EnterText(HWND dialog, int id, std::wstring_view text);
// A click on a button, posted so that a modal dialog it opens does not
// block the test.
void PostClick(HWND dialog, int id);
void PostCommand(HWND window, int id);
void PostKey(HWND window, WPARAM key);
