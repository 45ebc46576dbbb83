// The main dialog of the real Tallix.exe, driven from outside under Wine:
// typed paths, counts, file types, preview, the change rules, exit codes and
// the texts of both languages.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <map>

#include "res/resource.h"
#include "settings/SettingNames.h"
#include "tests/media/CaptureSamples.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

// "<S>" in a row stands for the scratch folder.
std::wstring InScratch(const ScratchFolder& scratch, std::wstring_view text) {
    // Text without the marker, such as "Photos", comes back unchanged. "<S>\src" becomes the
    // scratch path followed by "\src". The search restarts at the front after each replacement and
    // still ends, because '<' and '>' can't occur in a Windows path.
    std::wstring out(text);
    for (std::size_t at; (at = out.find(L"<S>")) != std::wstring::npos;) out.replace(at, 3, scratch.Path());
    return out;
}

// Cuts each wide character down to one char, so only ASCII survives intact. That is enough here,
// since the result goes into trace and failure messages and is not compared with anything.
std::string Narrow(std::wstring_view text) { return std::string(text.begin(), text.end()); }

// Joins with '\n' between the lines and none at the end, the form in which the preview field's
// text is compared: {"10.txt", "10.txt"} gives "10.txt\n10.txt". The break depends on the text so
// far being non-empty, so an empty first line would leave no trace.
std::wstring Lines(std::initializer_list<std::wstring_view> lines) {
    std::wstring out;
    for (std::wstring_view line : lines) {
        if (!out.empty()) out += L'\n';
        out += line;
    }
    return out;
}

// IsWindowEnabled returns FALSE for a handle that is no window, so a dialog without this button
// reads as "not enabled" and not as an error.
bool StartEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }

// The smallest rectangle around what differs from the most common colour,
// and the pixels inside it.
struct Ink {
    // In pixels of the capture it was found in, with right and bottom exclusive. The copied pixels
    // carry no position, which lets two inks from different places be compared directly.
    RECT box{};
    ScreenPixels pixels;
};

// Works in three passes: count the colours, grow a box around what is not background, copy that
// box out. Whatever lies around the text, such as margins and alignment, falls away.
Ink FindInk(const ScreenPixels& shot) {
    std::map<std::uint32_t, int> counts;
    for (std::uint32_t p : shot.pixels) ++counts[p];
    std::uint32_t background = 0;
    // Starting at -1 lets the first colour win at once. On a tie the strict comparison keeps the
    // earlier one, which is the smaller value since the map is sorted.
    int most = -1;
    for (const auto& [colour, n] : counts)
        if (n > most) most = n, background = colour;
    Ink ink;
    // The box starts inside out so that the first ink pixel sets all four sides. A single pixel at
    // (5, 3) ends as left 5, top 3, right 6, bottom 4, that is 1 by 1.
    ink.box = {shot.width, shot.height, -1, -1};
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.At(x, y) != background) {
                ink.box.left = std::min<LONG>(ink.box.left, x);
                ink.box.top = std::min<LONG>(ink.box.top, y);
                ink.box.right = std::max<LONG>(ink.box.right, x + 1);
                ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
            }
    // right is still -1 when no pixel differed from the background. Going on would give a negative
    // width, so a plain or empty capture yields an empty Ink.
    if (ink.box.right < 0) return {};
    ink.pixels.width = ink.box.right - ink.box.left;
    ink.pixels.height = ink.box.bottom - ink.box.top;
    // Copied row by row from the top, so the pixels stay in step with the width and height set
    // above.
    for (int y = ink.box.top; y < ink.box.bottom; ++y)
        for (int x = ink.box.left; x < ink.box.right; ++x) ink.pixels.pixels.push_back(shot.At(x, y));
    return ink;
}

// Walks the direct children only, starting with the topmost. Because windows that are already
// hidden are left out, a caller can hide the returned ones and show the same ones again without
// revealing a control the dialog itself keeps hidden.
std::vector<HWND> VisibleChildren(HWND dialog, HWND except) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (child != except && IsWindowVisible(child)) children.push_back(child);
    return children;
}

// What a control shows of its text: its client area, painted last.
Ink ShownInk(HWND dialog, HWND control) {
    // Without RDW_INVALIDATE this only carries out paints that are already pending, in the dialog
    // and its children. The control is then invalidated, erased and painted by itself, so no late
    // paint of a neighbour can land on top of it before the capture.
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return FindInk(SettledCapture(ClientRectOnScreen(control)));
}

class MainDialogTest : public testing::Test {
protected:
    // Members are destroyed in reverse order: the running program goes first, then the settings,
    // then the folder. Keep this order, or the program could outlive the files and settings it
    // works with.
    ScratchFolder scratch;
    StoredSettings settings;
    RunningTallix tallix;
};

