#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/Tlx_win.h"
#include "engine/JournalFile_win.h"
#include "fs/FileSystem_win.h"
#include "settings/RegistryBackend_win.h"

namespace {

// The console's handler runs on a thread of its own and takes no context:
// the one flag it sets lives here.
std::atomic<bool> stopAsked{false};

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    stopAsked.store(true, std::memory_order_relaxed);
    return TRUE;
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle && GetConsoleMode(handle, &mode);
}

// Buffered: a plan of a million lines goes out in large writes. A console
// is written in UTF-16, which it shows whatever its code page; a pipe or a
// file gets the UTF-8 bytes.
class StandardOutput final : public TlxOutput {
public:
    explicit StandardOutput(DWORD which) : handle_(GetStdHandle(which)), console_(IsConsole(handle_)) {}
    ~StandardOutput() { Flush(); }

    using TlxOutput::Write;
    void Write(std::string_view utf8) override {
        buffer_ += utf8;
        if (buffer_.size() >= kBufferBytes) Flush();
    }
    void Flush() override {
        if (buffer_.empty() || !handle_ || handle_ == INVALID_HANDLE_VALUE) return buffer_.clear();
        if (console_) {
            std::wstring text(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, buffer_.data(), static_cast<int>(buffer_.size()), nullptr, 0)), L'\0');
            MultiByteToWideChar(CP_UTF8, 0, buffer_.data(), static_cast<int>(buffer_.size()), text.data(), static_cast<int>(text.size()));
            DWORD written = 0;
            WriteConsoleW(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        } else {
            DWORD written = 0;
            WriteFile(handle_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &written, nullptr);
        }
        buffer_.clear();
    }
    bool Console() const { return console_; }

private:
    static constexpr std::size_t kBufferBytes = 64 * 1024;
    HANDLE handle_;
    bool console_;
    std::string buffer_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    StandardOutput out(STD_OUTPUT_HANDLE);
    StandardOutput err(STD_ERROR_HANDLE);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    TlxContext context{PlatformFileSystem(), PlatformRegistry(), DefaultJournalFolder(), out, err, stopAsked, err.Console()};
    return RunTlx(arguments, context);
}
