/*
 * Moves a small file's bytes between disk and a string, with one open and one WriteFile or
 * ReadFile call each way. A count short of the full size is a failure, so success means the whole
 * content. `error` is set only on failure.
 */
#include "fs/WholeFile_win.h"

#include "base/ScopedHandle_win.h"

bool WriteWholeFile(const std::wstring& path, const std::string& bytes, DWORD& error) {
    // Share mode 0 keeps others from opening the file while it is half written. CREATE_ALWAYS
    // empties an existing file at once, so a write that fails later has already lost the old
    // contents.
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        error = GetLastError();
        return false;
    }
    return true;
}

WholeFileRead ReadWholeFile(const std::wstring& path, std::size_t maxBytes, std::string& bytes, DWORD& error) {
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size)) {
        error = GetLastError();
        return WholeFileRead::failed;
    }
    // Tested before the buffer grows; `bytes` and `error` keep their old values here.
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) return WholeFileRead::tooLarge;
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() && (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size())) {
        error = read != bytes.size() && GetLastError() == 0 ? ERROR_HANDLE_EOF : GetLastError();
        return WholeFileRead::failed;
    }
    return WholeFileRead::ok;
}
