// The console baselines of tlx, written the way a program without any
// structure of its own would do the same work:
//   BareConsole                     prints one line and ends
//   BareConsole --plan SOURCE TARGET  lists SOURCE's .txt files, sorts their
//                                     names and writes one line per file, its
//                                     old and new path, as tlx plan does
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void Write(HANDLE out, const std::wstring& text, std::string& buffer, bool flush) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    const std::size_t at = buffer.size();
    buffer.resize(at + static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), buffer.data() + at, size, nullptr, nullptr);
    if (!flush && buffer.size() < 64 * 1024) return;
    DWORD written = 0;
    WriteFile(out, buffer.data(), static_cast<DWORD>(buffer.size()), &written, nullptr);
    buffer.clear();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    std::string buffer;
    if (argc < 4 || std::wstring(argv[1]) != L"--plan") {
        Write(out, L"bare 1.0\r\n", buffer, true);
        return 0;
    }
    const std::wstring source = argv[2];
    const std::wstring target = argv[3];
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((source + L"\\*.txt").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 1;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    Write(out, L"old path\tnew path\tstate\r\n", buffer, false);
    wchar_t number[16];
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::swprintf(number, 16, L"%07zu", i + 1);
        Write(out, source + L"\\" + names[i] + L"\t" + target + L"\\Bench " + number + L".txt\tplanned\r\n", buffer, i == 0);
    }
    Write(out, L"", buffer, true);
    return 0;
}
