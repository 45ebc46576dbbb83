#include "ui/StartRequest.h"

#include <vector>

#include "base/Text.h"

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::vector<std::wstring> SplitWords(std::wstring_view line) {
    std::vector<std::wstring> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at == line.size()) break;
        std::wstring word;
        bool quoted = false;
        for (; at < line.size() && (quoted || !IsBlank(line[at])); ++at) {
            if (line[at] == L'"') quoted = !quoted;
            else word += line[at];
        }
        words.push_back(std::move(word));
    }
    return words;
}

bool IsSwitch(std::wstring_view word, std::wstring_view name) {
    if (word.size() != name.size() + 1 || word[0] != L'/') return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (FoldAscii(word[i + 1]) != name[i]) return false;
    return true;
}

}  // namespace

StartRequest ParseStartCommandLine(std::wstring_view commandLine) {
    StartRequest request;
    const std::vector<std::wstring> words = SplitWords(commandLine);
    // The first word is the program's name.
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        std::wstring* value = IsSwitch(words[i], L"source") ? &request.source
                              : IsSwitch(words[i], L"setup") ? &request.setup
                                                             : nullptr;
        if (value) *value = words[++i];
    }
    return request;
}

std::wstring FormatStartCommandLine(const StartRequest& request) {
    std::wstring line = L"Tallix.exe";
    if (!request.source.empty()) line += L" /source \"" + request.source + L"\"";
    if (!request.setup.empty()) line += L" /setup \"" + request.setup + L"\"";
    return line;
}
