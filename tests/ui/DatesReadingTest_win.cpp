// The comparison dialog of a plan by date taken, shown in this process over
// a folder of small photos, through a file system that holds the reading at
// one file until the test lets it go: the dialog says how far the reading
// is, Start waits, the list fills in capture order once the dates are in,
// Cancel stops the reading, and what was read is not read again.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Plan.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"
#include "tests/media/CaptureSamples.h"
#include "tests/support/HeldFileSystem.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"
#include "ui/ComparisonDialog_win.h"

namespace {

constexpr int kPhotos = 300;

// Photo k (from 1) is taken at minute k * 97 mod 300 after 8 o'clock: in
// an order of neither its name nor the folder's.
int MinuteTaken(int photo) { return photo * 97 % kPhotos; }

std::wstring PhotoName(int photo) {
    wchar_t name[32];
    std::swprintf(name, 32, L"IMG_%04d.jpg", photo);
    return name;
}

std::wstring ReadingText(int done) {
    const std::wstring n = std::to_wstring(done);
    const std::wstring total = std::to_wstring(kPhotos);
    return RunsInGerman() ? L"Aufnahmedaten werden gelesen \u2026 " + n + L" von " + total
                          : L"Reading dates \u2026 " + n + L" of " + total;
}

LRESULT Lines(HWND list) { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); }

class DatesReadingTest : public testing::Test {
protected:
    DatesReadingTest() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        scratch.MakeDir(L"src");
        scratch.MakeDir(L"dst");
        for (int photo = 1; photo <= kPhotos; ++photo) {
            char taken[32];
            std::snprintf(taken, sizeof taken, "2021:06:15 %02d:%02d:00", 8 + MinuteTaken(photo) / 60, MinuteTaken(photo) % 60);
            const ByteString jpeg = JpegTakenAt(taken);
            scratch.WriteFile(L"src\\" + PhotoName(photo), std::string(jpeg.begin(), jpeg.end()));
        }
        naming.sourceDirectory = scratch.Sub(L"src");
        naming.targetDirectory = scratch.Sub(L"dst");
        naming.fileType = L".jpg";
        naming.counterPattern = L"000";
        naming.sortOrder = kSortByDateTaken;
    }
    // A test that failed midway leaves nothing waiting.
    ~DatesReadingTest() override {
        for (HeldFileSystem& reading : readings) reading.Release();
        if (!shown.joinable()) return;
        if (HWND dialog = FindProcessWindow(GetCurrentProcessId(), L"Vergleich", L"#32770")) PostClick(dialog, IDCANCEL);
        shown.join();
    }

    // The reading held as it opens its `held`-th file (0: never).
    HeldFileSystem& Holding(int held) { return readings.emplace_back(PlatformFileSystem(), HeldFileSystem::Call::read, held); }

    // As Start opens it: the source listed again, the plan made before the
    // dates are read, then the dialog, here on a thread of its own.
    HWND Open(FileSystem& fs) {
        listing = ListFolder(PlatformFileSystem(), naming.sourceDirectory, false);
        plan = BuildPlan(naming, listing);
        dates.emplace(DatesToRead{fs, listing, naming, cache});
        shown = std::thread([this] { result = ShowComparisonDialog(nullptr, plan, nullptr, &*dates); });
        return WaitForProcessWindow(GetCurrentProcessId(), L"Vergleich", L"#32770");
    }
    // Back, and what the dialog returned.
    INT_PTR GoBack(HWND dialog) {
        PostClick(dialog, IDCANCEL);
        shown.join();
        return result;
    }

    // The old names in the order they were taken.
    static std::vector<std::wstring> CaptureOrder() {
        std::vector<std::wstring> names(kPhotos);
        for (int photo = 1; photo <= kPhotos; ++photo) names[static_cast<std::size_t>(MinuteTaken(photo))] = PhotoName(photo);
        return names;
    }
    static std::vector<std::wstring> OldNames(HWND list) {
        std::vector<std::wstring> names;
        for (const std::vector<std::wstring>& row : ListViewRows(list, 1)) names.push_back(row[0]);
        return names;
    }

    StoredSettings settings;
    ScratchFolder scratch;
    RenameOptions naming;
    SourceListing listing;
    Plan plan;
    TakenTimeCache cache;
    std::deque<HeldFileSystem> readings;
    std::optional<DatesToRead> dates;
    std::thread shown;
    INT_PTR result = 0;
};

