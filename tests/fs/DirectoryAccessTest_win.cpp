/*
 * Checks path resolving, write probing, folder scanning and the platform file system against real
 * files and folders. Tests that need files build their own scratch folder, call the code under
 * test, then compare with what is on the disk or with what direct Windows calls answer. Folder
 * contents arrive in three ways: as a finished listing filtered by name and type, as a count taken
 * in slices, and through a visitor that collects names. Where worker threads take part, what they
 * write is examined only after they have been joined.
 */
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fs/DirectoryPath.h"
#include "engine/SourceListing.h"
#include "fs/FileSystem_win.h"
#include "fs/WildcardPattern.h"
#include "tests/fs/SameFolderCases.h"
#include "tests/support/ScratchFolder_win.h"

namespace {

// Copies the answer into an owning string while the local path object still exists, so callers
// hold nothing that depends on it. The cases below expect an empty string where no folder could be
// resolved.
std::wstring Resolved(std::wstring_view text) {
    DirectoryPath path(text);
    return std::wstring(path.ResolveExisting(PlatformFileSystem()));
}

// A drive letter that names no drive in this session.
std::wstring UnmappedDrive() {
    const DWORD drives = GetLogicalDrives();
    for (wchar_t letter = L'Q'; letter <= L'Y'; ++letter) {
        // Bit 0 of the mask stands for A, so Q is tested with a shift of 16, mask 0x10000. The
        // first clear bit wins.
        if (!(drives & (1u << (letter - L'A')))) return std::wstring(1, letter) + L":";
    }
    // A fatal assertion needs a function returning void, so the failure is only recorded here and
    // the caller goes on with a fallback letter.
    ADD_FAILURE() << "every drive letter is mapped";
    return L"Z:";
}

// The struct starts zeroed, so a query that fails gives time 0 instead of stack leftovers.
FILETIME WriteTimeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// Real folders of a scratch folder, with the short name and the symbolic
// link the platform gives, where it gives them.
class DiskSameFolderBench final : public samefolder::SameFolderBench {
public:
    DiskSameFolderBench() {
        scratch.MakeDir(L"Long Folder");
        scratch.MakeDir(L"Other");
        scratch.MakeDir(L"Other\\Inner");
    }
    FileSystem& Fs() override { return PlatformFileSystem(); }
    std::wstring Root() const override { return scratch.Path(); }
    std::wstring ShortName() override { return ShortNameOf(scratch.Sub(L"Long Folder")); }
    // The link is made on the first call only. A separate flag records the attempt, because an
    // empty link_ can be its result too; later calls then repeat that answer instead of trying to
    // create the same name again.
    std::wstring Link() override {
        if (!linkTried_) link_ = MakeFolderLink(scratch.Sub(L"Link"), scratch.Sub(L"Long Folder"));
        linkTried_ = true;
        return link_;
    }

