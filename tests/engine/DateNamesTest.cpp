// Names made from the date taken: the field filler, the plan that fills
// each file's date in and counts each name on its own (going on after the
// target's numbers of that name), the mark of an unknown field, and the
// preview, which reads only the dates of the files it shows.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/DateFields.h"
#include "engine/MainModel.h"
#include "engine/Plan.h"
#include "engine/Preflight.h"
#include "engine/TakenTimes.h"
#include "tests/media/CaptureSamples.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/ForwardingFileSystem.h"

namespace {

using Names = std::vector<std::wstring>;

// Runs three functions over the same text. AppendFilled writes the text with its fields filled in,
// UnknownDateField returns the first field it can't fill, or nothing, and HasDateFields tells
// whether a field is opened at all. A field is filled as a whole or not at all: in "<yyyy-QQ>"
// even the known yyyy stays as typed.
TEST(DateFields, FillEachLetterCopyTheRestAndNameTheFirstUnknownField) {
    struct Case {
        const char* what;
        std::wstring text;
        CalendarTime date;
        std::wstring filled;
        // Runs from the '<' to its '>', both included, or to the end of the text when the field is
        // never closed: "Tag <yyyy" gives "<yyyy". Empty when every field can be filled.
        std::wstring unknown;
    };
    // Each part below ten shows whether its leading zero is written, and month 5 and minute 3
    // differ so that a mix-up of MM and mm can't pass.
    const CalendarTime may{2024, 5, 9, 7, 3, 4};
    const Case cases[] = {
        {"day and separators", L"<yyyy-MM-dd>_", may, L"2024-05-09_", L""},
        {"every letter, zeros in front", L"<yyyyMMdd_HHmmss>", may, L"20240509_070304", L""},
        {"year of the century", L"<yy>", may, L"24", L""},
        {"text around, dots, spaces", L"Urlaub <dd.MM.yyyy> ", may, L"Urlaub 09.05.2024 ", L""},
        {"digits and spaces copied", L"<HH mm ss 1>", may, L"07 03 04 1", L""},
        {"two fields", L"<yyyy>-x-<MM>", may, L"2024-x-05", L""},
        {"an empty field fills nothing", L"a<>b", may, L"ab", L""},
        {"no field", L"Datei", may, L"Datei", L""},
        {"an early year keeps four digits", L"<yyyy|yy>", {7, 1, 2, 3, 4, 5}, L"0007|07", L""},
        {"a late year keeps all its digits", L"<yyyy>", {12345, 1, 1, 0, 0, 0}, L"12345", L""},
        {"a '>' outside a field stays", L"<yyyy>>", may, L"2024>", L""},
        {"another letter", L"<yyyy-QQ>", may, L"<yyyy-QQ>", L"<yyyy-QQ>"},
        {"one y", L"<y>", may, L"<y>", L"<y>"},
        {"three y", L"<yyy>", may, L"<yyy>", L"<yyy>"},
        {"five y", L"<yyyyy>", may, L"<yyyyy>", L"<yyyyy>"},
        {"one M", L"<M>", may, L"<M>", L"<M>"},
        {"letters by case", L"<DD>", may, L"<DD>", L"<DD>"},
        {"a letter beyond ASCII is copied", L"<yyyy \u00e9>", may, L"2024 \u00e9", L""},
        {"the first field fills, the second is unknown", L"<mm><hh>", may, L"03<hh>", L"<hh>"},
        {"a '<' inside a field", L"<<yyyy>", may, L"<<yyyy>", L"<<yyyy>"},
        {"unclosed", L"Tag <yyyy", may, L"Tag <yyyy", L"<yyyy"},
        {"a lone '<' opens a field", L"a<", may, L"a<", L"<"},
        {"unclosed after a field", L"<dd>_<MM", may, L"09_<MM", L"<MM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bracket stands in for text already in the buffer: the filler must append to it and
        // not overwrite it.
        std::wstring out = L"[";
        AppendFilled(out, c.text, c.date);
        EXPECT_EQ(out, L"[" + c.filled);
        EXPECT_EQ(UnknownDateField(c.text), c.unknown);
        // A '<' alone decides, so the answer is also true for the empty field in "a<>b", for an
        // unknown field and for an unclosed one.
        EXPECT_EQ(HasDateFields(c.text), c.text.find(L'<') != std::wstring::npos);
    }
}

// A listing whose files were taken at the times given, in a zone of UTC.
struct Shot {
    std::wstring name;
    CalendarTime taken;
    // True when the time is the file's own date, used because the file names no time of capture.
    bool fileDate = false;
};

SourceListing Listing(const std::vector<Shot>& shots) {
    SourceListing listing;
    listing.directory = L"C:\\Src";
    listing.listed = true;
    for (const Shot& shot : shots) {
        listing.Add(shot.name);
        // One entry is added along with each name, so takenTimes[i] belongs to the i-th file. A
        // name added without its entry would shift the dates of all files after it.
        TakenTime& time = listing.takenTimes.emplace_back();
        time.time.calendar = shot.taken;
        time.fileDate = shot.fileDate;
    }
    return listing;
}

// Holds names alone, without folder or dates, since the numbers to go on after are read from the
// names.
SourceListing Target(const Names& names) {
    SourceListing target;
    for (const std::wstring& name : names) target.Add(name);
    return target;
}

// Keeps the order of the plan's pairs, so comparing the result checks the sort as well as the text
// of each name.
Names NewNames(const Plan& plan) {
    Names names;
    for (const PlannedPair& pair : plan.pairs) names.push_back(pair.newName);
    return names;
}

// Gives names such as 2024-05-10_01.jpg, the extension being the file's own. Count per name and
// going on after the target stay at their defaults, which the tests below rely on for one count
// over all names, from 1 in steps of 1.
RenameOptions DayOptions() {
    RenameOptions options;
    options.sourceDirectory = L"C:\\Src";
    options.targetDirectory = L"C:\\Dst";
    options.fileType = L".*";
    options.beginText = L"<yyyy-MM-dd>_";
    options.endText = L"";
    // Two digits leave room for the numbers up to 99; a name in the target with a one-digit
    // counter doesn't count as one of this pattern.
    options.counterPattern = L"00";
    options.sortOrder = kSortByDateTaken;
    return options;
}

// Five shots over three days, listed out of order; one is a file date.
const std::vector<Shot> kShots = {
    {L"e.jpg", {2024, 5, 11, 12, 0, 0}},
    {L"a.jpg", {2024, 5, 10, 8, 0, 0}},
    {L"d.png", {2024, 5, 12, 10, 0, 0}, true},
    {L"c.mp4", {2024, 5, 11, 7, 0, 0}},
    {L"b.JPG", {2024, 5, 10, 9, 0, 0}},
};

TEST(DateNames, EachNameTextIsCountedOnItsOwnOrGoesOnAfterItsOwnNumbers) {
    struct Case {
        const char* what;
        bool perName;
        bool goOn;
        // When going on after the target, the count begins at the higher of this and the highest
        // number found plus one. With 5, 10 May begins at 8 because the target holds 07, while 11
        // May begins at 5 because 03 would only give 4.
        std::int32_t start;
        std::int32_t step;
        std::int32_t order;
        Names expected;
    };
    // The target holds two days already, a name of another form, and
    // a name of a day whose counter is too short.
    const SourceListing target = Target({L"2024-05-10_01.jpg", L"2024-05-10_07.JPG", L"2024-05-11_03.mov", L"2024-05-11_x.jpg",
                                         L"2024-05-12_1.jpg", L"holiday_09.jpg"});
    // With one count, the highest number of any day decides: 07 on 10 May makes every name go on
    // from 08. Counted per name, 12 May begins at 01, since 2024-05-12_1 has too few digits. In
    // name order the files run a, b, c, d, e, so 12 May comes between the two files of 11 May, and
    // the count of 11 May still resumes at 02.
    const Case cases[] = {
        {"one count over all names", false, false, 1, 1, kSortByDateTaken,
         {L"2024-05-10_01.jpg", L"2024-05-10_02.JPG", L"2024-05-11_03.mp4", L"2024-05-11_04.jpg", L"2024-05-12_05.png"}},
        {"each day from the start", true, false, 1, 1, kSortByDateTaken,
         {L"2024-05-10_01.jpg", L"2024-05-10_02.JPG", L"2024-05-11_01.mp4", L"2024-05-11_02.jpg", L"2024-05-12_01.png"}},
        {"each day from its start and step", true, false, 10, 5, kSortByDateTaken,
         {L"2024-05-10_10.jpg", L"2024-05-10_15.JPG", L"2024-05-11_10.mp4", L"2024-05-11_15.jpg", L"2024-05-12_10.png"}},
        {"each day after its own highest number", true, true, 1, 1, kSortByDateTaken,
         {L"2024-05-10_08.jpg", L"2024-05-10_09.JPG", L"2024-05-11_04.mp4", L"2024-05-11_05.jpg", L"2024-05-12_01.png"}},
        {"one count after the highest of any day", false, true, 1, 1, kSortByDateTaken,
         {L"2024-05-10_08.jpg", L"2024-05-10_09.JPG", L"2024-05-11_10.mp4", L"2024-05-11_11.jpg", L"2024-05-12_12.png"}},
        {"a higher start stands", true, true, 5, 1, kSortByDateTaken,
         {L"2024-05-10_08.jpg", L"2024-05-10_09.JPG", L"2024-05-11_05.mp4", L"2024-05-11_06.jpg", L"2024-05-12_05.png"}},
        {"in name order, dates taken still fill", true, false, 1, 1, kSortNumeric,
         {L"2024-05-10_01.jpg", L"2024-05-10_02.JPG", L"2024-05-11_01.mp4", L"2024-05-12_01.png", L"2024-05-11_02.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenameOptions options = DayOptions();
        options.countPerName = c.perName;
        options.continueNumbering = c.goOn;
        options.counterStart = c.start;
        options.counterStep = c.step;
        options.sortOrder = c.order;
        // The target is passed in every case, but its numbers matter only with goOn: without it 10
        // May begins at 01 although the target holds 07. A new name that the target already has,
        // such as 2024-05-10_01.jpg, is no error of the plan itself.
        const Plan plan = BuildPlan(options, Listing(kShots), &target);
        EXPECT_EQ(plan.error, PlanError::none);
        EXPECT_EQ(NewNames(plan), c.expected);
        EXPECT_EQ(plan.dates.size(), kShots.size()) << "the Date column shows the date each name took";
    }
}

// The name takes the local date; the Date column shows a time with its
// offset as the file named it, which names the moment.
TEST(DateNames, ATimeWithAnOffsetNamesTheLocalDayAndShowsAsTheFileNamedIt) {
    SourceListing listing = Listing({{L"a.jpg", {2024, 5, 11, 0, 30, 0}}, {L"b.jpg", {2024, 5, 10, 20, 0, 0}}});
    // 18:30 at four hours behind UTC is 22:30 UTC, which is 00:30 of the next day in a zone two
    // hours ahead. The local day is thus the 11th and the day the file names the 10th.
    listing.takenTimes[0].offsetMinutes = -240;
    listing.takenTimes[0].namedClock = {2024, 5, 10, 18, 30, 0};
    const Plan plan = BuildPlan(DayOptions(), listing);
    ASSERT_EQ(plan.dates.size(), 2u);
    // Sorted by local time, b.jpg at 20:00 on the 10th comes before a.jpg at 00:30 on the 11th. By
    // the clock the file names, 18:30, a.jpg would have come first.
    EXPECT_EQ(NewNames(plan), (Names{L"2024-05-10_01.jpg", L"2024-05-11_02.jpg"}));
    // The dates follow the order of the pairs and not of the listing, so index 1 is a.jpg.
    EXPECT_EQ(plan.dates[1].local.day, 10);
    EXPECT_EQ(plan.dates[1].local.hour, 18);
    EXPECT_EQ(plan.dates[1].offsetMinutes, std::optional<std::int16_t>(-240));
    EXPECT_EQ(plan.dates[0].local.hour, 20);
    EXPECT_FALSE(plan.dates[0].offsetMinutes);
}

// Without a field all files share one name text, so counting per name and counting over all names
// come to the same numbers.
TEST(DateNames, WithoutDateFieldsACountPerNameChangesNothing) {
    RenameOptions options = DayOptions();
    options.beginText = L"Urlaub_";
    options.sortOrder = kSortNumeric;
    const SourceListing target = Target({L"Urlaub_04.jpg"});
    for (const bool goOn : {false, true}) {
        options.continueNumbering = goOn;
        options.counterStart = goOn ? 5 : 1;  // as the model takes it from the target
        options.countPerName = false;
        const Names counted = NewNames(BuildPlan(options, Listing(kShots), &target));
        options.countPerName = true;
        EXPECT_EQ(NewNames(BuildPlan(options, Listing(kShots), &target)), counted);
        EXPECT_EQ(counted.front(), goOn ? L"Urlaub_05.jpg" : L"Urlaub_01.jpg");
    }
}

TEST(DateNames, ACounterTooShortForOneDayOverflowsOnlyWhereTheDaysShareIt) {
    std::vector<Shot> shots;
    // Even numbers fall on 10 May and odd ones on 11 May, 75 each. Minute and second come from i,
    // so the times within a day rise with it: the last, i = 149, is taken at 08:02:29 on 11 May.
    for (int i = 0; i < 150; ++i)
        shots.push_back({L"p" + std::to_wstring(i) + L".jpg", {2024, 5, 10 + i % 2, 8, i / 60, i % 60}});
    RenameOptions options = DayOptions();
    const Plan shared = BuildPlan(options, Listing(shots));
    EXPECT_EQ(shared.error, PlanError::counterOverflow);
    // The numbers 1 to 99 fit two digits, too few for 150 files sharing one count but enough for
    // 75 a day.
    EXPECT_EQ(shared.counterAllows, 99u);
    options.countPerName = true;
    const Plan perDay = BuildPlan(options, Listing(shots));
    // Stops the test here on failure, as back() must not be called on a plan without pairs.
    ASSERT_EQ(perDay.error, PlanError::none);
    EXPECT_EQ(perDay.pairs.back().newName, L"2024-05-11_75.jpg");
}

TEST(DateNames, AnUnknownFieldMarksEveryLineAndALongNameIsInvalid) {
    FakeFileSystem fs;
    fs.AddFolder(L"C:\\Src");
    fs.AddFolder(L"C:\\Dst");
    // The preflight looks at the file system, so the planned sources have to exist there;
    // otherwise another conflict could be the first one reported.
    for (const Shot& shot : kShots) fs.AddFile(L"C:\\Src\\" + shot.name);
    RenameOptions options = DayOptions();
    options.endText = L"_<yyyy-QQ>";
    // An unknown field doesn't keep the plan from being built: the pairs are there with their
    // known fields filled, and it is the preflight that marks each of them.
    const Plan unknown = BuildPlan(options, Listing(kShots));
    EXPECT_EQ(unknown.unknownDateField, L"<yyyy-QQ>");
    EXPECT_EQ(unknown.pairs.front().newName, L"2024-05-10_01_<yyyy-QQ>.jpg") << "the field stays as typed";
    const PreflightReport marked = Preflight(unknown, fs, SourceCheck::asPlanned);
    EXPECT_EQ(marked.count, kShots.size());
    EXPECT_EQ(marked.firstKind, ConflictKind::unknownDateField);

    options.endText = L"_<yyyy";
    EXPECT_EQ(BuildPlan(options, Listing(kShots)).unknownDateField, L"<yyyy");

    // Filled in, a name of 255 characters is one the platform keeps; one
    // more and the preflight marks it as no name a file can have.
    options.endText = L"";
    for (const std::size_t length : {255u, 256u}) {
        SCOPED_TRACE(length);
        // For 255 the extension has 241 letters, and 13 + 1 + 241 = 255. The source name is 12
        // characters shorter than the new one, so only the new name crosses the limit.
        const std::wstring name = L"x." + std::wstring(length - 14, L'e');  // "2024-05-10_01" and a dot are 14
        const Plan plan = BuildPlan(options, Listing({{name, {2024, 5, 10, 8, 0, 0}}}));
        ASSERT_EQ(plan.pairs.size(), 1u);
        EXPECT_EQ(plan.pairs[0].newName.size(), length);
        EXPECT_TRUE(plan.unknownDateField.empty());
        fs.AddFile(L"C:\\Src\\" + name);
        const PreflightReport report = Preflight(plan, fs, SourceCheck::asPlanned);
        EXPECT_EQ(report.firstKind == ConflictKind::invalidName, length == 256);
    }
}

// The fake, counting each file opened for reading.
class CountedReads final : public ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;
    // Counts the attempt before passing it on, so an open that fails counts too.
    std::unique_ptr<FileReader> OpenForReading(const wchar_t* path) override {
        ++opens;
        return ForwardingFileSystem::OpenForReading(path);
    }
    int opens = 0;
};

std::string Jpeg(const std::string& exifDate) {
    const ByteString bytes = JpegTakenAt(exifDate);
    return std::string(bytes.begin(), bytes.end());
}

TEST(DateNames, ThePreviewReadsTheDatesOfTheFilesItShowsAlone) {
    FakeFileSystem fake;
    fake.AddFolder(L"C:\\Src");
    // Forty photos, two a day from 1 May on; a text file written on 20 May.
    for (int i = 0; i < 40; ++i) {
        // Photos 0 and 1 are of 1 May, 38 and 39 of 20 May; the last digit of the seconds orders
        // the two of a day.
        const int day = 1 + i / 2;
        const std::string date = "2024:05:" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 08:00:0" + std::to_string(i % 2);
        fake.AddFile(L"C:\\Src\\IMG_" + std::to_wstring(100 + i) + L".jpg", {.content = Jpeg(date)});
    }
    // The number 1 puts this file first by name, while 10:00 on 20 May makes it the latest by
    // date. Its place in the preview therefore tells which order the preview uses.
    fake.AddFile(L"C:\\Src\\IMG_1.txt", {.lastWriteTime = FakeFileSystem::TimeOf({2024, 5, 20, 10, 0, 0}), .content = "plain"});
    CountedReads fs(fake);
    const SourceListing listing = ListFolder(fs, L"C:\\Src", false);
    const std::vector<std::wstring> extensions = FileExtensions(listing);
    RenameOptions options = DayOptions();
    options.countPerName = true;

    const PreviewDates dates = ReadPreviewDates(fs, options, listing);
    // One open for the text file, which has no capture time and falls back to its write time, and
    // five for the first photos. Listing the folder opens none. The counter is never reset, so
    // this check has to come before the later previews.
    EXPECT_EQ(fs.opens, 6);
    // The text file leads although the options sort by date taken: the preview keeps the order of
    // the names, since sorting by date would mean reading all 41 files.
    EXPECT_EQ(BuildPreview(options, listing, extensions, &dates),
              (Names{L"2024-05-20_01.txt", L"2024-05-01_01.jpg", L"2024-05-01_02.jpg", L"2024-05-02_01.jpg", L"2024-05-02_02.jpg",
                     L"2024-05-03_01.jpg"}));

    // Continued, each day of the preview goes on after its own numbers.
    const SourceListing target = Target({L"2024-05-01_04.jpg", L"2024-05-20_02.txt"});
    options.continueNumbering = true;
    // The target goes in here and not into BuildPreview, so the numbers to go on after reach the
    // preview through the PreviewDates.
    const PreviewDates continued = ReadPreviewDates(fs, options, listing, &target);
    const Names preview = BuildPreview(options, listing, extensions, &continued);
    ASSERT_EQ(preview.size(), 6u);
    EXPECT_EQ(preview[0], L"2024-05-20_03.txt");
    EXPECT_EQ(preview[1], L"2024-05-01_05.jpg");
    // The target has no name of 2 May, so that day still begins at 01.
    EXPECT_EQ(preview[3], L"2024-05-02_01.jpg");

    // An unknown field leaves no preview; fewer files than six show as
    // many names as there are.
    options.beginText = L"<yyyy-QQ>";
    const PreviewDates unknown = ReadPreviewDates(fs, options, listing);
    EXPECT_TRUE(BuildPreview(options, listing, extensions, &unknown).empty());
    options.beginText = L"<dd>_";
    // The filter alone would match the forty photos too; the file type below leaves just the text
    // file. Numbering is still set to go on, but with no target passed the count begins at 01.
    options.filter = L"IMG_1*";
    options.fileType = L".txt";
    const PreviewDates one = ReadPreviewDates(fs, options, listing);
    EXPECT_EQ(BuildPreview(options, listing, extensions, &one), Names{L"20_01.txt"});
}

}  // namespace

// Start lists only the files its plan can take; with a date field in
// another order than by date taken, the dates are still read from that
// listing, so every file the plan takes has its date.
TEST(DateNames, AStartThatListsOnlyTheMatchingFilesKeepsThemForTheirDates) {
    FakeFileSystem fs;
    fs.AddFolder(L"C:\\Src");
    fs.AddFolder(L"C:\\Dst");
    fs.AddFile(L"C:\\Src\\IMG_2.jpg", {.content = Jpeg("2024:05:11 08:00:00")});
    fs.AddFile(L"C:\\Src\\IMG_1.jpg", {.content = Jpeg("2024:05:10 08:00:00")});
    fs.AddFile(L"C:\\Src\\notes.txt", {.content = "plain"});
    RenameOptions options = DayOptions();
    options.fileType = L".jpg";
    options.sortOrder = kSortNumeric;
    MainModel model(options, fs);
    model.Start();
    // The listing may not be finished when Start returns, and the plan needs all of it, so this
    // waits for the rest, up to 30 seconds.
    ASSERT_TRUE(model.SourceListed() || model.ContinueSourceListing(std::chrono::seconds(30)));
    ASSERT_EQ(model.PlanForRun().error, PlanError::none);
    // A reference, so that ReadTakenTimes puts the dates into the very listing the second
    // BuildPlan reads. The first plan, from PlanForRun, was made before any date was read.
    SourceListing& listing = model.SourceForDates();
    const RenameOptions naming = model.Naming();
    // Uses the filter and file type of the same naming options the plan is built with, so the
    // files whose dates are read are the ones the plan takes; notes.txt is not among them.
    const std::vector<std::size_t> files = MatchingFiles(listing, naming.filter, naming.fileType);
    ASSERT_EQ(files.size(), 2u);
    ASSERT_TRUE(ReadTakenTimes(fs, listing, files, model.TakenTimes()));
    EXPECT_EQ(NewNames(BuildPlan(naming, listing)), (Names{L"2024-05-10_01.jpg", L"2024-05-11_02.jpg"}));
}
