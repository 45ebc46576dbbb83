#pragma once
// What Tallix.exe is asked to show when it starts, or when a second start
// hands its switches to the running instance:
//
//   Tallix.exe [/source DIR] [/setup FILE]
//
// Switches are taken in any case, each with the word after it; the last of
// each counts. Anything else on the command line changes nothing.
#include <string>
#include <string_view>

struct StartRequest {
    std::wstring source;  // a folder for the source, or empty
    std::wstring setup;   // a setup file to open, or empty

    bool Empty() const { return source.empty() && setup.empty(); }
};

// The whole command line, the program's own name first, split as the
// platform splits one, except that a backslash is always the path's own: a
// path holds no quote, and Explorer gives a drive's root as "C:\".
StartRequest ParseStartCommandLine(std::wstring_view commandLine);
// A command line that ParseStartCommandLine reads back as `request`.
std::wstring FormatStartCommandLine(const StartRequest& request);
