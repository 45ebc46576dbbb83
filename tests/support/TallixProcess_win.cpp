/*
 * Launches the program beside the test binary and works it from outside through window messages.
 * Start keeps the process handle for the exit checks and the destructor, and the process id to
 * narrow window searches. Waiting for a window repeats an EnumWindows pass with MatchWindow as its
 * filter. Texts are read and set with sent messages, which return once the target has handled
 * them; clicks, commands and keys are posted and return at once.
 */
#include "tests/support/TallixProcess_win.h"

#include <vector>

namespace {

struct FindRequest {
    DWORD processId;
    std::wstring_view title;
    const wchar_t* className;
    Owned owned;
    HWND except;
    HWND found = nullptr;
};

// Returning TRUE goes on to the next window, FALSE ends the enumeration at the first match.
// Process and visibility are tested before the text, because WindowText sends messages and would
// otherwise wait on windows of unrelated programs.
BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* request = reinterpret_cast<FindRequest*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != request->processId || window == request->except || !IsWindowVisible(window)) return TRUE;
    if (request->className) {
        wchar_t cls[64];
        GetClassNameW(window, cls, 64);
        if (std::wstring_view(cls) != request->className) return TRUE;
    }
    if (WindowText(window) != request->title) return TRUE;
    // With Owned::no, a window that has an owner gives true != false and is passed over; one
    // without gives false != false and is taken.
    if (request->owned != Owned::any && (GetWindow(window, GW_OWNER) != nullptr) != (request->owned == Owned::yes)) return TRUE;
    request->found = window;
    return FALSE;
}

}  // namespace

TallixProcess::~TallixProcess() {
    if (IsRunning()) {
        TerminateProcess(process_.Get(), 1);
        WaitForSingleObject(process_.Get(), 10000);
    }
}

std::wstring TallixProcess::ExePath() {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    path.erase(path.find_last_of(L'\\') + 1);
    return path + L"Tallix.exe";
}

bool TallixProcess::Start(std::wstring_view arguments) {
    std::wstring commandLine = L"\"" + ExePath() + L"\"";
    if (!arguments.empty()) commandLine += L" " + std::wstring(arguments);
    // Under Wine a child otherwise shares this program's Unix output, and a
    // child that lingers after its exit keeps ctest waiting on that pipe.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    KernelHandle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                 OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.Get();
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer. Handle
    // inheritance must be TRUE for the child to receive the NUL handle.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
        return false;
    CloseHandle(info.hThread);
    process_.Reset(info.hProcess);
    processId_ = info.dwProcessId;
    return true;
}

HWND FindProcessWindow(DWORD processId, std::wstring_view title, const wchar_t* className, Owned owned, HWND except) {
    FindRequest request{processId, title, className, owned, except};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&request));
    return request.found;
}

HWND WaitForProcessWindow(DWORD processId, std::wstring_view title, const wchar_t* className, DWORD timeoutMs, Owned owned,
                          HWND except) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (HWND w = FindProcessWindow(processId, title, className, owned, except)) return w;
        // Checked after the search, so even a timeout of 0 looks once.
        if (GetTickCount64() > deadline) return nullptr;
        Sleep(20);
    }
}

HWND TallixProcess::WaitForWindow(std::wstring_view title, const wchar_t* className, DWORD timeoutMs, Owned owned) const {
    return WaitForProcessWindow(processId_, title, className, timeoutMs, owned);
}

bool TallixProcess::WaitForExit(DWORD& exitCode, DWORD timeoutMs) const {
    if (!process_) return false;
    if (WaitForSingleObject(process_.Get(), timeoutMs) != WAIT_OBJECT_0) return false;
    return GetExitCodeProcess(process_.Get(), &exitCode) != 0;
}

bool TallixProcess::IsRunning() const {
    return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

std::wstring WindowText(HWND window) {
    const LRESULT n = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // The reported length may exceed the real one, so the text is cut at its terminator: for
    // "Info", a length of 4 gives a buffer of 5 and a result of 4.
    text.resize(wcslen(text.c_str()));
    return text;
}

std::wstring ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

std::wstring MessageBoxText(HWND box) {
    // The message is the static text with id 0xFFFF in the box.
    return ControlText(box, 0xFFFF);
}

void EnterText(HWND dialog, int id, std::wstring_view text) {
    HWND edit = GetDlgItem(dialog, id);
    std::wstring copy(text);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    // WM_SETTEXT moves no focus, so the notification is sent by hand; both messages are handled
    // before this returns.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
}

void PostClick(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PostCommand(HWND window, int id) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void PostKey(HWND window, WPARAM key) {
    // Posting leaves the keyboard state alone, so no modifier key counts as held because of it.
    PostMessageW(window, WM_KEYDOWN, key, 0);
    PostMessageW(window, WM_KEYUP, key, 0);
}
