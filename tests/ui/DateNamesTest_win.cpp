// Names made from the date taken in the real Tallix.exe under Wine: twelve
// photos and videos over three days named by day, each day counted from
// 01, the same into a target that holds two days already going on per
// day, and an unknown field marked and refused. In both languages.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "res/resource.h"
#include "settings/SettingNames.h"
#include "tests/media/CaptureSamples.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

// One file of the series: its kind's bytes and when it was taken, on the
// camera's clock (`moment` false) or as a moment of UTC.
struct Shot {
    std::wstring name;
    ByteString bytes;
    SYSTEMTIME taken;
    bool moment = false;
    std::wstring offset;  // what the Date column adds for a file that named one
    SYSTEMTIME named{};   // with it, the time the file named at that offset, which the column shows
};

SYSTEMTIME At(WORD day, WORD hour, WORD minute = 0) { return SYSTEMTIME{2024, 5, 0, day, hour, minute, 0, 0}; }

// JPEG with and without the offset its camera named, HEIC, MP4, an iPhone
// movie with its creation date and offset, and PNG with its eXIf after
// IDAT; listed by name in no order of the days.
std::vector<Shot> Shots() {
    return {
        {L"IMG_07.jpg", JpegTakenAt("2024:05:10 09:00:00"), At(10, 9)},
        {L"IMG_03.jpg", JpegTakenAt("2024:05:10 08:00:00", "-04:00"), At(10, 12), true, L" (-04:00)", At(10, 8)},
        {L"IMG_11.heic", HeicTakenAt("2024:05:10 15:00:00"), At(10, 15)},
        {L"IMG_01.mp4", MovieTakenAt({2024, 5, 10, 12, 30, 0}), At(10, 12, 30), true},
        {L"IMG_12.png", PngTakenAt("2024:05:11 10:00:00"), At(11, 10)},
        {L"IMG_05.mov", IphoneMovieTakenAt("2024-05-11T08:00:00-0400"), At(11, 12), true, L" (-04:00)", At(11, 8)},
        {L"IMG_02.jpg", JpegTakenAt("2024:05:11 13:00:00"), At(11, 13)},
        {L"IMG_09.jpg", JpegTakenAt("2024:05:11 11:00:00", "+02:00"), At(11, 9), true, L" (+02:00)", At(11, 11)},
        {L"IMG_04.heic", HeicTakenAt("2024:05:12 08:00:00"), At(12, 8)},
        {L"IMG_10.mp4", MovieTakenAt({2024, 5, 12, 12, 0, 0}), At(12, 12), true},
        {L"IMG_06.jpg", JpegTakenAt("2024:05:12 18:00:00"), At(12, 18)},
        {L"IMG_08.png", PngTakenAt("2024:05:12 07:00:00"), At(12, 7)},
    };
}

std::wstring Two(int n) { return std::wstring(n < 10 ? L"0" : L"") + std::to_wstring(n); }

// The moments in the prefix's own zone, as the program shows them.
SYSTEMTIME Local(const Shot& shot) {
    if (!shot.moment) return shot.taken;
    SYSTEMTIME local{};
    EXPECT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &shot.taken, &local));
    return local;
}

std::wstring Day(const SYSTEMTIME& t) { return std::to_wstring(t.wYear) + L"-" + Two(t.wMonth) + L"-" + Two(t.wDay); }

std::wstring Extension(const std::wstring& name) { return name.substr(name.rfind(L'.')); }

// The shots in capture order, each with the name a count per day from
// `first[day]` (1 where none is given) gives it.
std::vector<std::pair<std::wstring, std::wstring>> Expected(std::map<std::wstring, int> first = {}) {
    std::vector<Shot> shots = Shots();
    std::stable_sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) {
        FILETIME x{}, y{};
        const SYSTEMTIME la = Local(a), lb = Local(b);
        SystemTimeToFileTime(&la, &x);
        SystemTimeToFileTime(&lb, &y);
        return CompareFileTime(&x, &y) < 0;
    });
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (const Shot& shot : shots) {
        const std::wstring day = Day(Local(shot));
        const int counter = first.count(day) ? first[day]++ : (first[day] = 2, 1);
        pairs.push_back({shot.name, day + L"_" + Two(counter) + Extension(shot.name)});
    }
    return pairs;
}

