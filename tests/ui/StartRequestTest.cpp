#include "ui/StartRequest.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const wchar_t* line;
    const wchar_t* source;
    const wchar_t* setup;
};

const LineCase kLines[] = {
    // As Explorer starts the folder verb and a double-clicked setup.
    {LR"("C:\Users\Ann\AppData\Local\Programs\Tallix\Tallix.exe" /source "C:\Fotos 2026")", LR"(C:\Fotos 2026)", L""},
    {LR"("C:\Programs\Tallix.exe" /setup "C:\Users\Ann\Holiday setup.tallix")", L"", LR"(C:\Users\Ann\Holiday setup.tallix)"},
    // A drive's root ends in a backslash right before the quote.
    {LR"("C:\Tallix.exe" /source "D:\")", LR"(D:\)", L""},
    {LR"(Tallix.exe /source "D:\" /setup "E:\x.tallix")", LR"(D:\)", LR"(E:\x.tallix)"},
    {LR"(Tallix.exe /SOURCE C:\a /Setup C:\b.tallix)", LR"(C:\a)", LR"(C:\b.tallix)"},
    {L"Tallix.exe\t/source   C:\\a\t", LR"(C:\a)", L""},
    {LR"(Tallix.exe /source C:\a /source C:\b)", LR"(C:\b)", L""},
    {LR"(Tallix.exe C:\Fotos\"x y")", L"", L""},
    // A path without a switch, another spelling of one, or a switch without
    // its word changes nothing.
    {LR"(Tallix.exe C:\Fotos)", L"", L""},
    {LR"(Tallix.exe -source C:\Fotos /sources C:\Fotos /source)", L"", L""},
    {LR"(Tallix.exe /source "")", L"", L""},
    // The program's own name is never a switch.
    {LR"("C:\a /source b\Tallix.exe" /setup)", L"", L""},
    {L"", L"", L""},
    // Each switch takes the word after it, whatever it is.
    {LR"(Tallix.exe /source /setup C:\a)", L"/setup", L""},
};

TEST(StartRequest, ParsesTheSwitchesOfACommandLine) {
    for (const LineCase& row : kLines) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.line)));
        const StartRequest request = ParseStartCommandLine(row.line);
        EXPECT_EQ(request.source, row.source);
        EXPECT_EQ(request.setup, row.setup);
    }
}

TEST(StartRequest, ReadsBackWhatItFormats) {
    const StartRequest requests[] = {
        {LR"(C:\Fotos 2026)", L""},
        {LR"(D:\)", LR"(\\server\share\a b.tallix)"},
        {L"", LR"(C:\x.tallix)"},
        {L"", L""},
    };
    for (const StartRequest& request : requests) {
        const std::wstring line = FormatStartCommandLine(request);
        SCOPED_TRACE(testing::PrintToString(line));
        const StartRequest back = ParseStartCommandLine(line);
        EXPECT_EQ(back.source, request.source);
        EXPECT_EQ(back.setup, request.setup);
    }
}

}  // namespace