    ScratchFolder scratch;

private:
    std::wstring link_;
    bool linkTried_ = false;
};

TEST(RealDirectories, OneFolderUnderEverySpelling) {
    DiskSameFolderBench bench;
    samefolder::RunSameFolderCases(bench);
}

TEST(RealDirectories, ResolveToTheNearestExistingOne) {
    ScratchFolder scratch;
    scratch.MakeDir(L"Photos");
    scratch.MakeDir(L"Photos\\2021");
    scratch.WriteFile(L"Photos\\a.txt", "a");
    const std::wstring photos = scratch.Sub(L"Photos");
    const std::wstring missingDrive = UnmappedDrive();
    struct Case {
        std::wstring given;
        std::wstring resolved;
    };
    const Case cases[] = {
        {photos + L"\\\\\\", photos + L"\\"},
        {photos, photos},
        {photos + L"\\2021\\missing", photos + L"\\2021"},
        {photos + L"\\2021\\m1\\m2\\m3\\", photos + L"\\2021"},
        {photos + L"\\a.txt", photos},
        {photos + L"\\a.txt\\sub", photos},
        {L"C:", L"C:\\"},
        {L"C:\\", L"C:\\"},
        {missingDrive + L"\\Photos\\x", L""},
        {missingDrive, L""},
        {L"C:Photos", L""},
        {L"Photos", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "given " << testing::PrintToString(c.given));
        EXPECT_EQ(Resolved(c.given), c.resolved);
    }
}

// A long folder is itself, even where its listing pattern no longer fits.
TEST(RealDirectories, NamesAtAndBeyondTheListableLength) {
    ScratchFolder scratch;
    const std::wstring base = scratch.Path() + L"\\";
    // The name lengths below are unsigned differences; a base longer than 255 would wrap them to
    // huge values. Under 200 there are at least 56 characters left to fill.
    ASSERT_LT(base.size(), 200u);
    // The lengths are those of whole paths: this one comes to exactly 255 characters and the next
    // to 256, whatever the scratch folder is called.
    const std::wstring listable = base + std::wstring(255 - base.size(), L'a');
    const std::wstring tooLong = base + std::wstring(256 - base.size(), L'b');
    ASSERT_TRUE(CreateDirectoryW(listable.c_str(), nullptr));
    // Created through the long-path prefix: the plain functions stop at 259.
    CreateDirectoryW((L"\\\\?\\" + tooLong).c_str(), nullptr);
    EXPECT_EQ(Resolved(listable), listable);
    EXPECT_EQ(Resolved(tooLong), tooLong);
    // 256 + 1 + 3 gives 260 characters, one more than a plain path may have beside its terminator.
    // The answer is empty even though the parent folder exists.
    EXPECT_EQ(Resolved(tooLong + L"\\" + std::wstring(3, L'c')), L"");  // over 259: refused outright
    // The expectations above do not end the test when they fail, so this removal is reached either
    // way. It needs the same prefix that the creation used.
    RemoveDirectoryW((L"\\\\?\\" + tooLong).c_str());
}

TEST(RealDirectories, ProbeCreatesAndRemovesItsFile) {
    ScratchFolder scratch;
    EXPECT_TRUE(DirectoryPath(scratch.Path()).ProbeWritable(PlatformFileSystem()));
    EXPECT_TRUE(DirectoryPath(scratch.Path() + L"\\").ProbeWritable(PlatformFileSystem()));
    // Looked at after both probes, so a file left behind by either spelling of the folder would
    // show.
    EXPECT_TRUE(scratch.FileNames().empty());
}

// Wine drops a read-only attribute set on a folder (it reads back as plain
// FILE_ATTRIBUTE_DIRECTORY) and the bench runs as root, so no folder here
// refuses new files; a "folder" that is really a file, or that does not
// exist, is what makes creation fail.
TEST(RealDirectories, ProbeAnswersFalseWhereNothingCanBeCreated) {
    ScratchFolder scratch;
    scratch.WriteFile(L"plain.txt", "x");
    // Three ways to fail: the path names a file, its last part is missing, or its parent is
    // missing as well.
    for (const std::wstring& dir : {scratch.Sub(L"plain.txt"), scratch.Sub(L"missing"), scratch.Sub(L"missing\\deeper")}) {
        SCOPED_TRACE(testing::Message() << "directory " << testing::PrintToString(dir));
        EXPECT_FALSE(DirectoryPath(dir).ProbeWritable(PlatformFileSystem()));
    }
    // The probe must neither leave a file in the parent folder nor write into the file it was
    // pointed at.
    EXPECT_EQ(scratch.FileNames(), std::vector<std::wstring>{L"plain.txt"});
    EXPECT_EQ(scratch.ReadFile(L"plain.txt"), "x");
}

TEST(RealDirectories, ProbeLeavesAnExistingFileOfItsNameAsItWas) {
    ScratchFolder scratch;
    scratch.WriteFile(L"Vost.dat2", "precious");
    // The file is dated years back, so rewriting it would show in its time even if the bytes came
    // out the same. With a fresh file, a write moments later could be missed.
    SYSTEMTIME past{};
    past.wYear = 2019;
    past.wMonth = 7;
    past.wDay = 14;
    past.wHour = 9;
    scratch.SetLastWriteTime(L"Vost.dat2", past);
    const FILETIME before = WriteTimeOf(scratch.Sub(L"Vost.dat2"));

    // The name being taken does not make the folder unwritable: the answer is still true, and the
    // checks below show that the file was neither replaced nor removed.
    EXPECT_TRUE(DirectoryPath(scratch.Path()).ProbeWritable(PlatformFileSystem()));

    EXPECT_EQ(scratch.FileNames(), std::vector<std::wstring>{L"Vost.dat2"});
    EXPECT_EQ(scratch.ReadFile(L"Vost.dat2"), "precious");
    const FILETIME after = WriteTimeOf(scratch.Sub(L"Vost.dat2"));
    EXPECT_EQ(CompareFileTime(&before, &after), 0);
}

// Ten files and two folders, made afresh for each test, so one test may change dates without
// affecting another. Seven files are acceptable: the six plain ones and the read-only one. The
// hidden and system files must be passed over, and folder.jpg is a folder that only looks like a
// picture by name. The plain files hold five bytes and the others one, which lets sizes be told
// apart.
class RealScan : public testing::Test {
protected:
    RealScan() {
        for (const wchar_t* name : {L"a.JPG", L"b.jpg", L"c.Jpeg", L"README", L".profile", L"IMG_01.jpg"}) {
            scratch.WriteFile(name, "12345");
        }
        scratch.WriteFile(L"readonly.jpg", "r", FILE_ATTRIBUTE_READONLY);
        scratch.WriteFile(L"hidden.png", "h", FILE_ATTRIBUTE_HIDDEN);
        scratch.WriteFile(L"system.gif", "s", FILE_ATTRIBUTE_SYSTEM);
        scratch.WriteFile(L".hiddenrc", "h", FILE_ATTRIBUTE_HIDDEN);
        scratch.MakeDir(L"folder.jpg");
        scratch.MakeDir(L"empty");
    }
    ScratchFolder scratch;
};

// The listing is a temporary that lives until the end of the return expression. That is enough,
// because only a number leaves the function.
std::int32_t CountMatching(std::wstring_view directory, std::wstring_view filter, std::wstring_view fileType) {
    return static_cast<std::int32_t>(MatchingFiles(ListFolder(PlatformFileSystem(), directory), filter, fileType).size());
}

TEST_F(RealScan, CountsFollowFilterTypeAndTheHiddenSystemRule) {
    struct Case {
        const wchar_t* filter;
        const wchar_t* fileType;
        std::int32_t count;
    };
    // Case is ignored: *.jpg finds a.JPG, b.jpg, IMG_01.jpg and readonly.jpg, while folder.jpg is
    // left out as a folder. Types work with or without the leading star, and *.* takes names
    // without a dot too. The only .png is hidden and the only .gif is a system file, hence 0 for
    // both.
    const Case cases[] = {
        {L"*", L"*.*", 7},  // README and .profile included, hidden and system not
        {L"*", L".*", 7},
        {L"*", L"*.jpg", 4},
        {L"*", L".JPEG", 1},
        {L"IMG_*", L".jpg", 1},
        {L"*", L"*.png", 0},
        {L"*", L"*.gif", 0},
        {L"*", L"README", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " type " << c.fileType);
        EXPECT_EQ(CountMatching(scratch.Path(), c.filter, c.fileType), c.count);
    }
    // An empty folder, a missing one and a path that names a file all count 0; a caller cannot
    // tell them apart by the count.
    EXPECT_EQ(CountMatching(scratch.Sub(L"empty"), L"*", L"*.*"), 0);
    EXPECT_EQ(CountMatching(scratch.Sub(L"missing"), L"*", L"*.*"), 0);
    EXPECT_EQ(CountMatching(scratch.Sub(L"README"), L"*", L"*.*"), 0);
}

TEST_F(RealScan, ExtensionsAndEntriesComeFromAcceptedFilesOnly) {
    const SourceListing listing = ListFolder(PlatformFileSystem(), scratch.Path() + L"\\");
    std::vector<std::wstring> found = FileExtensions(listing);
    std::sort(found.begin(), found.end());
    // a.JPG, b.jpg and the others fold into one lower-case .jpg. A name that starts with its only
    // dot is an extension as a whole, README adds none, and .hiddenrc, .png and .gif are missing
    // because their files are not accepted.
    EXPECT_EQ(found, (std::vector<std::wstring>{L".jpeg", L".jpg", L".profile"}));

    SYSTEMTIME when{};
    when.wYear = 2022;
    when.wMonth = 3;
    when.wDay = 1;
    scratch.SetLastWriteTime(L"b.jpg", when);
    FILETIME expected;
    SystemTimeToFileTime(&when, &expected);

    // Listed anew, since the first listing was taken before b.jpg got its date. This time the
    // folder is given without a trailing separator.
    const SourceListing dated = ListFolder(PlatformFileSystem(), scratch.Path());
    std::vector<std::wstring> names;
    // The matches are indexes into the files of this very listing, so they mean nothing for
    // another one.
    for (const std::size_t index : MatchingFiles(dated, L"*", L"*.jpg")) {
        const ListedFile& file = dated.files[index];
        names.emplace_back(file.name);
        EXPECT_EQ(file.size, file.name == L"readonly.jpg" ? 1u : 5u) << std::wstring(file.name);
        if (file.name == L"b.jpg") {
            EXPECT_EQ(file.lastWriteTime.low, expected.dwLowDateTime);
            EXPECT_EQ(file.lastWriteTime.high, expected.dwHighDateTime);
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"IMG_01.jpg", L"a.JPG", L"b.jpg", L"readonly.jpg"}));
}