class DateNamesTest : public testing::Test {
protected:
    DateNamesTest() {
        ClearHistory();
        scratch.MakeDir(L"src");
        scratch.MakeDir(L"dst");
        for (const Shot& shot : Shots()) scratch.WriteFile(L"src\\" + shot.name, std::string(shot.bytes.begin(), shot.bytes.end()));
        settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"), L".*", true);
        settings.SetText(L"", kValueNamePrefix, L"<yyyy-MM-dd>_");
        settings.SetText(L"", kValueNameSuffix, L"");
        settings.SetText(L"", kValueNameCounter, L"00");
        settings.SetInt(kSectionSelection, kValueSortIndex, 4);
    }

    // The comparison list once the dates are read: old, new, state, date.
    std::vector<std::vector<std::wstring>> Rows(HWND comparison) const {
        HWND list = GetDlgItem(comparison, IDC_COMPARISON_LIST);
        EXPECT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 12; }));
        EXPECT_TRUE(WaitUntil([&] { return ControlText(comparison, IDC_COMPARISON_FILE).empty(); }));
        return ListViewRows(list, 4);
    }

    // Runs the comparison as it stands and returns the pairs it showed.
    std::vector<std::pair<std::wstring, std::wstring>> RunShown(RunningTallix& run) const {
        HWND comparison = run.ClickStart();
        EXPECT_NE(comparison, nullptr);
        if (!comparison) return {};
        std::vector<std::pair<std::wstring, std::wstring>> shown;
        for (const auto& row : Rows(comparison)) {
            EXPECT_EQ(row[2], L"") << "no line is marked";
            shown.push_back({row[0], row[1]});
        }
        PostClick(comparison, IDOK);
        EXPECT_TRUE(WaitForWindowGone(comparison));
        return shown;
    }

    ScratchFolder scratch;
    StoredSettings settings;
};

// The check box counts each day from 01 in capture order; the preview
// names its six files (the first by name) with their own days.
TEST_F(DateNamesTest, EachDayIsNumberedFromItsStartInCaptureOrder) {
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    ClickCheck(run.main, IDC_COUNT_PER_NAME, true);
    std::vector<Shot> byName = Shots();
    std::sort(byName.begin(), byName.end(), [](const Shot& a, const Shot& b) { return a.name < b.name; });
    std::wstring preview;
    std::map<std::wstring, int> counted;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::wstring day = Day(Local(byName[i]));
        preview += (i ? L"\n" : L"") + day + L"_" + Two(++counted[day]) + Extension(byName[i].name);
    }
    EXPECT_EQ(WaitForControlText(run.main, IDC_PREVIEW, preview), preview);

    const auto expected = Expected();
    EXPECT_EQ(RunShown(run), expected);
    EXPECT_EQ(expected.front().second.substr(0, 14), L"2024-05-10_01.");
    std::vector<std::wstring> made;
    for (const auto& pair : expected) made.push_back(pair.second);
    std::sort(made.begin(), made.end());
    EXPECT_EQ(scratch.FileNames(L"dst"), made);
    for (const Shot& shot : Shots())
        for (const auto& pair : expected) {
            if (pair.first != shot.name) continue;
            EXPECT_EQ(scratch.ReadFile(L"dst\\" + pair.second), std::string(shot.bytes.begin(), shot.bytes.end()));
        }
    EXPECT_EQ(run.Exit(), 105u);
    EXPECT_EQ(settings.Int(kSectionSelection, kValueCountPerName), 1);
}