TEST_F(MainDialogTest, TypedPathsAreCorrectedAndRewritten) {
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"src\\sub");
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"src\\a.txt", "a");
    scratch.WriteFile(L"src\\b.txt", "b");
    scratch.WriteFile(L"src\\sub\\c.txt", "c");
    scratch.WriteFile(L"dst\\x.bin", "x");
    settings.SetSelection(scratch.Path(), scratch.Path());
    ASSERT_TRUE(tallix.Start());

    struct Row {
        int field;
        const wchar_t* typed;
        const wchar_t* shown;
        int countId;
        const wchar_t* count;
    };
    // The rows run one after another in the same dialog. A missing tail is cut back to the deepest
    // existing folder, a file gives way to its folder, and a run of trailing backslashes shrinks
    // to one. "Photos", "C:Photos" and "\Photos" don't name a full path from a drive, so they
    // empty the field and the count drops to 0. Only files directly in the folder count: src holds
    // a.txt, b.txt and the folder sub, hence 2. The last source row must be one that empties the
    // field, as the checks after the loop build on it.
    const Row rows[] = {
        {IDC_SOURCE_PATH, L"<S>\\src\\missing\\deeper", L"<S>\\src", IDC_FOUND_COUNT, L"2"},
        {IDC_SOURCE_PATH, L"<S>\\src\\sub", L"<S>\\src\\sub", IDC_FOUND_COUNT, L"1"},
        {IDC_SOURCE_PATH, L"<S>\\src\\\\\\", L"<S>\\src\\", IDC_FOUND_COUNT, L"2"},
        {IDC_SOURCE_PATH, L"<S>\\src\\a.txt", L"<S>\\src", IDC_FOUND_COUNT, L"2"},
        {IDC_SOURCE_PATH, L"Photos", L"", IDC_FOUND_COUNT, L"0"},
        {IDC_SOURCE_PATH, L"<S>\\src", L"<S>\\src", IDC_FOUND_COUNT, L"2"},
        {IDC_SOURCE_PATH, L"C:Photos", L"", IDC_FOUND_COUNT, L"0"},
        {IDC_TARGET_PATH, L"<S>\\dst\\missing", L"<S>\\dst", IDC_TARGET_COUNT, L"1"},
        {IDC_TARGET_PATH, L"\\Photos", L"", IDC_TARGET_COUNT, L"0"},
        {IDC_TARGET_PATH, L"<S>\\src\\sub", L"<S>\\src\\sub", IDC_TARGET_COUNT, L"1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.typed));
        // Nothing waits between typing and reading, so the test also demands that path and count
        // are up to date by the time EnterText returns.
        EnterText(tallix.main, row.field, InScratch(scratch, row.typed));
        EXPECT_EQ(ControlText(tallix.main, row.field), InScratch(scratch, row.shown));
        EXPECT_EQ(ControlText(tallix.main, row.countId), row.count);
    }
    // The start button follows the found count only: the source is empty now.
    EXPECT_FALSE(StartEnabled(tallix.main));

    // 105 is the code that the test of the ways out expects for the menu's Exit; cancelling gives
    // 2 instead.
    EXPECT_EQ(tallix.Exit(), 105u);
    // What is saved is the corrected text left by the last row of each field, not what was typed:
    // "C:Photos" was emptied and is stored as empty.
    EXPECT_EQ(settings.Text(kSectionSelection, kValueSourcePath), L"");
    EXPECT_EQ(settings.Text(kSectionSelection, kValueTargetPath), scratch.Sub(L"src\\sub"));
}

TEST_F(MainDialogTest, CountsFollowFilterFileTypeAndHiddenFiles) {
    scratch.MakeDir(L"src");
    // A folder whose name looks like a text file. It must show up neither in the count nor through
    // the ".txt" filter.
    scratch.MakeDir(L"src\\folder.txt");
    scratch.WriteFile(L"src\\a.txt");
    scratch.WriteFile(L"src\\b.TXT");
    scratch.WriteFile(L"src\\c.jpg");
    scratch.WriteFile(L"src\\x.dat");
    scratch.WriteFile(L"src\\hidden.txt", {}, FILE_ATTRIBUTE_HIDDEN);
    scratch.WriteFile(L"src\\system.png", {}, FILE_ATTRIBUTE_SYSTEM);
    settings.SetSelection(scratch.Sub(L"src"), scratch.Path(), L".JPG");
    ASSERT_TRUE(tallix.Start());

    // A stored type given in upper case is not among the lower-case items.
    std::vector<std::wstring> types = ComboItems(tallix.main, IDC_FILE_TYPE);
    // front() and begin() + 1 below are undefined on an empty list, so the test has to stop here
    // if the combo box has no items.
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), L".*");
    EXPECT_EQ(ControlText(tallix.main, IDC_FILE_TYPE), L".*");
    // ".*" has to come first, but the order of the other types is left open, so they are sorted
    // before comparing. ".txt" appears once although b.TXT differs in case, and ".png" is missing
    // because its only file is a system file.
    std::sort(types.begin() + 1, types.end());
    EXPECT_EQ(types, (std::vector<std::wstring>{L".*", L".dat", L".jpg", L".txt"}));
    // a.txt, b.TXT, c.jpg and x.dat. The folder, the hidden file and the system file are left out.
    EXPECT_EQ(ControlText(tallix.main, IDC_FOUND_COUNT), L"4");

    struct Row {
        const wchar_t* filter;
        const wchar_t* fileType;
        const wchar_t* found;
        bool startEnabled;
    };
    // The filter applies to the name in front of the type: "?" with ".dat" finds x.dat, and "a*"
    // with ".txt" finds a.txt but not b.TXT. The one row that finds nothing must also disable the
    // start button, and the row after it must enable it again.
    const Row rows[] = {
        {L"*", L".txt", L"2", true},  // b.TXT too: the listing ignores case
        {L"a*", L".txt", L"1", true},
        {L"*", L".jpg", L"1", true},
        {L"z*", L".jpg", L"0", false},
        {L"*", L".*", L"4", true},
        {L"?", L".dat", L"1", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.filter) + " " + Narrow(row.fileType));
        // The two fields are set one after the other, so in between the new filter runs with the
        // previous row's type. The checks therefore come after both.
        EnterText(tallix.main, IDC_FILTER, row.filter);
        PickComboItem(tallix.main, IDC_FILE_TYPE, row.fileType);
        EXPECT_EQ(ControlText(tallix.main, IDC_FOUND_COUNT), row.found);
        EXPECT_EQ(StartEnabled(tallix.main), row.startEnabled);
    }

    EXPECT_EQ(tallix.Exit(), 105u);
    // The values of the last row. A row added at the end of the table changes what is expected
    // here.
    EXPECT_EQ(settings.Text(kSectionSelection, kValueExtend), L".dat");
    EXPECT_EQ(settings.Text(kSectionSelection, kValueFilter), L"?");
}