// The slices of a real folder's count, once its listing is open, add up to
// one listing's count, and a folder that cannot be listed counts nothing.
TEST_F(RealScan, ACountInSlicesMatchesOneListing) {
    const std::size_t whole = ListFolder(PlatformFileSystem(), scratch.Path()).files.size();
    ASSERT_EQ(whole, 7u);
    for (std::size_t slice : {1u, 3u, 1000u}) {
        SCOPED_TRACE(testing::Message() << "slice " << slice);
        FolderCount count(PlatformFileSystem(), scratch.Path());
        // The number of calls is only predictable once the listing is open, so opening is waited
        // for before the first slice.
        count.WaitOpen();
        // Starts at 1 because the call that reports the end leaves the loop without being counted.
        // With slices of 3, four calls answer false and the fifth takes the last two of 14
        // entries. Folders, hidden files and the dot entries use up a slice although they are not
        // counted.
        int calls = 1;
        while (!count.Continue(slice)) ++calls;
        EXPECT_EQ(count.Count(), whole);
        EXPECT_EQ(calls, slice == 1000 ? 1 : static_cast<int>((14 + slice - 1) / slice));  // 14 entries with "." and ".."
    }
    FolderCount missing(PlatformFileSystem(), scratch.Sub(L"missing"));
    // A failed opening counts as a finished one: the wait answers true, and the count is done at
    // 0. The limit keeps a stuck opening from hanging the test run.
    EXPECT_TRUE(missing.WaitOpen(std::chrono::seconds(30)));
    EXPECT_TRUE(missing.Done());
    EXPECT_EQ(missing.Count(), 0u);
}

