// The order by date taken over an in-memory folder of sample photos, movies
// and plain files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/MainModel.h"
#include "tests/media/CaptureSamples.h"
#include "tests/support/FakeFileSystem.h"

namespace {

using Names = std::vector<std::wstring>;

std::string ContentOf(const char* what) {
    std::vector<CaptureSample> samples = FormatSamples();
    for (CaptureSample& damaged : DamagedSamples()) samples.push_back(std::move(damaged));
    for (const CaptureSample& sample : samples) {
        if (std::string(sample.what) != what) continue;
        std::string content(static_cast<std::size_t>(sample.file.size), '\0');
        for (const SampleFile::Piece& piece : sample.file.pieces)
            std::copy(piece.bytes.begin(), piece.bytes.end(), content.begin() + static_cast<std::ptrdiff_t>(piece.offset));
        return content;
    }
    ADD_FAILURE() << "no sample " << what;
    return {};
}

std::string Sample(const ByteString& bytes) { return std::string(bytes.begin(), bytes.end()); }

FileTime Utc(int hour, int minute, int year = 2021) { return FakeFileSystem::TimeOf({year, 6, 15, hour, minute, 0}); }

std::string Shown(const CalendarTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

class DateTaken : public testing::Test {
protected:
    DateTaken() {
        fs.SetZoneOffset(60);  // local time is UTC + 1 hour
        fs.AddFolder(L"C:\\Dst");
    }

    void Add(const wchar_t* name, std::string content, FileTime written) {
        fs.AddFile(std::wstring(L"C:\\Src\\") + name, FakeFile{0, written, 0, std::move(content)});
    }

    static RenameOptions Options(std::int32_t sortOrder) {
        RenameOptions options;
        options.sourceDirectory = L"C:\\Src";
        options.targetDirectory = L"C:\\Dst";
        options.fileType = L".*";
        options.sortOrder = sortOrder;
        return options;
    }

    // As the program plans: by date taken, the comparison dialog reads the
    // capture times into the listing planned from and plans again.
    Plan PlanForRun(MainModel& model) {
        Plan plan = model.PlanForRun();
        if (model.Options().sortOrder != kSortByDateTaken) return plan;
        SourceListing& listing = model.SourceForDates();
        const RenameOptions naming = model.Naming();
        EXPECT_TRUE(ReadTakenTimes(fs, listing, MatchingFiles(listing, naming.filter, naming.fileType), model.TakenTimes()));
        return BuildPlan(naming, listing);
    }

    Names PlannedOrder(std::int32_t sortOrder) {
        MainModel model(Options(sortOrder), fs);
        model.Start();
        Names order;
        for (const PlannedPair& pair : PlanForRun(model).pairs) order.push_back(pair.oldName);
        return order;
    }

    FakeFileSystem fs;
};

// Capture times as the camera's clock showed them, a movie's UTC time in
// local time, and the local write time of a file without one: one timeline.
TEST_F(DateTaken, CaptureTimesAndFileDatesMergeIntoOneTimeline) {
    const FileTime muchLater = Utc(12, 0, 2030);  // written long after: only the capture time counts
    Add(L"b.heic", ContentOf("HEIC, iloc version 0"), muchLater);                   // 12:34:56.123
    Add(L"a.jpg", ContentOf("JPEG, little-endian"), muchLater);                     // 12:34:56.123, the same
    Add(L"d.jpg", ContentOf("sub-seconds not digits"), muchLater);                  // 12:34:56.000
    Add(L"c.jpg", ContentOf("no DateTimeOriginal: DateTimeDigitized and its sub-seconds"), muchLater);  // 12:35:07.45
    Add(L"clip.mp4", ContentOf("MP4"), muchLater);                                  // 11:34:56 UTC: 12:34:56 local
    Add(L"later.tif", ContentOf("TIFF, DNG, ARW (little-endian)"), Utc(0, 0));     // 12:34:56.123
    Add(L"notes.txt", "plain text", Utc(11, 50));                                  // written 12:50 local
    Add(L"zeros.jpg", ContentOf("date of zeros"), Utc(11, 40));                    // no date: written 12:40 local
    Add(L"scan.png", ContentOf("date of blanks"), Utc(10, 0));                     // no date: written 11:00 local
    Add(L"2023.jpg", ContentOf("no EXIF IFD: IFD0's DateTime"), Utc(10, 0));       // 2022-01-02
    // The movie sample's time is 12:34:56 UTC; an hour later in local time.
    EXPECT_EQ(PlannedOrder(kSortByDateTaken),
              (Names{L"scan.png", L"d.jpg", L"a.jpg", L"b.heic", L"later.tif", L"c.jpg", L"zeros.jpg", L"notes.txt",
                     L"clip.mp4", L"2023.jpg"}));
    // The order by date still goes by the write times alone.
    EXPECT_EQ(PlannedOrder(kSortByDate).front(), L"later.tif");
    EXPECT_EQ(fs.Calls(FakeOperation::read), 10) << "only the order by date taken reads the files";
}

TEST_F(DateTaken, AFileThatCannotBeReadTakesItsFileDate) {
    Add(L"a.jpg", ContentOf("JPEG, little-endian"), Utc(12, 0));  // taken 12:34:56 local
    Add(L"b.jpg", ContentOf("JPEG, little-endian"), Utc(10, 0));  // unreadable: written 11:00 local
    Add(L"c.jpg", "", Utc(12, 0));                                 // empty: written 13:00 local
    Add(L"d.jpg", "", Utc(12, 0));                                 // its date cannot be converted: first
    fs.FailPath(FakeOperation::read, L"C:\\Src\\b.jpg");
    fs.FailNth(FakeOperation::calendar, 3);  // b.jpg's, c.jpg's, then d.jpg's file date
    EXPECT_EQ(PlannedOrder(kSortByDateTaken), (Names{L"d.jpg", L"b.jpg", L"a.jpg", L"c.jpg"}));
    EXPECT_EQ(fs.Calls(FakeOperation::read), 4) << "each file is opened once";
}

// Start, back and Start again: the folder is listed again, its files are
// not read again.
TEST_F(DateTaken, TheNextPlanOfTheSameFilesReadsNoneAgain) {
    Add(L"a.jpg", ContentOf("JPEG, little-endian"), Utc(13, 0));  // taken 12:34:56 local
    Add(L"b.txt", "plain", Utc(11, 0));                            // written 12:00 local
    MainModel model(Options(kSortByDateTaken), fs);
    model.Start();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const Plan plan = PlanForRun(model);
        ASSERT_EQ(plan.pairs.size(), 2u);
        EXPECT_EQ(plan.pairs[0].oldName, L"b.txt");
        EXPECT_EQ(fs.Calls(FakeOperation::read), 2);
    }
}

// A photo whose camera named its offset is a moment, as a movie's UTC time
// is: photos at 08:00 and 09:00 at -04:00 (12:00Z and 13:00Z), a video at
// 12:30Z and an iPhone's at 08:45 at -04:00, seen in Berlin's summer time.
// A photo without an offset keeps its clock's reading as local time.
TEST_F(DateTaken, APhotoWithItsOffsetSortsAsTheMomentItWasTaken) {
    fs.SetZoneOffset(120);
    const FileTime written = Utc(20, 0);
    Add(L"p1.jpg", Sample(JpegTakenAt("2024:05:10 08:00:00", "-04:00")), written);
    Add(L"p2.jpg", Sample(JpegTakenAt("2024:05:10 09:00:00", "-04:00")), written);
    Add(L"v.mp4", Sample(MovieTakenAt({2024, 5, 10, 12, 30, 0})), written);
    Add(L"iphone.mov", Sample(IphoneMovieTakenAt("2024-05-10T08:45:00-0400")), written);
    Add(L"local.jpg", Sample(JpegTakenAt("2024:05:10 14:15:00")), written);
    MainModel model(Options(kSortByDateTaken), fs);
    model.Start();
    const Plan plan = PlanForRun(model);
    Names order;
    std::vector<std::string> dates;
    for (const PlannedPair& pair : plan.pairs) order.push_back(pair.oldName);
    for (const OrderDate& date : plan.dates) dates.push_back(Shown(date.local));
    EXPECT_EQ(order, (Names{L"p1.jpg", L"local.jpg", L"v.mp4", L"iphone.mov", L"p2.jpg"}));
    // The Date column shows a time with its offset as the file named it.
    EXPECT_EQ(dates, (std::vector<std::string>{"2024-05-10 08:00:00", "2024-05-10 14:15:00", "2024-05-10 14:30:00",
                                               "2024-05-10 08:45:00", "2024-05-10 09:00:00"}));
    std::vector<int> offsets;
    for (const TakenTime& time : model.SourceForDates().takenTimes) offsets.push_back(time.offsetMinutes.value_or(9999));
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, (std::vector<int>{-240, -240, -240, 9999, 9999}))
        << "the offset named is kept; a movie header's UTC time names none";
}