TEST_F(MainDialogTest, PreviewFollowsEveryCounterSetting) {
    scratch.MakeDir(L"src");
    scratch.WriteFile(L"src\\a.txt");
    settings.SetSelection(scratch.Sub(L"src"), scratch.Path(), L".txt");
    ASSERT_TRUE(tallix.Start());

    struct Row {
        const wchar_t* pattern;
        const wchar_t* start;
        const wchar_t* step;
        const wchar_t* begin;
        const wchar_t* end;
        std::wstring preview;
    };
    // Each name is begin text, padded counter, end text and file type: "Datei" + "1" + "22" +
    // ".txt". The preview shows six numbers, and one that needs more digits than the pattern has
    // turns the whole preview into the error text. So "0" from 8 fails on reaching 10, and "00000"
    // from 99999 fails at 100000. A step of 0 is accepted and repeats the name. 4294967296 is one
    // more than 32 bits hold and reads as 0, while a leading space is skipped. The minus sign
    // takes up a place of the width: -1 in three places is "0-1", and -11 fills all three.
    const Row rows[] = {
        {L"0", L"1", L"1", L"Datei", L"22",
         Lines({L"Datei122.txt", L"Datei222.txt", L"Datei322.txt", L"Datei422.txt", L"Datei522.txt", L"Datei622.txt"})},
        {L"000", L"1", L"2", L"img_", L"",
         Lines({L"img_001.txt", L"img_003.txt", L"img_005.txt", L"img_007.txt", L"img_009.txt", L"img_011.txt"})},
        {L"0", L"8", L"1", L"x", L"", L"<Error generating !!>"},
        {L"00000", L"99999", L"1", L"x", L"", L"<Error generating !!>"},
        {L"00", L"10", L"0", L"", L"",
         Lines({L"10.txt", L"10.txt", L"10.txt", L"10.txt", L"10.txt", L"10.txt"})},
        // Not unsigned decimal numbers: read as 0.
        {L"00", L"-5", L"1", L"p", L"", Lines({L"p00.txt", L"p01.txt", L"p02.txt", L"p03.txt", L"p04.txt", L"p05.txt"})},
        {L"00", L"abc", L"4294967296", L"p", L"", Lines({L"p00.txt", L"p00.txt", L"p00.txt", L"p00.txt", L"p00.txt", L"p00.txt"})},
        // The top half of the unsigned range keeps its bits: -1, then -3.
        {L"000", L"4294967295", L"4294967294", L"p", L"",
         Lines({L"p0-1.txt", L"p0-3.txt", L"p0-5.txt", L"p0-7.txt", L"p0-9.txt", L"p-11.txt"})},
        {L"0000", L" 12", L"1", L"p", L"", Lines({L"p0012.txt", L"p0013.txt", L"p0014.txt", L"p0015.txt", L"p0016.txt", L"p0017.txt"})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.pattern) + " start " + Narrow(row.start) + " step " + Narrow(row.step));
        PickComboItem(tallix.main, IDC_COUNTER_PATTERN, row.pattern);
        EnterText(tallix.main, IDC_COUNTER_START, row.start);
        EnterText(tallix.main, IDC_COUNTER_STEP, row.step);
        EnterText(tallix.main, IDC_BEGIN_TEXT, row.begin);
        EnterText(tallix.main, IDC_END_TEXT, row.end);
        // Read only after all five values are in, because a half-entered row can pass through an
        // error preview: pattern "0" does not fit the start of the row before it.
        EXPECT_EQ(ControlText(tallix.main, IDC_PREVIEW), row.preview);
    }

    EXPECT_EQ(tallix.Exit(), 105u);
    EXPECT_EQ(settings.Text(L"", kValueNameCounter), L"0000");
    // The number read from " 12" is stored, not the text with its space.
    EXPECT_EQ(settings.Int(L"", kValueCounterStart), 12);
    EXPECT_EQ(settings.Int(L"", kValueCounterSteps), 1);
}

TEST_F(MainDialogTest, OnlyChangedValuesTriggerWork) {
    scratch.MakeDir(L"texts");
    scratch.MakeDir(L"images");
    scratch.WriteFile(L"texts\\a.txt");
    scratch.WriteFile(L"images\\a.jpg");
    scratch.WriteFile(L"images\\b.jpg");
    settings.SetSelection(scratch.Sub(L"texts"), scratch.Path());
    ASSERT_TRUE(tallix.Start());
    // Prefix "Datei", counter "00" from 1 and suffix "22" are in effect without this test setting
    // them. The ".txt" matters below: as long as it stays, the preview has not been rebuilt since
    // the source moved to a folder that holds only .jpg files.
    const std::wstring textPreview =
        Lines({L"Datei0122.txt", L"Datei0222.txt", L"Datei0322.txt", L"Datei0422.txt", L"Datei0522.txt", L"Datei0622.txt"});
    ASSERT_EQ(ControlText(tallix.main, IDC_PREVIEW), textPreview);

    // A new source refills the types and recounts but keeps the preview.
    EnterText(tallix.main, IDC_SOURCE_PATH, scratch.Sub(L"images"));
    EXPECT_EQ(ComboItems(tallix.main, IDC_FILE_TYPE), (std::vector<std::wstring>{L".*", L".jpg"}));
    EXPECT_EQ(ControlText(tallix.main, IDC_FOUND_COUNT), L"2");
    EXPECT_EQ(ControlText(tallix.main, IDC_PREVIEW), textPreview);
    // So does a new filter, and leaving a naming field unchanged.
    EnterText(tallix.main, IDC_FILTER, L"a*");
    EXPECT_EQ(ControlText(tallix.main, IDC_FOUND_COUNT), L"1");
    // Enters the values that are already there. If an unchanged field caused a rebuild, the names
    // would switch to ".jpg" and the comparison below would fail.
    EnterText(tallix.main, IDC_BEGIN_TEXT, L"Datei");
    EnterText(tallix.main, IDC_COUNTER_START, L"1");
    EXPECT_EQ(ControlText(tallix.main, IDC_PREVIEW), textPreview);
    // Copy and sort settings change nothing on screen.
    ClickCheck(tallix.main, IDC_COPY_FILES, false);
    ClickCheck(tallix.main, IDC_SORT_NUMERIC, false);
    ClickCheck(tallix.main, IDC_SORT_DATE, true);
    EXPECT_EQ(ControlText(tallix.main, IDC_PREVIEW), textPreview);
    // A changed naming value brings the preview up to date.
    EnterText(tallix.main, IDC_BEGIN_TEXT, L"Foto");
    EXPECT_EQ(ControlText(tallix.main, IDC_PREVIEW),
              Lines({L"Foto0122.jpg", L"Foto0222.jpg", L"Foto0322.jpg", L"Foto0422.jpg", L"Foto0522.jpg", L"Foto0622.jpg"}));

    EXPECT_EQ(tallix.Exit(), 105u);
    EXPECT_EQ(settings.Int(kSectionSelection, kValueCopyFiles), 0);
    // 3 stands for the order by date, the same number that selects that button in the test of
    // stored values.
    EXPECT_EQ(settings.Int(kSectionSelection, kValueSortIndex), 3);
    EXPECT_EQ(settings.Text(kSectionSelection, kValueFilter), L"a*");
    EXPECT_EQ(settings.Text(L"", kValueNamePrefix), L"Foto");
}

