// The taken times of a folder read once and kept by name, size and write
// time: a folder listed again reads only what is new or changed, and a
// reading stopped midway keeps what it read.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/Plan.h"
#include "engine/TakenTimes.h"
#include "tests/media/CaptureSamples.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/ForwardingFileSystem.h"

namespace {

using Names = std::vector<std::wstring>;

// The padding adds zero bytes behind the image, which changes the file's size and leaves its taken
// date as it was.
std::string Jpeg(const std::string& exifDate, std::size_t padding = 0) {
    const ByteString bytes = JpegTakenAt(exifDate);
    return std::string(bytes.begin(), bytes.end()) + std::string(padding, '\0');
}

FileTime Utc(int hour, int minute) { return FakeFileSystem::TimeOf({2021, 6, 15, hour, minute, 0}); }

// The fake, with `opened` told the count of each file opened for reading.
class WatchedReads final : public ForwardingFileSystem {
public:
    WatchedReads(FileSystem& fs, std::function<void(int)> opened) : ForwardingFileSystem(fs), opened_(std::move(opened)) {}
    std::unique_ptr<FileReader> OpenForReading(const wchar_t* path) override {
        // The callback runs before the file is opened, so a stop asked for at the second file
        // comes while that file is still to be read.
        opened_(++opens_);
        return ForwardingFileSystem::OpenForReading(path);
    }

private:
    std::function<void(int)> opened_;
    int opens_ = 0;
};

// Three photos taken at 9, 10 and 11 o'clock and a plain file written at
// 9:30, in a zone of UTC.
class TakenTimes : public testing::Test {
protected:
    TakenTimes() {
        AddSources(L"C:\\Src");
        fs.AddFolder(L"C:\\Dst");
    }

    // The photos are written at 20:00, so if their write times were used, notes.txt would come
    // first. By taken time the order is b.jpg, notes.txt, a.jpg, c.jpg, which also differs from
    // the listing's order and so shows that sorting took place.
    void AddSources(const std::wstring& folder) {
        fs.AddFile(folder + L"\\a.jpg", {.lastWriteTime = Utc(20, 0), .content = Jpeg("2021:06:15 10:00:00")});
        fs.AddFile(folder + L"\\b.jpg", {.lastWriteTime = Utc(20, 0), .content = Jpeg("2021:06:15 09:00:00")});
        fs.AddFile(folder + L"\\c.jpg", {.lastWriteTime = Utc(20, 0), .content = Jpeg("2021:06:15 11:00:00")});
        fs.AddFile(folder + L"\\notes.txt", {.lastWriteTime = Utc(9, 30), .content = "plain"});
    }

    static RenameOptions Naming(const wchar_t* folder) {
        RenameOptions options;
        options.sourceDirectory = folder;
        options.targetDirectory = L"C:\\Dst";
        options.fileType = L".*";
        options.sortOrder = kSortByDateTaken;
        return options;
    }

    // Lists the folder, reads its times through the cache and gives the
    // planned order, as the comparison dialog does.
    Names ReadAndOrder(FileSystem& through, const wchar_t* folder, TaskProgress* progress = nullptr, bool complete = true) {
        const RenameOptions naming = Naming(folder);
        // Lists through `fs` itself and opens files through `through`, so a wrapper sees the reads
        // alone. The listing is replaced on each call; only the cache carries over to the next.
        listing = ListFolder(fs, folder, false);
        EXPECT_EQ(ReadTakenTimes(through, listing, MatchingFiles(listing, naming.filter, naming.fileType), cache, progress), complete);
        Names order;
        for (const PlannedPair& pair : BuildPlan(naming, listing).pairs) order.push_back(pair.oldName);
        return order;
    }
    Names ReadAndOrder(const wchar_t* folder = L"C:\\Src") { return ReadAndOrder(fs, folder); }