// Names of a folder's listing, "." and ".." left out, sorted.
class SortedNames final : public ListingVisitor {
public:
    // Takes a copy of the name and answers true each time, so the listing runs on to its end.
    bool Visit(const FoundFile& file) override {
        if (file.name != L"." && file.name != L"..") names.emplace_back(file.name);
        return true;
    }
    // Sorts in place and returns a copy. Duplicates are kept on purpose, so a name listed twice
    // makes the comparison fail.
    std::vector<std::wstring> Sorted() {
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::wstring> names;
};

// A folder whose entries fill several of the platform's reads lists each
// name once and whole, in one go as much as a few at a time.
TEST(PlatformFileSystem, ListsEveryEntryOfAFolderOnce) {
    ScratchFolder scratch;
    const std::wstring folder = scratch.Path() + L"\\";
    // Each full path becomes exactly 259 characters, the longest a plain path may be.
    const std::size_t room = 259 - folder.size();
    // 300 names of at least 150 two-byte characters make 90,000 bytes of names alone, which keeps
    // the listing from fitting into a single small read.
    ASSERT_GE(room, 150u);
    std::vector<std::wstring> written;
    for (int i = 0; i < 300; ++i) {
        // The number in front keeps the names distinct; the padding only makes them long.
        std::wstring name = std::to_wstring(i) + L" ";
        name.resize(room, L'x');
        scratch.WriteFile(name, "x");
        written.push_back(name);
    }
    std::sort(written.begin(), written.end());
    FileSystem& fs = PlatformFileSystem();

    SortedNames whole;
    ASSERT_TRUE(fs.List(folder.c_str(), whole));
    EXPECT_EQ(whole.Sorted(), written);

    SortedNames sliced;
    const std::unique_ptr<ListingCursor> cursor = fs.OpenListing(folder.c_str());
    ASSERT_TRUE(cursor);
    // This Continue answers true while entries remain, the opposite of the folder count's. 302
    // entries in sevens are 43 full slices and a 44th with one entry, so the loop body runs 43
    // times.
    int slices = 1;
    while (cursor->Continue(7, sliced)) ++slices;
    EXPECT_EQ(sliced.Sorted(), written);
    EXPECT_EQ(slices, (302 + 6) / 7);  // with "." and ".."

    SortedNames empty;
    // An empty folder is a success without names, unlike the missing folder and the file below,
    // which fail. Both failures share one visitor, so neither may report an entry.
    EXPECT_TRUE(fs.List((scratch.MakeDir(L"empty") + L"\\").c_str(), empty));
    EXPECT_TRUE(empty.names.empty());
    SortedNames none;
    EXPECT_FALSE(fs.List((folder + L"missing\\").c_str(), none));
    EXPECT_FALSE(fs.List((folder + written[0] + L"\\").c_str(), none));  // a file, not a folder
    EXPECT_TRUE(none.names.empty());
}

// The system's search with a pattern hands back at least every name the
// wildcard rule matches, across letter cases, the end-of-name rule of
// ".*", names of several dots and beyond Latin-1; the rule then keeps
// exactly those the whole listing would give.
TEST(PlatformFileSystem, AListingOfAPatternHoldsEveryNameItMatches) {
    ScratchFolder scratch;
    const std::wstring folder = scratch.Path() + L"\\";
    for (const wchar_t* name : {L"photo1.jpg", L"Photo22.JPG", L"notes", L"notes.txt", L"x.tar.gz", L"123456.dat",
                                L"12345.dat", L"\u00e4rger.txt", L"\u00c4RGER2.txt", L".hidden", L"a b.jpg"})
        scratch.WriteFile(name, "x");
    FileSystem& fs = PlatformFileSystem();
    SortedNames whole;
    ASSERT_TRUE(fs.List(folder.c_str(), whole));
    const std::vector<std::wstring> all = whole.Sorted();
    for (const wchar_t* pattern : {L"*.jpg", L"photo?.jpg", L"*.*", L"notes.*", L"??????.*", L"*.gz", L"*.tar.*",
                                   L"12345?.dat", L"\u00e4*", L"*.TXT", L"notes", L"*.", L"?", L"a b.*", L"nothing*"}) {
        SCOPED_TRACE(testing::Message() << "pattern " << testing::PrintToString(std::wstring(pattern)));
        std::vector<std::wstring> expected;
        // The full listing filtered by the wildcard rule is the yardstick. The search may return
        // more, for instance where Windows matches a short 8.3 name, so its result goes through
        // the same rule before comparing. What can still differ is a name the search left out or
        // gave twice.
        for (const std::wstring& name : all)
            if (MatchesWildcard(pattern, name)) expected.push_back(name);
        SortedNames found;
        ASSERT_TRUE(fs.List(folder.c_str(), pattern, found));
        std::vector<std::wstring> kept;
        for (const std::wstring& name : found.Sorted())
            if (MatchesWildcard(pattern, name)) kept.push_back(name);
        EXPECT_EQ(kept, expected);
    }
}

TEST(PlatformFileSystem, NeverReplacesAFile) {
    ScratchFolder scratch;
    scratch.WriteFile(L"a.txt", "a");
    scratch.WriteFile(L"b.txt", "b");
    FileSystem& fs = PlatformFileSystem();
    const std::wstring a = scratch.Sub(L"a.txt");
    const std::wstring b = scratch.Sub(L"b.txt");
    EXPECT_EQ(fs.CreateNewFile(a.c_str()), CreateResult::alreadyExists);
    // A refused move or copy must leave both files as they were, source included, which the two
    // reads below confirm.
    EXPECT_FALSE(fs.MoveNoReplace(a.c_str(), b.c_str()).Ok());
    EXPECT_FALSE(fs.CopyNoReplace(a.c_str(), b.c_str()).Ok());
    EXPECT_EQ(scratch.ReadFile(L"a.txt"), "a");
    EXPECT_EQ(scratch.ReadFile(L"b.txt"), "b");

    const std::wstring c = scratch.Sub(L"c.txt");
    EXPECT_TRUE(fs.CopyNoReplace(a.c_str(), c.c_str()).Ok());
    // c.txt is moved on to d.txt, so the final list holds d.txt and not c.txt, and its content has
    // passed through a copy and a move.
    EXPECT_TRUE(fs.MoveNoReplace(c.c_str(), scratch.Sub(L"d.txt").c_str()).Ok());
    EXPECT_EQ(fs.CreateNewFile(scratch.Sub(L"e.txt").c_str()), CreateResult::created);
    EXPECT_TRUE(fs.RemoveFile(scratch.Sub(L"e.txt").c_str()));
    // The second removal fails because the first one already took the file.
    EXPECT_FALSE(fs.RemoveFile(scratch.Sub(L"e.txt").c_str()));
    EXPECT_EQ(scratch.FileNames(), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"d.txt"}));
    EXPECT_EQ(scratch.ReadFile(L"d.txt"), "a");
}