TEST_F(MainDialogTest, StoredValuesAreShownAsTheyAre) {
    scratch.MakeDir(L"src");
    scratch.WriteFile(L"src\\a.txt");
    // One start of the program per row: the values are stored first, then compared with what the
    // dialog shows, and read once more after it has ended.
    struct Row {
        std::int32_t start;
        std::int32_t step;
        const wchar_t* counter;
        std::int32_t sortOrder;
        const wchar_t* startShown;
        const wchar_t* stepShown;
        int selectedPattern;  // -1: none
        int checkedSort;
    };
    // The second row takes the step to the smallest 32-bit value, written as a difference because
    // 2147483648 alone does not fit an int. The third row stores a seven-digit pattern that the
    // list does not offer and a sort order of 7: no pattern is selected, and the numeric order is
    // checked as the fallback.
    const Row rows[] = {
        {-5, 1, L"0", 2, L"-5", L"1", 0, IDC_SORT_ALPHA},
        {2000000000, -2147483647 - 1, L"00000", 3, L"2000000000", L"-2147483648", 4, IDC_SORT_DATE},
        {1, 1, L"0000000", 7, L"1", L"1", -1, IDC_SORT_NUMERIC},
        {1, 1, L"00", 4, L"1", L"1", 1, IDC_SORT_TAKEN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.startShown));
        settings.SetSelection(scratch.Sub(L"src"), scratch.Path(), L".txt");
        settings.SetInt(L"", kValueCounterStart, row.start);
        settings.SetInt(L"", kValueCounterSteps, row.step);
        settings.SetText(L"", kValueNameCounter, row.counter);
        settings.SetInt(kSectionSelection, kValueSortIndex, row.sortOrder);
        // A fresh program for each row, started after the settings are written. The fixture's own
        // tallix is not started in this test.
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(ControlText(run.main, IDC_COUNTER_START), row.startShown);
        EXPECT_EQ(ControlText(run.main, IDC_COUNTER_STEP), row.stepShown);
        // CB_GETCURSEL answers CB_ERR, which is -1, when no item is selected. That is the value
        // the third row expects.
        EXPECT_EQ(SendDlgItemMessageW(run.main, IDC_COUNTER_PATTERN, CB_GETCURSEL, 0, 0), row.selectedPattern);
        EXPECT_TRUE(IsButtonChecked(run.main, row.checkedSort));
        EXPECT_EQ(run.Exit(), 105u);
        // Opening and closing the dialog without leaving a field must not rewrite anything. -5
        // survives here, although typing it would turn it into 0, and so does the unlisted pattern
        // "0000000".
        EXPECT_EQ(settings.Int(L"", kValueCounterStart), row.start);
        EXPECT_EQ(settings.Int(L"", kValueCounterSteps), row.step);
        EXPECT_EQ(settings.Text(L"", kValueNameCounter), row.counter);
    }
}

