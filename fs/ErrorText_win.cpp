/*
 * Asks Windows for the message of an error code and returns it as a string of its own, with the
 * system's buffer released on every way out.
 */
#include "fs/ErrorText_win.h"

#include <windows.h>

#include <memory>

namespace {

struct LocalFreeDeleter {
    void operator()(wchar_t* text) const { LocalFree(text); }
};

}  // namespace

std::wstring SystemErrorText(std::uint32_t code) {
    wchar_t* buffer = nullptr;
    // Language 0 takes the user's language and falls back to the system's.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                       code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // Takes ownership before the string is built, so LocalFree runs even if that allocation
    // throws; a null buffer never reaches the deleter.
    const std::unique_ptr<wchar_t, LocalFreeDeleter> owner(buffer);
    if (length == 0 || !buffer) return {};
    std::wstring text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    return text;
}
