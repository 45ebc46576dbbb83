// Counts and dates as the user's locale writes them, in this program's own
// process: its German run checks German texts.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/UserFormats_win.h"
#include "tests/support/ForeignFormats_win.h"

namespace {

bool German() { return PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())) == LANG_GERMAN; }

}  // namespace

// The stored formats are another locale's before the first text is
// written, as when a program of another language started meanwhile: the
// texts are still the user's locale's.
TEST(UserFormats, CountsAndDatesFollowTheUserLocaleWhateverFormatsAreStored) {
    const bool german = German();
    const ForeignFormats foreign(german);
    struct Row {
        std::size_t count;
        const wchar_t* english;
        const wchar_t* german;
    };
    const Row rows[] = {{0, L"0", L"0"}, {999, L"999", L"999"}, {3792, L"3,792", L"3.792"}, {1234567, L"1,234,567", L"1.234.567"}};
    for (const Row& row : rows) EXPECT_EQ(GroupedCount(row.count), german ? row.german : row.english) << row.count;
    SYSTEMTIME evening{};
    evening.wYear = 2027;
    evening.wMonth = 1;
    evening.wDay = 4;
    evening.wHour = 19;
    evening.wMinute = 3;
    evening.wSecond = 24;
    // German short dates come with or without leading zeros.
    const std::wstring text = LocalDateTime(evening);
    if (german)
        EXPECT_TRUE(text == L"4.1.2027 19:03:24" || text == L"04.01.2027 19:03:24") << testing::PrintToString(text);
    else
        EXPECT_EQ(text, L"1/4/2027 7:03:24 PM");
}