TEST_F(MainDialogTest, UnlistedCounterPatternGivesWayWhenTheListLosesTheFocus) {
    scratch.MakeDir(L"src");
    scratch.WriteFile(L"src\\a.txt");
    settings.SetSelection(scratch.Sub(L"src"), scratch.Path(), L".txt");
    settings.SetText(L"", kValueNameCounter, L"0000000");
    settings.SetInt(L"", kValueCounterStart, -5);
    ASSERT_TRUE(tallix.Start());
    // The unlisted pattern is still used as stored: -5 padded to seven places is "00000-5",
    // between "Datei" and "22". With the dot that makes the 15 characters compared here.
    EXPECT_EQ(ControlText(tallix.main, IDC_PREVIEW).substr(0, 15), L"Datei00000-522.");

    HWND list = GetDlgItem(tallix.main, IDC_COUNTER_PATTERN);
    // The message a combo box sends its parent when it loses the focus: control id and
    // notification code in wParam, its handle in lParam. SendMessageW returns only after the
    // dialog has handled it, so the results can be read right away.
    SendMessageW(tallix.main, WM_COMMAND, MAKEWPARAM(IDC_COUNTER_PATTERN, CBN_KILLFOCUS), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(ControlText(tallix.main, IDC_COUNTER_PATTERN), L"00");
    // Now "00" sets the width. The numbers run from -5 to 0: "-5" already fills two places, and
    // the final 0 is padded to "00".
    EXPECT_EQ(ControlText(tallix.main, IDC_PREVIEW),
              Lines({L"Datei-522.txt", L"Datei-422.txt", L"Datei-322.txt", L"Datei-222.txt", L"Datei-122.txt", L"Datei0022.txt"}));
    // Leaving the start field re-reads "-5", which is no unsigned number.
    EnterText(tallix.main, IDC_COUNTER_START, ControlText(tallix.main, IDC_COUNTER_START));
    EXPECT_EQ(ControlText(tallix.main, IDC_PREVIEW).substr(0, 13), L"Datei0022.txt");

    EXPECT_EQ(tallix.Exit(), 105u);
    EXPECT_EQ(settings.Text(L"", kValueNameCounter), L"00");
    // The 0 read from the start field replaces the stored -5. In the test of stored values -5 is
    // kept, because there the field is not left.
    EXPECT_EQ(settings.Int(L"", kValueCounterStart), 0);
}

TEST_F(MainDialogTest, ArrowButtonsCopyOneFolderIntoTheOther) {
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"src\\a.txt");
    scratch.WriteFile(L"src\\b.txt");
    scratch.WriteFile(L"dst\\c.jpg");
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"));
    ASSERT_TRUE(tallix.Start());
    ASSERT_EQ(ControlText(tallix.main, IDC_TARGET_COUNT), L"1");

    PostClick(tallix.main, IDC_SOURCE_TO_TARGET);
    // The click is only posted, so the program may not have handled it yet. Waiting for the target
    // count to go from 1 to 2 shows that the copy of the path has taken effect; the fields read
    // afterwards rely on that.
    EXPECT_EQ(WaitForControlText(tallix.main, IDC_TARGET_COUNT, L"2"), L"2");
    EXPECT_EQ(ControlText(tallix.main, IDC_TARGET_PATH), scratch.Sub(L"src"));
    EXPECT_EQ(ControlText(tallix.main, IDC_FOUND_COUNT), L"2");

    // Both fields name src at this point. The target has to differ again, or copying it back to
    // the source would change nothing that could be checked.
    EnterText(tallix.main, IDC_TARGET_PATH, scratch.Sub(L"dst"));
    PostClick(tallix.main, IDC_TARGET_TO_SOURCE);
    EXPECT_EQ(WaitForControlText(tallix.main, IDC_FOUND_COUNT, L"1"), L"1");
    EXPECT_EQ(ControlText(tallix.main, IDC_SOURCE_PATH), scratch.Sub(L"dst"));
    EXPECT_EQ(ComboItems(tallix.main, IDC_FILE_TYPE), (std::vector<std::wstring>{L".*", L".jpg"}));
    EXPECT_EQ(tallix.Exit(), 105u);
}

TEST_F(MainDialogTest, EveryWayOutEndsWithItsCodeAndSavesTheSettings) {
    scratch.MakeDir(L"src");
    struct Row {
        const wchar_t* name;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        void (*leave)(HWND);
        DWORD code;
    };
    // The three ways of cancelling end with 2, the value of IDCANCEL, and only the menu command
    // gives 105.
    const Row rows[] = {
        {L"Escape", [](HWND d) { PostKey(d, VK_ESCAPE); }, 2},
        {L"close box", [](HWND d) { PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, 2},
        {L"cancel button", [](HWND d) { PostClick(d, IDCANCEL); }, 2},
        {L"menu Exit", [](HWND d) { PostCommand(d, IDM_EXIT); }, 105},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.name));
        settings.SetSelection(scratch.Sub(L"src"), scratch.Path());
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        // The name of the way out serves as the suffix, so each run has its own value to save. A
        // run that saved nothing would leave the previous row's text behind and fail the check.
        EnterText(run.main, IDC_END_TEXT, row.name);
        row.leave(run.main);
        DWORD code = 0;
        // The settings are read only once the process has ended. Checking them earlier could see
        // the state before the save.
        ASSERT_TRUE(run.process.WaitForExit(code));
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(settings.Text(L"", kValueNameSuffix), row.name);
        EXPECT_TRUE(settings.Int(kSectionPosition, kValueLeft).has_value());
        EXPECT_EQ(settings.Int(kSectionPosition, kValueWindowState), 0);
    }
}

// The counts are drawn in a larger bold font than the dialog's. Each field
// must show the widest ten-digit texts whole: the same ink as in a field as
// wide and three times as tall as the dialog allows (where a cut text grows
// and a wrapped one gains a line).
TEST_F(MainDialogTest, CountFieldsShowTenDigitsInTheUserLanguage) {
    settings.SetSelection(scratch.Path(), scratch.Path());
    ASSERT_TRUE(tallix.Start());
    RECT dialogClient{};
    // The width of the client area is the most a field can get inside the dialog.
    GetClientRect(tallix.main, &dialogClient);
    for (int id : {IDC_TARGET_COUNT, IDC_FOUND_COUNT}) {
        HWND field = GetDlgItem(tallix.main, id);
        RECT own = WindowRectOnScreen(field);
        // MoveWindow takes coordinates relative to the parent, so the screen rectangle is mapped
        // into the dialog. The count of 2 treats the RECT as its two corner points.
        MapWindowPoints(nullptr, tallix.main, reinterpret_cast<POINT*>(&own), 2);
        for (const wchar_t* text : {L"9999999999", L"-2147483648", L"8888888888"}) {
            SCOPED_TRACE(testing::Message() << id << " " << Narrow(text));
            SetWindowTextW(field, text);
            // Captured first, while the field has its normal place and its neighbours are still
            // visible.
            const Ink shown = ShownInk(tallix.main, field);
            // Alone in the dialog, so no neighbour paints over the wide field.
            const std::vector<HWND> others = VisibleChildren(tallix.main, field);
            for (HWND other : others) ShowWindow(other, SW_HIDE);
            // FALSE leaves out the repaint, since ShownInk paints the field itself just before the
            // capture.
            MoveWindow(field, 0, own.top, dialogClient.right, 3 * (own.bottom - own.top), FALSE);
            const Ink whole = ShownInk(tallix.main, field);
            // Put back before the neighbours reappear, so the next text starts from the original
            // layout. SW_SHOWNA shows them without activating them.
            MoveWindow(field, own.left, own.top, own.right - own.left, own.bottom - own.top, FALSE);
            for (HWND other : others) ShowWindow(other, SW_SHOWNA);
            // Two empty inks would compare as equal, so a field that drew nothing has to fail
            // here.
            ASSERT_GT(whole.pixels.width, 0);
            // Width and height are compared first so that a failure tells a cut text from a
            // wrapped one. The pixels alone would only say that something differs.
            EXPECT_EQ(shown.pixels.width, whole.pixels.width);
            EXPECT_EQ(shown.pixels.height, whole.pixels.height);
            EXPECT_TRUE(shown.pixels == whole.pixels);
        }
    }
    EXPECT_EQ(tallix.Exit(), 105u);
}