// A target that holds two of the days already: each goes on after its own
// highest number, the third starts at 01. The Date column shows a time
// with its offset as the file named it, "08:00 (-04:00)", the others in
// local time.
TEST_F(DateNamesTest, IntoATargetOfTwoDaysEachDayGoesOnAfterItsOwnNumbers) {
    for (const wchar_t* held : {L"2024-05-10_01.jpg", L"2024-05-10_03.jpg", L"2024-05-11_01.png", L"2024-05-11_02.jpg",
                                L"2024-05-11_06.mov", L"holiday_09.jpg"})
        scratch.WriteFile(std::wstring(L"dst\\") + held, "held");
    settings.SetInt(kSectionSelection, kValueCountPerName, 1);
    settings.SetInt(kSectionSelection, kValueContinueNumbering, 1);
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(IsButtonChecked(run.main, IDC_COUNT_PER_NAME));

    HWND comparison = run.ClickStart();
    ASSERT_NE(comparison, nullptr);
    const auto rows = Rows(comparison);
    const auto expected = Expected({{L"2024-05-10", 4}, {L"2024-05-11", 7}});
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], expected[i].first);
        EXPECT_EQ(rows[i][1], expected[i].second);
        for (const Shot& shot : Shots()) {
            if (shot.name != rows[i][0]) continue;
            EXPECT_EQ(rows[i][3], LocalDateText(shot.offset.empty() ? Local(shot) : shot.named) + shot.offset);
        }
    }
    PostClick(comparison, IDOK);
    ASSERT_TRUE(WaitForWindowGone(comparison));
    EXPECT_EQ(scratch.FileNames(L"dst").size(), 18u);
    EXPECT_EQ(scratch.ReadFile(L"dst\\2024-05-10_03.jpg"), "held");
    EXPECT_EQ(run.Exit(), 105u);
}

// An unknown field marks every line with the field as typed, and Start
// refuses the run, naming the first file.
TEST_F(DateNamesTest, AnUnknownFieldIsMarkedAndTheRunRefused) {
    settings.SetText(L"", kValueNamePrefix, L"<yyyy-QQ>_");
    const bool german = RunsInGerman();
    const std::wstring mark = german ? L"! unbekanntes Datumsfeld <yyyy-QQ>" : L"! unknown date field <yyyy-QQ>";
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(ControlText(run.main, IDC_PREVIEW), german ? L"<Fehler beim Generieren !!>" : L"<Error generating !!>");
    HWND comparison = run.ClickStart();
    ASSERT_NE(comparison, nullptr);
    const auto rows = Rows(comparison);
    ASSERT_EQ(rows.size(), 12u);
    for (const auto& row : rows) {
        EXPECT_EQ(row[2], mark) << row[0].size();
        EXPECT_NE(row[1].find(L"<yyyy-QQ>_"), std::wstring::npos);
    }
    PostClick(comparison, IDOK);
    HWND box = run.WaitForDialog(german ? L"Fehler" : L"error");
    ASSERT_NE(box, nullptr);
    const std::wstring pair = L"\"" + scratch.Sub(L"src") + L"\\" + rows[0][0] + L"\" " + (german ? L"nach" : L"to") + L" \"" +
                              scratch.Sub(L"dst") + L"\\" + rows[0][1] + L"\": " + mark.substr(2);
    const std::wstring expected =
        german ? L"12 der geplanten Namen können nicht vergeben werden; nichts wurde umbenannt.\nDer erste: " + pair
               : L"12 of the planned names cannot be given; nothing was renamed.\nThe first: " + pair;
    EXPECT_EQ(MessageBoxText(box), expected);
    PostClick(box, IDOK);
    ASSERT_TRUE(WaitForWindowGone(comparison));
    EXPECT_TRUE(scratch.FileNames(L"dst").empty());
    EXPECT_EQ(run.Exit(), 105u);
}

}  // namespace