    FakeFileSystem fs;
    SourceListing listing;
    TakenTimeCache cache;
};

TEST_F(TakenTimes, AFolderListedAgainReadsOnlyWhatIsNewOrChanged) {
    struct Case {
        const char* what;
        std::function<void(FakeFileSystem&)> before;  // the first reading
        std::function<void(FakeFileSystem&)> change;  // between the two
        const wchar_t* folder;                        // of the second
        int reads;                                    // files the second reading opens
        Names order;                                  // it plans
    };
    const Names unchanged = {L"b.jpg", L"notes.txt", L"a.jpg", L"c.jpg"};
    // Renaming b.jpg keeps its size and write time and still costs a read, and equal files in
    // another folder cost all four. With the zone an hour ahead, notes.txt, written at 9:30 UTC,
    // counts as 10:30 and moves between a.jpg and c.jpg, while the photos keep their own dates. No
    // read is needed for that, because what is kept for notes.txt is its lack of a taken time, not
    // the date used instead.
    const Case cases[] = {
        {"nothing changed, the plain file's lack of a time included", {}, {}, L"C:\\Src", 0, unchanged},
        {"a photo of another size",
         {},
         [](FakeFileSystem& f) {
             // Two bytes longer with the same write time, so the size alone must cause the new
             // read.
             f.AddFile(L"C:\\Src\\b.jpg", {.lastWriteTime = Utc(20, 0), .content = Jpeg("2021:06:15 12:00:00", 2)});
         },
         L"C:\\Src", 1, {L"notes.txt", L"a.jpg", L"c.jpg", L"b.jpg"}},
        {"a photo written again at its size",
         {},
         [](FakeFileSystem& f) {
             f.AddFile(L"C:\\Src\\b.jpg", {.lastWriteTime = Utc(20, 1), .content = Jpeg("2021:06:15 12:00:00")});
         },
         L"C:\\Src", 1, {L"notes.txt", L"a.jpg", L"c.jpg", L"b.jpg"}},
        {"a photo renamed: its old name is dropped",
         {},
         [](FakeFileSystem& f) { EXPECT_TRUE(f.MoveNoReplace(L"C:\\Src\\b.jpg", L"C:\\Src\\d.jpg").Ok()); },
         L"C:\\Src", 1, {L"d.jpg", L"notes.txt", L"a.jpg", L"c.jpg"}},
        {"the same files in another folder", {}, {}, L"C:\\Other", 4, unchanged},
        {"a photo that could not be opened before",
         [](FakeFileSystem& f) { f.FailNth(FakeOperation::read, 1); },  // a.jpg, first in the listing
         {}, L"C:\\Src", 1, unchanged},
        {"another zone: the plain file's date follows, nothing is read",
         {},
         [](FakeFileSystem& f) { f.SetZoneOffset(60); },
         L"C:\\Src", 0, {L"b.jpg", L"a.jpg", L"notes.txt", L"c.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty file system and cache, so the fixture's folder has to be
        // added again.
        fs = FakeFileSystem();
        cache = TakenTimeCache();
        AddSources(L"C:\\Src");
        AddSources(L"C:\\Other");
        if (c.before) c.before(fs);
        ReadAndOrder();
        // A file that could not be opened is not kept, so the next reading tries it again; the
        // first reading still counts as complete.
        EXPECT_EQ(cache.Size(), c.before ? 3u : 4u);
        if (c.change) c.change(fs);
        const int readsBefore = fs.Calls(FakeOperation::read);
        EXPECT_EQ(ReadAndOrder(c.folder), c.order);
        EXPECT_EQ(fs.Calls(FakeOperation::read) - readsBefore, c.reads);
        EXPECT_EQ(cache.Size(), 4u) << "what it holds of the files listed, and no more";
    }
}

// Stopped after its second file: the listing holds no times, the cache the
// two read, and the next reading opens only the other two.
TEST_F(TakenTimes, AReadingStoppedMidwayKeepsWhatItRead) {
    TaskProgress progress;
    // The flag goes up as the second file is about to be opened. That file is still read and kept,
    // and the third is not begun.
    WatchedReads stopping(fs, [&](int opened) {
        if (opened == 2) progress.stop = true;
    });
    ReadAndOrder(stopping, L"C:\\Src", &progress, false);
    EXPECT_TRUE(listing.takenTimes.empty());
    EXPECT_EQ(progress.files.load(), 2u);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(fs.Calls(FakeOperation::read), 2);

    EXPECT_EQ(ReadAndOrder(), (Names{L"b.jpg", L"notes.txt", L"a.jpg", L"c.jpg"}));
    EXPECT_EQ(fs.Calls(FakeOperation::read), 4);
}

TEST_F(TakenTimes, AReadingOnItsThreadSaysOnceThatItEnded) {
    listing = ListFolder(fs, L"C:\\Src", false);
    std::atomic<int> ended{0};
    // Makes a task bound to one cache. The fixture and the cache are used by reference, so both
    // must outlive the task, and the listing must be left alone while it runs.
    const auto read = [this](TakenTimeCache& into) {
        return [this, &into](TaskProgress& progress) { return ReadTakenTimes(fs, listing, {0, 1, 2, 3}, into, &progress); };
    };
    {
        // The block destroys the task before `ended` is checked, so the check does not depend on
        // the callback having run by the time Wait returns.
        BackgroundTask<bool> reading(read(cache), [&] { ++ended; });
        ASSERT_TRUE(reading.Wait(std::chrono::seconds(30)));
        EXPECT_TRUE(reading.Take());
        EXPECT_EQ(reading.Files(), 4u);
    }
    EXPECT_EQ(ended.load(), 1);
    EXPECT_EQ(listing.takenTimes.size(), 4u);
    EXPECT_EQ(cache.Size(), 4u);

    // Left at once, it stops and still says so.
    TakenTimeCache fresh;
    { BackgroundTask<bool> left(read(fresh), [&] { ++ended; }); }
    // However far the second task got, it adds exactly one. Its empty cache left it all four files
    // to read.
    EXPECT_EQ(ended.load(), 2);
}

TEST_F(TakenTimes, AReadingStoppedOnItsThreadSaysSoAndKeepsWhatItRead) {
    listing = ListFolder(fs, L"C:\\Src", false);
    // The worker may reach its second file before the constructor of `stopped` has returned, so it
    // gets the task's address through a promise and waits for it there.
    std::promise<BackgroundTask<bool>*> started;
    const std::shared_future<BackgroundTask<bool>*> reading = started.get_future().share();
    WatchedReads stopping(fs, [&](int opened) {
        if (opened == 2) reading.get()->Stop();
    });
    // Declared after the wrapper and the future it uses, so that it is destroyed before them.
    BackgroundTask<bool> stopped([&](TaskProgress& progress) { return ReadTakenTimes(stopping, listing, {0, 1, 2, 3}, cache, &progress); });
    // Until this line, the second open blocks in reading.get().
    started.set_value(&stopped);
    ASSERT_TRUE(stopped.Wait(std::chrono::seconds(30)));
    EXPECT_FALSE(stopped.Take());
    EXPECT_EQ(stopped.Files(), 2u);
    EXPECT_TRUE(listing.takenTimes.empty());
    EXPECT_EQ(cache.Size(), 2u);
}

}  // namespace