TEST_F(MainDialogTest, TextsFollowTheUserLanguage) {
    scratch.MakeDir(L"src");
    struct Row {
        const wchar_t* copyFiles;
        const wchar_t* cancel;
        const wchar_t* sortDate;
        const wchar_t* previewError;
        const wchar_t* continueNumbering;
        const wchar_t* sortTaken;
    };
    const Row rows[] = {
        {L"Copy files (do not move)", L"&Abort", L"By date", L"<Error generating !!>",
         L"Continue after the last number in the target", L"By date taken"},
        {L"Dateien kopieren (nicht verschieben)", L"&Abbrechen", L"nach Datum", L"<Fehler beim Generieren !!>",
         L"Nach der letzten Nummer im Ziel weiterzählen", L"nach Aufnahmedatum"},
    };
    // Only the row for the current user language is checked, so a single run covers one of the two
    // languages.
    const Row& row = rows[RunsInGerman() ? 1 : 0];
    settings.SetSelection(scratch.Sub(L"src"), scratch.Path(), L".txt");
    settings.SetText(L"", kValueNameCounter, L"0");
    // A one-digit pattern starting at 9 runs out at the second number, 10. That brings up the
    // error text, which is one of the translated ones.
    settings.SetInt(L"", kValueCounterStart, 9);
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    // The window title and the start button's label are expected to be the same in both languages,
    // so they are not part of the table.
    EXPECT_EQ(WindowText(run.main), L"Tallix Files");
    EXPECT_EQ(ControlText(run.main, IDC_COPY_FILES), row.copyFiles);
    EXPECT_EQ(ControlText(run.main, IDCANCEL), row.cancel);
    EXPECT_EQ(ControlText(run.main, IDC_SORT_DATE), row.sortDate);
    EXPECT_EQ(ControlText(run.main, IDOK), L"&Start Rename");
    EXPECT_EQ(ControlText(run.main, IDC_PREVIEW), row.previewError);
    EXPECT_EQ(ControlText(run.main, IDC_CONTINUE_NUMBERING), row.continueNumbering);
    EXPECT_EQ(ControlText(run.main, IDC_SORT_TAKEN), row.sortTaken);
    EXPECT_EQ(run.Exit(), 105u);
}

// ES_READONLY is a style bit of the edit control and can be read from the window style at any
// time.
bool IsReadOnly(HWND dialog, int id) { return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & ES_READONLY) != 0; }

// Copies a.txt and b.txt through the comparison dialog and returns its lines.
std::vector<std::wstring> RunThroughComparison(RunningTallix& run) {
    // Posted, not sent: a sent click would not return while the dialog it opens is running, and
    // the lines below have to work on that dialog.
    PostClick(run.main, IDOK);
    HWND comparison = run.WaitForDialog(L"Vergleich");
    // Returned as a line of its own, so the caller's comparison fails with a readable reason.
    if (!comparison) return {L"(no comparison dialog)"};
    // The lines must be fetched before OK closes the dialog and takes the list with it.
    std::vector<std::wstring> lines = ComparisonLines(GetDlgItem(comparison, IDC_COMPARISON_LIST));
    PostClick(comparison, IDOK);
    EXPECT_TRUE(WaitForWindowGone(comparison));
    return lines;
}