TEST(PlatformFileSystem, ConvertsFileTimesToTheLocalCalendar) {
    SYSTEMTIME utc{};
    utc.wYear = 2021;
    utc.wMonth = 6;
    utc.wDay = 15;
    utc.wHour = 12;
    FILETIME ft;
    SystemTimeToFileTime(&utc, &ft);
    SYSTEMTIME local;
    // The expected hour comes from Windows with the current time zone (null), so no fixed offset
    // is written into the test.
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    CalendarTime out;
    ASSERT_TRUE(PlatformFileSystem().ToLocalCalendar({ft.dwLowDateTime, ft.dwHighDateTime}, out));
    EXPECT_EQ(out.year, local.wYear);
    EXPECT_EQ(out.month, local.wMonth);
    EXPECT_EQ(out.day, local.wDay);
    EXPECT_EQ(out.hour, local.wHour);
    EXPECT_EQ(out.minute, 0);
}

// The listing's thread and the dialog's convert at the same time; each
// gets the answers one thread alone would.
TEST(PlatformFileSystem, ConvertsTimesOnSeveralThreadsAtOnce) {
    struct Sample {
        FileTime time;
        SYSTEMTIME local;
    };
    // Filled completely before a thread starts and only read afterwards, so the threads share it
    // without a lock.
    std::vector<Sample> samples;
    SYSTEMTIME start{};
    start.wYear = 2019;
    start.wMonth = 1;
    start.wDay = 1;
    FILETIME first;
    SystemTimeToFileTime(&start, &first);
    const ULONGLONG base = (static_cast<ULONGLONG>(first.dwHighDateTime) << 32) | first.dwLowDateTime;
    // File times count steps of 100 nanoseconds: 3600 seconds times 10,000,000.
    constexpr ULONGLONG kHour = 36000000000ull;
    // Three years in steps of 7 hours give 3755 samples. Since 7 and 24 share no divisor, the
    // samples move through all hours of the day, and they cross the clock changes of several years
    // where the zone has them.
    for (ULONGLONG at = 0; at < 3 * 365 * 24; at += 7) {
        const ULONGLONG value = base + at * kHour + at * 10000000ull;  // seconds move too
        const FILETIME ft{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
        SYSTEMTIME utc;
        Sample sample{{ft.dwLowDateTime, ft.dwHighDateTime}, {}};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &utc));
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &sample.local));
        samples.push_back(sample);
    }

    constexpr int kThreads = 8;
    // One slot for each thread, so counting needs no lock. Mismatches are only counted in the
    // threads and reported after the join.
    int wrong[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while threads already run; the
        // vectors and the array outlive the threads, which are joined below.
        threads.emplace_back([&samples, &wrong, t] {
            FileSystem& fs = PlatformFileSystem();
            // Each thread walks the samples from its own place, so no two
            // convert the same time at once.
            for (int round = 0; round < 4; ++round) {
                for (std::size_t k = 0; k < samples.size(); ++k) {
                    // With 3755 samples, thread 1 starts at 469 and thread 2 at 938; the remainder
                    // wraps each walk round to the beginning.
                    const Sample& sample = samples[(k + t * samples.size() / kThreads) % samples.size()];
                    CalendarTime out;
                    const SYSTEMTIME& l = sample.local;
                    if (!fs.ToLocalCalendar(sample.time, out) || out.year != l.wYear || out.month != l.wMonth ||
                        out.day != l.wDay || out.hour != l.wHour || out.minute != l.wMinute || out.second != l.wSecond)
                        ++wrong[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// File calls on another thread quiet that thread alone, and only while
// they work: the process's own error mode is never touched, not even while
// a listing hands out its entries.
TEST(PlatformFileSystem, FileCallsQuietOnlyTheirOwnThread) {
    ScratchFolder scratch;
    scratch.WriteFile(L"a.txt", "a");
    // Reads both error modes from inside the listing, on the thread that runs it. The zero
    // defaults would fail the checks below if no entry were visited.
    class Probe final : public ListingVisitor {
    public:
        bool Visit(const FoundFile&) override {
            processMode = GetErrorMode();
            threadMode = GetThreadErrorMode();
            return true;
        }
        UINT processMode = 0;
        DWORD threadMode = 0;
    };

    // A flag other than the one expected on the thread, so a change leaking from one mode into the
    // other can be seen.
    constexpr UINT kProcessMode = SEM_NOGPFAULTERRORBOX;
    const UINT saved = SetErrorMode(kProcessMode);
    Probe probe;
    // Starts at a value the check below rejects, so it passes only if the worker really stored 0.
    DWORD threadAfter = 1;
    bool worked = false;
    std::thread worker([&] {
        SetThreadErrorMode(0, nullptr);
        FileSystem& fs = PlatformFileSystem();
        // The steps stop at the first failure, and the order matters: the move needs the b.txt
        // that the copy makes.
        worked = fs.List((scratch.Path() + L"\\").c_str(), probe) &&
                 fs.CopyNoReplace(scratch.Sub(L"a.txt").c_str(), scratch.Sub(L"b.txt").c_str()).Ok() &&
                 fs.MoveNoReplace(scratch.Sub(L"b.txt").c_str(), scratch.Sub(L"c.txt").c_str()).Ok();
        threadAfter = GetThreadErrorMode();
    });
    worker.join();
    const UINT processAfter = GetErrorMode();
    // Restored before any assertion, because a failing ASSERT returns at once and would leave the
    // changed mode to later tests.
    SetErrorMode(saved);

    ASSERT_TRUE(worked);
    EXPECT_EQ(probe.processMode, kProcessMode);
    EXPECT_EQ(probe.threadMode & SEM_FAILCRITICALERRORS, static_cast<DWORD>(SEM_FAILCRITICALERRORS));
    EXPECT_EQ(threadAfter, 0u);
    EXPECT_EQ(processAfter, kProcessMode);
}

}  // namespace