// Equal times keep the numeric order of the names, not the listing's.
TEST_F(DateTaken, EqualTimesFollowTheNumericOrder) {
    for (const wchar_t* name : {L"img10.txt", L"img2.txt", L"img1.txt"}) Add(name, "x", Utc(9, 0));
    Add(L"img3.txt", "x", Utc(8, 0));
    EXPECT_EQ(PlannedOrder(kSortByDateTaken), (Names{L"img3.txt", L"img1.txt", L"img2.txt", L"img10.txt"}));
}


// The plan carries the date each pair was ordered by, for the comparison list.
TEST_F(DateTaken, ThePlanHoldsTheDateEachPairWasOrderedBy) {
    Add(L"a.jpg", ContentOf("JPEG, little-endian"), Utc(11, 0));  // taken 12:34:56, written 12:00 local
    Add(L"b.txt", "plain", Utc(12, 0));                            // written 13:00 local
    Add(L"c.mp4", ContentOf("MP4"), Utc(9, 0));                    // 12:34:56 UTC, written 10:00 local
    struct Case {
        std::int32_t sortOrder;
        std::vector<std::string> dates;  // "!" marks a file date in a sort by date taken
    };
    const Case cases[] = {
        {kSortByDateTaken, {"2021-06-15 12:34:56", "2021-06-15 13:00:00!", "2021-06-15 13:34:56"}},
        {kSortByDate, {"2021-06-15 10:00:00", "2021-06-15 12:00:00", "2021-06-15 13:00:00"}},
        {kSortNumeric, {}},
        {kSortAlphanumeric, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortOrder);
        MainModel model(Options(c.sortOrder), fs);
        model.Start();
        const Plan plan = PlanForRun(model);
        std::vector<std::string> dates;
        for (const OrderDate& date : plan.dates) dates.push_back(Shown(date.local) + (date.fileDate ? "!" : ""));
        EXPECT_EQ(dates, c.dates);
    }
}

}  // namespace