TEST_F(MainDialogTest, ASeriesGoesOnAfterTheLastNumberInTheTarget) {
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"src\\a.txt", "a");
    scratch.WriteFile(L"src\\b.txt", "b");
    // The highest counter, 09, belongs to a .jpg file while the run is over .txt files. The
    // numbering must still go on after it.
    for (const wchar_t* name : {L"Datei0122.txt", L"Datei0222.txt", L"Datei0322.txt", L"Datei0422.txt", L"Datei0522.txt",
                                L"Datei0922.jpg"})
        scratch.WriteFile(std::wstring(L"dst\\") + name);
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"), L".txt", true);
    ASSERT_TRUE(tallix.Start());
    // This number has to come back when the option is switched off, so it differs both from the
    // initial 1 and from the continued 10.
    EnterText(tallix.main, IDC_COUNTER_START, L"3");
    EXPECT_FALSE(IsButtonChecked(tallix.main, IDC_CONTINUE_NUMBERING));

    ClickCheck(tallix.main, IDC_CONTINUE_NUMBERING, true);
    // "Datei0922.jpg" without prefix and suffix leaves 09, and the next number is 10.
    EXPECT_EQ(ControlText(tallix.main, IDC_COUNTER_START), L"10");
    EXPECT_TRUE(IsReadOnly(tallix.main, IDC_COUNTER_START));
    EXPECT_EQ(ControlText(tallix.main, IDC_PREVIEW),
              Lines({L"Datei1022.txt", L"Datei1122.txt", L"Datei1222.txt", L"Datei1322.txt", L"Datei1422.txt", L"Datei1522.txt"}));
    // Leaving the read-only field takes nothing from it.
    EnterText(tallix.main, IDC_COUNTER_START, L"10");

    EXPECT_EQ(RunThroughComparison(tallix), (std::vector<std::wstring>{L"a.txt  -> Datei1022.txt", L"b.txt  -> Datei1122.txt"}));
    EXPECT_EQ(scratch.ReadFile(L"dst\\Datei1022.txt"), "a");
    EXPECT_EQ(scratch.ReadFile(L"dst\\Datei1122.txt"), "b");
    // The run used 10 and 11, so the field moves on to 12. It is read with a wait because the
    // update may follow the closing of the comparison dialog.
    EXPECT_EQ(WaitForControlText(tallix.main, IDC_COUNTER_START, L"12"), L"12");
    // The second run into the same target goes on where the first ended.
    EXPECT_EQ(RunThroughComparison(tallix), (std::vector<std::wstring>{L"a.txt  -> Datei1222.txt", L"b.txt  -> Datei1322.txt"}));
    EXPECT_EQ(scratch.ReadFile(L"dst\\Datei1322.txt"), "b");
    EXPECT_EQ(WaitForControlText(tallix.main, IDC_COUNTER_START, L"14"), L"14");

    ClickCheck(tallix.main, IDC_CONTINUE_NUMBERING, false);
    // The typed 3 returns, not the 14 reached by the two runs. The preview starts from it even
    // though Datei0322.txt already exists in the target.
    EXPECT_EQ(ControlText(tallix.main, IDC_COUNTER_START), L"3");
    EXPECT_FALSE(IsReadOnly(tallix.main, IDC_COUNTER_START));
    EXPECT_EQ(ControlText(tallix.main, IDC_PREVIEW),
              Lines({L"Datei0322.txt", L"Datei0422.txt", L"Datei0522.txt", L"Datei0622.txt", L"Datei0722.txt", L"Datei0822.txt"}));
    EXPECT_EQ(tallix.Exit(), 105u);
    EXPECT_EQ(settings.Int(kSectionSelection, kValueContinueNumbering), 0);
    // The typed number is what gets saved; the continued one only appears in the field.
    EXPECT_EQ(settings.Int(L"", kValueCounterStart), 3);
}

std::string SampleContent(const char* what) {
    for (const CaptureSample& sample : FormatSamples()) {
        if (std::string(sample.what) != what) continue;
        // The buffer starts as zeros at the full file size and each piece is copied to its offset,
        // so gaps between the pieces stay zero. The pieces have to lie within that size, as the
        // copy does not check it.
        std::string content(static_cast<std::size_t>(sample.file.size), '\0');
        for (const SampleFile::Piece& piece : sample.file.pieces)
            std::copy(piece.bytes.begin(), piece.bytes.end(), content.begin() + static_cast<std::ptrdiff_t>(piece.offset));
        return content;
    }
    // ADD_FAILURE marks the test as failed but lets it run on, here with empty content for the
    // file.
    ADD_FAILURE() << "no sample " << what;
    return {};
}

// Photos and a movie by the times they were taken, a plain file by its
// write time among them, whatever their names and write times say.
TEST_F(MainDialogTest, ARunByDateTakenNamesTheFilesInCaptureOrder) {
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"dst");
    // The samples: the JPEG and the HEIC file 2021-06-15 12:34:56.123 on
    // the camera's clock, the earlier one 12:34:56.000, the digitized one
    // 12:35:07; the movie 12:34:56 UTC.
    const struct {
        const wchar_t* name;
        const char* sample;
    } files[] = {
        {L"a.jpg", "no DateTimeOriginal: DateTimeDigitized and its sub-seconds"},
        {L"b.heic", "HEIC, iloc version 0"},
        {L"c.jpg", "sub-seconds not digits"},
        {L"d.mp4", "MP4"},
        {L"e.jpg", "JPEG, little-endian"},
    };
    for (const auto& file : files) {
        scratch.WriteFile(std::wstring(L"src\\") + file.name, SampleContent(file.sample));
        // The third value is the day of the week, which the conversion to a file time ignores. All
        // five get 1 January 2030, so an order by write time could not tell them apart.
        scratch.SetLastWriteTime(std::wstring(L"src\\") + file.name, SYSTEMTIME{2030, 1, 0, 1, 0, 0, 0, 0});
    }
    // Written a day before any of them: first.
    scratch.WriteFile(L"src\\f.txt", "plain");
    // 12:00 UTC on 14 June. Even at UTC+14 that is 02:00 local time on the 15th, still before the
    // photos' 12:34:56.
    scratch.SetLastWriteTime(L"src\\f.txt", SYSTEMTIME{2021, 6, 0, 14, 12, 0, 0, 0});
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"), L".*", true);
    // Six files numbered from 1 just fit a one-digit counter.
    settings.SetText(L"", kValueNameCounter, L"0");
    ASSERT_TRUE(tallix.Start());
    ClickCheck(tallix.main, IDC_SORT_NUMERIC, false);
    ClickCheck(tallix.main, IDC_SORT_TAKEN, true);
    PostClick(tallix.main, IDOK);
    HWND comparison = tallix.WaitForDialog(L"Vergleich");
    ASSERT_NE(comparison, nullptr);
    HWND list = GetDlgItem(comparison, IDC_COMPARISON_LIST);
    // The lines come once the dates are read.
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 6; }));
    const std::vector<std::wstring> lines = ComparisonLines(list);
    // A fourth column shows the date each line was ordered by, in the
    // user's format; the plain file's is its file date, marked so.
    const auto rows = ListViewRows(list, 4);
    ASSERT_EQ(rows.size(), 6u);
    SYSTEMTIME written{2021, 6, 0, 14, 12, 0, 0, 0};
    SYSTEMTIME local{};
    // File times are in UTC and the list shows local time, so the expected text is converted with
    // the current time zone. The capture time below is on the camera's clock and stays as it is.
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &written, &local));
    const SYSTEMTIME taken{2021, 6, 0, 15, 12, 34, 56, 0};
    EXPECT_EQ(rows[0][0], L"f.txt");
    EXPECT_EQ(rows[0][3], LocalDateText(local) + L" (file date)");
    for (const auto& row : rows) {
        if (row[0] == L"c.jpg") {
            EXPECT_EQ(row[3], LocalDateText(taken));
        }
        if (row[0] != L"f.txt") {
            EXPECT_EQ(row[3].find(L"(file date)"), std::wstring::npos) << Narrow(row[0]);
        }
    }
    PostClick(comparison, IDOK);
    ASSERT_TRUE(WaitForWindowGone(comparison));
    ASSERT_EQ(lines.size(), 6u);
    // The movie's UTC time lies wherever the prefix's zone puts it; the
    // others keep their order around it.
    std::vector<std::wstring> withoutMovie;
    // rfind with position 0 matches only at the start of the line. What is kept is the text up to
    // the first space, the source name.
    for (const std::wstring& line : lines)
        if (line.rfind(L"d.mp4", 0) != 0) withoutMovie.push_back(line.substr(0, line.find(L' ')));
    // c.jpg at .000 comes before b.heic and e.jpg, which share .123, and a.jpg follows eleven
    // seconds later.
    EXPECT_EQ(withoutMovie, (std::vector<std::wstring>{L"f.txt", L"c.jpg", L"b.heic", L"e.jpg", L"a.jpg"}));
    // As the first in the order, the plain file gets number 1: "Datei" + "1" + "22".
    EXPECT_EQ(scratch.ReadFile(L"dst\\Datei122.txt"), "plain");
    EXPECT_EQ(tallix.Exit(), 105u);
    EXPECT_EQ(settings.Int(kSectionSelection, kValueSortIndex), 4);
}