TEST_F(DatesReadingTest, ShowsHowFarTheReadingIsUntilTheListFillsInCaptureOrder) {
    HeldFileSystem& held = Holding(101);
    HWND dialog = Open(held);
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, IDC_COMPARISON_LIST);
    EXPECT_EQ(WaitForControlText(dialog, IDC_COMPARISON_FILE, ReadingText(100)), ReadingText(100));
    EXPECT_EQ(Lines(list), 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    // Start, even sent past the disabled button, waits for the plan.
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);

    held.Release();
    ASSERT_TRUE(WaitUntil([&] { return Lines(list) == kPhotos; }));
    EXPECT_EQ(WaitForControlText(dialog, IDC_COMPARISON_FILE, L""), L"") << "the check follows the reading";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    EXPECT_EQ(OldNames(list), CaptureOrder());
    const std::vector<std::vector<std::wstring>> rows = ListViewRows(list, 4);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kPhotos));
    EXPECT_EQ(rows[0][1], L"Datei00122.jpg");
    EXPECT_EQ(rows[0][3], LocalDateText(SYSTEMTIME{2021, 6, 0, 15, 8, 0, 0, 0}));
    EXPECT_EQ(scratch.FileNames(L"dst"), std::vector<std::wstring>{}) << "nothing ran";
    EXPECT_EQ(GoBack(dialog), 2);
    EXPECT_EQ(held.Calls(), kPhotos);

    // Start again: the folder listed anew, none of its files read again.
    HeldFileSystem& again = Holding(0);
    dialog = Open(again);
    ASSERT_NE(dialog, nullptr);
    list = GetDlgItem(dialog, IDC_COMPARISON_LIST);
    ASSERT_TRUE(WaitUntil([&] { return Lines(list) == kPhotos; }));
    EXPECT_EQ(OldNames(list), CaptureOrder());
    EXPECT_EQ(GoBack(dialog), 2);
    EXPECT_EQ(again.Calls(), 0);
}

// Cancel during the reading goes back at once; the reading stops after the
// file it reads, and the next one reads only the files it had not read.
TEST_F(DatesReadingTest, CancelStopsTheReadingWhichKeepsWhatItRead) {
    HeldFileSystem& held = Holding(51);
    HWND dialog = Open(held);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WaitForControlText(dialog, IDC_COMPARISON_FILE, ReadingText(50)), ReadingText(50));
    PostClick(dialog, IDCANCEL);
    ASSERT_TRUE(WaitForWindowGone(dialog));
    held.Release();
    shown.join();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(held.Calls(), 51);
    EXPECT_TRUE(listing.takenTimes.empty());

    HeldFileSystem& rest = Holding(0);
    dialog = Open(rest);
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, IDC_COMPARISON_LIST);
    ASSERT_TRUE(WaitUntil([&] { return Lines(list) == kPhotos; }));
    EXPECT_EQ(OldNames(list), CaptureOrder());
    EXPECT_EQ(GoBack(dialog), 2);
    EXPECT_EQ(rest.Calls(), kPhotos - 51);
}

// Names with a date field are made once the dates are read, whatever the
// order; counted each on its own, each hour of the photos goes from 01,
// and a year of them all is too many for two digits, which only then shows.
TEST_F(DatesReadingTest, DateFieldsAreFilledOnceTheDatesAreRead) {
    naming.sortOrder = kSortNumeric;
    naming.counterPattern = L"00";
    naming.countPerName = true;
    naming.beginText = L"<HH>h_";
    naming.endText = L"";
    HWND dialog = Open(Holding(0));
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, IDC_COMPARISON_LIST);
    ASSERT_TRUE(WaitUntil([&] { return Lines(list) == kPhotos; }));
    const std::vector<std::vector<std::wstring>> rows = ListViewRows(list, 4);
    // In name order: IMG_0001 at 09:37, IMG_0002 at 11:14, IMG_0003 at 12:51.
    EXPECT_EQ(rows[0][1], L"09h_01.jpg");
    EXPECT_EQ(rows[1][1], L"11h_01.jpg");
    EXPECT_EQ(rows[2][1], L"12h_01.jpg");
    EXPECT_EQ(rows[0][3], LocalDateText(SYSTEMTIME{2021, 6, 0, 15, 9, 37, 0, 0}));
    EXPECT_EQ(rows.back()[1], L"08h_60.jpg") << "IMG_0300, the last of its hour";
    EXPECT_EQ(GoBack(dialog), 2);

    // The dates are in before the dialog shows: the message comes instead.
    naming.beginText = L"<yyyy>_";
    listing = ListFolder(PlatformFileSystem(), naming.sourceDirectory, false);
    plan = BuildPlan(naming, listing);
    dates.emplace(DatesToRead{Holding(0), listing, naming, cache});
    shown = std::thread([this] { result = ShowComparisonDialog(nullptr, plan, nullptr, &*dates); });
    const bool german = RunsInGerman();
    HWND box = WaitForProcessWindow(GetCurrentProcessId(), german ? L"Information" : L"information", L"#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), german ? L"Der Namenszähler 00 erlaubt 99 Dateien; 300 Dateien gefunden."
                                          : L"The name counter 00 allows 99 files; 300 files found.");
    PostClick(box, IDOK);
    shown.join();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(scratch.FileNames(L"dst"), std::vector<std::wstring>{});
}

}  // namespace
