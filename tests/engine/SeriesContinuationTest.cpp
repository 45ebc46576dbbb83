/*
 * Checks where a counter starts when a run goes on with a series already in the target folder. The
 * first test feeds lists of names straight into ContinuedCounterStart, which looks for names made
 * of the begin text, digits and the end text. The second goes through PlanRun on a fake file
 * system and expects a counter without room to end in an error that names the file holding the
 * highest number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SeriesContinuation.h"
#include "engine/SourceView.h"
#include "tests/support/FakeFileSystem.h"

namespace {

TEST(SeriesContinuation, GoesOnOneStepAfterTheHighestNumberOfTheSeries) {
    // The defaults describe names such as Datei0122.txt: begin text, a counter of at least two
    // digits, then 22. A row sets only what differs, and expected has no default because each row
    // must give it.
    struct Case {
        const char* what;
        std::vector<std::wstring> target;
        std::wstring begin = L"Datei";
        std::wstring end = L"22";
        std::wstring pattern = L"00";
        std::int32_t start = 1;
        std::int32_t step = 1;
        std::int32_t expected;
    };
    // The counters are 1 to 5 and 9, the 22 behind them being the end text. The gap and the .jpg
    // show that the highest number counts, whatever the extension.
    const std::vector<std::wstring> series = {L"Datei0122.txt", L"Datei0222.txt", L"Datei0322.txt",
                                              L"Datei0422.txt", L"Datei0522.txt", L"Datei0922.jpg"};
    // With step 2 the series goes on at 9 + 2 = 11, while a start of 40 wins because it is higher.
    // Without an end text Datei0922 reads as 922, which gives 923. Datei722 has only one digit
    // before the 22 and the pattern asks for two, so it is passed over and 1 + 1 = 2 remains.
    // Numbers at or beyond the 32-bit limit give 2147483647 instead of wrapping.
    const Case cases[] = {
        {.what = "an empty target", .target = {}, .expected = 1},
        {.what = "no name of the form", .target = {L"Bild0122.txt", L"Datei.txt", L"Datei22.txt", L"notes"}, .expected = 1},
        {.what = "several, any extension", .target = series, .expected = 10},
        {.what = "a start higher than the series", .target = series, .start = 40, .expected = 40},
        {.what = "a start just at the next number", .target = series, .start = 10, .expected = 10},
        {.what = "step 2", .target = series, .step = 2, .expected = 11},
        {.what = "another begin text", .target = series, .begin = L"Foto", .expected = 1},
        {.what = "another end text", .target = series, .end = L"23", .expected = 1},
        {.what = "no end text: the end digits count as counter", .target = series, .end = L"", .expected = 923},
        {.what = "more digits than the pattern", .target = {L"Datei0122.txt", L"Datei12322.txt"}, .expected = 124},
        {.what = "fewer digits than the pattern", .target = {L"Datei0122.txt", L"Datei722.txt"}, .pattern = L"00", .expected = 2},
        {.what = "a wider pattern leaves narrower numbers out", .target = series, .pattern = L"000", .expected = 1},
        {.what = "case differences", .target = {L"DATEI0722.TXT", L"datei0322.txt"}, .expected = 8},
        {.what = "Latin-1 letters fold too", .target = {L"\u00C4pfel0422.txt"}, .begin = L"\u00E4pfel", .expected = 5},
        {.what = "no extension", .target = {L"Datei0622"}, .expected = 7},
        {.what = "a dot inside the end text", .target = {L"Datei06.final"}, .end = L".final", .expected = 7},
        {.what = "a letter among the digits", .target = {L"Datei0x22.txt", L"Datei0222.txt"}, .expected = 3},
        {.what = "more than one extension part", .target = {L"Datei0822.tar.gz"}, .expected = 1},
        {.what = "a number beyond 32 bits", .target = {L"Datei9999999999922.txt"}, .expected = 2147483647},
        {.what = "the largest counter", .target = {L"Datei214748364722.txt"}, .expected = 2147483647},
        {.what = "a negative step counts down from the highest", .target = {L"Datei0322.txt"}, .step = -1, .expected = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenameOptions options;
        options.beginText = c.begin;
        options.endText = c.end;
        options.counterPattern = c.pattern;
        options.counterStart = c.start;
        options.counterStep = c.step;
        SourceListing target;
        for (const std::wstring& name : c.target) target.Add(name);
        EXPECT_EQ(ContinuedCounterStart(options, target), c.expected);
    }
}

// A series whose counter has no room left after the target's highest
// number names the file that holds it, for the message at Start.
TEST(SeriesContinuation, ACounterWithNoRoomNamesTheFileItGoesOnAfter) {
    struct Case {
        const char* what;
        std::wstring holder;  // in the target, besides Photo0007.jpg
    };
    // After 9999 comes 10000, which no longer fits the four digits of the pattern; the second
    // number does not fit the counter's type at all.
    const Case cases[] = {{"four nines", L"Photo9999.jpg"}, {"a number beyond 32 bits", L"Photo99999999999999999999.jpg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        for (const wchar_t* name : {L"a.jpg", L"b.jpg"}) fs.AddFile(std::wstring(L"C:\\S\\") + name);
        // A lower number of the same series, so the test fails if just any matching file is named.
        fs.AddFile(L"C:\\T\\Photo0007.jpg");
        fs.AddFile(L"C:\\T\\" + c.holder);
        RenameOptions options;
        options.sourceDirectory = L"C:\\S";
        options.targetDirectory = L"C:\\T";
        options.beginText = L"Photo";
        // Without an end text the digits run up to the extension.
        options.endText = L"";
        options.counterPattern = L"0000";
        options.fileType = L"*.jpg";
        options.continueNumbering = true;
        TaskProgress progress;
        const RunPlanning planning = PlanRun(fs, options, false, progress);
        ASSERT_EQ(planning.plan.error, PlanError::counterOverflow);
        EXPECT_EQ(planning.plan.continuedAfter, c.holder);
    }
    // The old text must be cleared when no file holds a number, or a caller reusing the string
    // would name a file from an earlier call.
    std::wstring holder = L"stale";
    SourceListing none;
    ContinuedCounterStart(RenameOptions{}, none, &holder);
    EXPECT_TRUE(holder.empty());
}

}  // namespace