// Only an order by date or by date taken shows the date column.
TEST_F(MainDialogTest, TheComparisonListShowsADateColumnOnlyForTheDateOrders) {
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"src\\a.txt");
    scratch.SetLastWriteTime(L"src\\a.txt", SYSTEMTIME{2020, 2, 0, 3, 4, 5, 6, 0});
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"), L".txt");
    ASSERT_TRUE(tallix.Start());
    SYSTEMTIME local{};
    const SYSTEMTIME written{2020, 2, 0, 3, 4, 5, 6, 0};
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &written, &local));
    // The file is a plain one without a capture date, so the order by date taken falls back to its
    // write time and marks it. The order by date shows the same time without the mark.
    const struct {
        int sortButton;
        int columns;
        std::wstring date;
    } rows[] = {
        {IDC_SORT_NUMERIC, 3, L""},
        {IDC_SORT_ALPHA, 3, L""},
        {IDC_SORT_DATE, 4, LocalDateText(local)},
        {IDC_SORT_TAKEN, 4, LocalDateText(local) + L" (file date)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sortButton);
        // Goes through all four buttons so that exactly the one of this row ends up chosen,
        // whatever the previous row left.
        for (int id : {IDC_SORT_NUMERIC, IDC_SORT_ALPHA, IDC_SORT_DATE, IDC_SORT_TAKEN}) ClickCheck(tallix.main, id, id == row.sortButton);
        PostClick(tallix.main, IDOK);
        HWND comparison = tallix.WaitForDialog(L"Vergleich");
        ASSERT_NE(comparison, nullptr);
        HWND list = GetDlgItem(comparison, IDC_COMPARISON_LIST);
        ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }));
        // The list view keeps its columns in a separate header control, and the number of header
        // items is the number of columns.
        HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), row.columns);
        if (row.columns == 4) {
            EXPECT_EQ(ListViewRows(list, 4).at(0).at(3), row.date);
        }
        // Cancelled, so no file is processed and each row finds the same single file and the same
        // target.
        PostClick(comparison, IDCANCEL);
        ASSERT_TRUE(WaitForWindowGone(comparison));
    }
    EXPECT_EQ(tallix.Exit(), 105u);
}

TEST_F(MainDialogTest, AStoredSeriesGoesOnFromTheStart) {
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"src\\a.txt");
    // Prefix and type are in a different case than the settings, and the file must still count as
    // part of the series: 07, so the field shows 8.
    scratch.WriteFile(L"dst\\datei0722.TXT");
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"), L".txt");
    settings.SetInt(kSectionSelection, kValueContinueNumbering, 1);
    ASSERT_TRUE(tallix.Start());
    EXPECT_TRUE(IsButtonChecked(tallix.main, IDC_CONTINUE_NUMBERING));
    EXPECT_EQ(ControlText(tallix.main, IDC_COUNTER_START), L"8");
    EXPECT_TRUE(IsReadOnly(tallix.main, IDC_COUNTER_START));
    EXPECT_EQ(tallix.Exit(), 105u);
    EXPECT_EQ(settings.Int(kSectionSelection, kValueContinueNumbering), 1);
    // The 8 shown in the field is not saved. The start number stays 1, ready for when the option
    // is switched off.
    EXPECT_EQ(settings.Int(L"", kValueCounterStart), 1);
}

}  // namespace

// A target of more files than one slice of its count holds: the dialog
// answers at once and the count grows to the whole number.
TEST_F(MainDialogTest, ALargeTargetIsCountedWhileTheDialogAnswers) {
    constexpr int kFiles = 2500;
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"src\\a.txt");
    for (int i = 0; i < kFiles; ++i) scratch.WriteFile(L"dst\\f" + std::to_wstring(i) + L".bin");
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"));
    ASSERT_TRUE(tallix.Start());
    // Read without waiting: the small source is already counted while the target's count may still
    // be growing.
    EXPECT_EQ(ControlText(tallix.main, IDC_FOUND_COUNT), L"1");
    // Intermediate counts are passed over; only the full 2500 ends the wait early.
    EXPECT_EQ(WaitForControlText(tallix.main, IDC_TARGET_COUNT, std::to_wstring(kFiles)), std::to_wstring(kFiles));
    EXPECT_EQ(tallix.Exit(), 105u);
}
