/*
 * Tests of the model behind a rename dialog, run against a fake file system. A typical test sets
 * up folders, builds a MainModel from RenameOptions, calls Start, makes edits, then reads what the
 * model derives from its listings: file types, counts, preview names and the plan for a run. Many
 * tests also compare the number of listings before and after an edit, because going to the disk
 * again is part of the behaviour checked. The later tests wrap the fake so that one folder's
 * listing blocks until released, which makes the state between asking for a folder and having it
 * observable without relying on timing. There the release has to come before any wait without a
 * limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/MainModel.h"
#include "tests/engine/PlanAtClickCases.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/ForwardingFileSystem.h"

namespace {

using Names = std::vector<std::wstring>;

// Googletest builds a new fixture for each TEST_F, so files one test adds don't reach another.
// They do reach the later cases of a loop in the same test, which share this one file system while
// each case builds its own model.
class Model : public testing::Test {
protected:
    // The expected numbers below rest on these files. a.TXT shows that extensions are matched
    // without regard to case, so ".txt" finds three files; c.jpg is the one that type leaves out,
    // and old.bin gives the target its count of 1. Another file in C:\Src changes the counts in
    // many tests.
    Model() {
        for (const wchar_t* name : {L"b.txt", L"a.TXT", L"c.jpg", L"d.txt"}) fs.AddFile(std::wstring(L"C:\\Src\\") + name);
        fs.AddFile(L"C:\\Dst\\old.bin");
        fs.AddFile(L"C:\\Other\\x.png");
        fs.AddFile(L"C:\\Other\\y.png");
    }

    // Sets the two folders and the type and leaves the rest at the defaults of RenameOptions. The
    // expected names depend on those defaults: begin text "Datei", a two-digit counter starting at
    // 1 in steps of 1, and end text "22".
    RenameOptions Options(std::wstring fileType = L".txt") const {
        RenameOptions options;
        options.sourceDirectory = L"C:\\Src";
        options.targetDirectory = L"C:\\Dst";
        options.fileType = std::move(fileType);
        return options;
    }

    // The count runs on for as long as the fixture lives, so a test that builds several models
    // takes it before an edit and compares the difference.
    int Listings() const { return fs.Calls(FakeOperation::list); }

    // The model works on this object by reference: files added after Start turn up in its next
    // listing. It has to outlive the models, which it does as a member while they are locals of
    // the test body.
    FakeFileSystem fs;
};

// Read "Datei0122.txt" as "Datei", counter 01, end text "22", extension. There are six samples
// although only three files match, so the preview shows how the series would run rather than one
// name per file. The extension is the lower-case one even where the first file is a.TXT; a plan
// keeps the file's own spelling.
const Names kTxtPreview = {L"Datei0122.txt", L"Datei0222.txt", L"Datei0322.txt",
                           L"Datei0422.txt", L"Datei0522.txt", L"Datei0622.txt"};

}  // namespace

// The two listings are one for the source and one for the target. Types are folded, so a.TXT adds
// no entry of its own, and ".txt" stands before ".jpg", so the list isn't alphabetical. ".*" holds
// index 0, which puts the chosen ".txt" at 1.
TEST_F(Model, StartListsEachFolderOnceAndDerivesWhatTheDialogShows) {
    MainModel model(Options(), fs);
    model.Start();
    EXPECT_EQ(Listings(), 2);
    EXPECT_EQ(model.Source().files.size(), 4u);
    EXPECT_EQ(model.FileTypes(), (Names{L".*", L".txt", L".jpg"}));
    EXPECT_EQ(model.FileTypeIndex(), 1u);
    EXPECT_EQ(model.FoundCount(), 3);
    EXPECT_EQ(model.TargetCount(), 1);
    EXPECT_EQ(model.Preview(), kTxtPreview);
    EXPECT_TRUE(model.SourceExists());
}

// A type is looked up in the offered list by its exact text. Without a match the model falls back
// to ".*" at index 0, changes the option itself and not just the display, and finds all four
// files.
TEST_F(Model, AFileTypeTheSourceDoesNotOfferBecomesAllTypes) {
    struct Case {
        std::wstring fileType;
        std::wstring kept;
        std::size_t index;
        std::int32_t found;
    };
    const std::vector<Case> cases = {
        {L".txt", L".txt", 1, 3},
        {L".jpg", L".jpg", 2, 1},
        {L".png", L".*", 0, 4},
        {L"*.txt", L".*", 0, 4},  // the list holds extensions only
        {L".TXT", L".*", 0, 4},   // and those folded
        {L".*", L".*", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "file type " << c.fileType);
        MainModel model(Options(c.fileType), fs);
        model.Start();
        EXPECT_EQ(model.Options().fileType, c.kept);
        EXPECT_EQ(model.FileTypeIndex(), c.index);
        EXPECT_EQ(model.FoundCount(), c.found);
    }
}

// Each setter reports whether it changed anything and recomputes the found count and the preview
// from the listing already held. The unchanged listing count is what proves that typing in a field
// causes no disk access.
TEST_F(Model, EditsWorkOnTheListingsHeld) {
    struct Case {
        const char* what;
        std::function<bool(MainModel&)> edit;
        std::int32_t found;
        std::wstring firstSample;  // empty: no preview
    };
    // Two cases worth tracing: an empty end text leaves "Datei" + "01" + ".txt", and a counter
    // start of 98 gives 98, 99 and then 100, which two digits can't hold. In that case the whole
    // preview is empty instead of showing the samples that would still fit, yet the edit is
    // accepted and the found count stays 3.
    const std::vector<Case> cases = {
        {"filter", [](MainModel& m) { return m.SetFilter(L"a*"); }, 1, L"Datei0122.txt"},
        {"begin text", [](MainModel& m) { return m.SetBeginText(L"Bild"); }, 3, L"Bild0122.txt"},
        {"end text", [](MainModel& m) { return m.SetEndText(L""); }, 3, L"Datei01.txt"},
        {"counter start", [](MainModel& m) { return m.SetCounterStart(7); }, 3, L"Datei0722.txt"},
        {"counter step", [](MainModel& m) { return m.SetCounterStep(0); }, 3, L"Datei0122.txt"},
        {"file type", [](MainModel& m) { return m.SetFileType(L".jpg"); }, 1, L"Datei0122.jpg"},
        {"counter pattern", [](MainModel& m) { return m.SetCounterPattern(L"0000"); }, 3, L"Datei000122.txt"},
        {"a start the samples outgrow", [](MainModel& m) { return m.SetCounterStart(98); }, 3, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainModel model(Options(), fs);
        model.Start();
        const int listed = Listings();
        EXPECT_TRUE(c.edit(model));
        EXPECT_EQ(Listings(), listed);
        EXPECT_EQ(model.FoundCount(), c.found);
        if (c.firstSample.empty()) {
            EXPECT_TRUE(model.Preview().empty());
        } else {
            ASSERT_EQ(model.Preview().size(), kSampleCount);
            EXPECT_EQ(model.Preview()[0], c.firstSample);
        }
        EXPECT_FALSE(c.edit(model)) << "the same value again is no change";
    }
}

// A capacity is one more than the longest text accepted: a text of exactly that many characters is
// refused and leaves both option and preview untouched, and one character fewer is taken. The
// strings consist of '0' so that the same text also serves as a counter pattern.
TEST_F(Model, TextsLongerThanTheirFieldsAreRefused) {
    struct Case {
        const char* what;
        std::function<bool(MainModel&, const std::wstring&)> set;
        std::function<std::wstring(const RenameOptions&)> get;
        std::size_t capacity;
    };
    const std::vector<Case> cases = {
        {"filter", [](MainModel& m, const std::wstring& t) { return m.SetFilter(t); },
         [](const RenameOptions& o) { return o.filter; }, kNameTextCapacity},
        {"begin text", [](MainModel& m, const std::wstring& t) { return m.SetBeginText(t); },
         [](const RenameOptions& o) { return o.beginText; }, kNameTextCapacity},
        {"end text", [](MainModel& m, const std::wstring& t) { return m.SetEndText(t); },
         [](const RenameOptions& o) { return o.endText; }, kNameTextCapacity},
        {"file type", [](MainModel& m, const std::wstring& t) { return m.SetFileType(t); },
         [](const RenameOptions& o) { return o.fileType; }, kFileTypeTextCapacity},
        {"counter pattern", [](MainModel& m, const std::wstring& t) { return m.SetCounterPattern(t); },
         [](const RenameOptions& o) { return o.counterPattern; }, kCounterPatternCapacity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainModel model(Options(), fs);
        model.Start();
        const RenameOptions before = model.Options();
        const Names preview = model.Preview();
        EXPECT_FALSE(c.set(model, std::wstring(c.capacity, L'0')));
        EXPECT_EQ(c.get(model.Options()), c.get(before));
        EXPECT_EQ(model.Preview(), preview);
        EXPECT_TRUE(c.set(model, std::wstring(c.capacity - 1, L'0')));
        // This holds for the file type too, although no file in the source has such a type.
        // SetFileType doesn't check against the offered list; that reconciling happens at Start
        // and when a source folder is chosen.
        EXPECT_EQ(c.get(model.Options()), std::wstring(c.capacity - 1, L'0'));
    }
}

TEST_F(Model, ADirectoryIsListedOnlyWhenItChanges) {
    struct Case {
        const char* what;
        std::function<void(MainModel&)> change;
        int listings;
        std::wstring source;
        std::wstring target;
    };
    // 9 characters of folder plus 251 make 260. Were the text accepted, it would resolve to
    // C:\Other as "C:\Other\gone" does, so a source that stays C:\Src shows that the length was
    // checked first.
    const std::wstring tooLong = L"C:\\Other\\" + std::wstring(251, L'x');
    // The first argument of EditDirectory and PickDirectory is true for the source and false for
    // the target. Typed text resolves to the nearest folder that exists, so "C:\Src\gone\deeper"
    // becomes C:\Src, which is already held and costs no listing. Picking lists even the folder
    // held, and copying one side to the other lists just the side that changed.
    const std::vector<Case> cases = {
        {"typed text resolving to the folder held", [](MainModel& m) { m.EditDirectory(true, L"C:\\Src\\gone\\deeper"); }, 0,
         L"C:\\Src", L"C:\\Dst"},
        {"typed text naming another folder", [](MainModel& m) { m.EditDirectory(true, L"C:\\Other"); }, 1, L"C:\\Other",
         L"C:\\Dst"},
        {"typed text resolving to another folder", [](MainModel& m) { m.EditDirectory(true, L"C:\\Other\\gone"); }, 1,
         L"C:\\Other", L"C:\\Dst"},
        {"typed target", [](MainModel& m) { m.EditDirectory(false, L"C:\\Other"); }, 1, L"C:\\Src", L"C:\\Other"},
        {"typed text longer than the field", [&](MainModel& m) { m.EditDirectory(true, tooLong); }, 0, L"C:\\Src",
         L"C:\\Dst"},
        {"picked folder, even the one held", [](MainModel& m) { m.PickDirectory(true, L"C:\\Src"); }, 1, L"C:\\Src",
         L"C:\\Dst"},
        {"source copied to the target", [](MainModel& m) { m.CopySourceToTarget(); }, 1, L"C:\\Src", L"C:\\Src"},
        {"target copied to the source", [](MainModel& m) { m.CopyTargetToSource(); }, 1, L"C:\\Dst", L"C:\\Dst"},
        {"folder changed on disk", [](MainModel& m) {
             m.RelistSource();
             m.RelistTarget();
         }, 2, L"C:\\Src", L"C:\\Dst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainModel model(Options(), fs);
        model.Start();
        const int listed = Listings();
        c.change(model);
        EXPECT_EQ(Listings() - listed, c.listings);
        EXPECT_EQ(model.Options().sourceDirectory, c.source);
        EXPECT_EQ(model.Options().targetDirectory, c.target);
    }
}

// C:\Other has no .txt, so the chosen type gives way to ".*" and both files count. The preview
// then takes its extension from the folder's files, and a later naming edit has to keep that
// ".png" rather than go back to the type chosen earlier.
TEST_F(Model, ANewSourceFolderBringsItsOwnTypesAndCounts) {
    MainModel model(Options(), fs);
    model.Start();
    model.EditDirectory(true, L"C:\\Other");
    EXPECT_EQ(model.FileTypes(), (Names{L".*", L".png"}));
    EXPECT_EQ(model.Options().fileType, L".*");
    EXPECT_EQ(model.FoundCount(), 2);
    ASSERT_EQ(model.Preview().size(), kSampleCount);
    EXPECT_EQ(model.Preview()[0], L"Datei0122.png");
    EXPECT_TRUE(model.SetBeginText(L"Bild"));
    ASSERT_EQ(model.Preview().size(), kSampleCount);
    EXPECT_EQ(model.Preview()[0], L"Bild0122.png");
    // The target count takes in every file whatever its type: C:\Src gives 4 here, not the 3 that
    // ".txt" would find.
    model.EditDirectory(false, L"C:\\Src");
    EXPECT_EQ(model.TargetCount(), 4);
}

// Once every .txt has left the folder, a listing after the run or a change
// on disk counts 0 and keeps ".txt": a plan of ".*" would take c.jpg, which
// the user never chose. Only choosing the source folder again reconciles.
TEST_F(Model, TheChosenFileTypeGivesWayOnlyToANewlyChosenSource) {
    struct Case {
        const char* what;
        std::function<void(MainModel&)> change;
        std::wstring fileType;
        std::int32_t found;
        Names fileTypes;
    };
    // A mere relisting keeps this list as it was, ".txt" included, even though no such file is
    // left. Otherwise the kept type would have no entry for FileTypeIndex to point at.
    const Names offered = {L".*", L".txt", L".jpg"};
    const std::vector<Case> cases = {
        {"listed again after a run", [](MainModel& m) { m.RelistSource(); }, L".txt", 0, offered},
        {"listed again for the next run", [](MainModel& m) { EXPECT_TRUE(m.PlanForRun().pairs.empty()); }, L".txt", 0,
         offered},
        {"the folder picked again", [](MainModel& m) { m.PickDirectory(true, L"C:\\Src"); }, L".*", 1, {L".*", L".jpg"}},
        {"the folder typed anew",
         [](MainModel& m) {
             // The detour through C:\Dst is needed because typing the folder already held lists
             // nothing. The moved files are in C:\Dst by then, so ".txt" survives that first step
             // and gives way on the return to C:\Src, where just c.jpg remains.
             m.EditDirectory(true, L"C:\\Dst");
             m.EditDirectory(true, L"C:\\Src");
         },
         L".*", 1, {L".*", L".jpg"}},
        {"the folder copied across",
         [](MainModel& m) {
             // Source and target both name C:\Src before the copy. The copy still counts as
             // choosing the source anew, so the type is reconciled although the path stays the
             // same.
             m.EditDirectory(false, L"C:\\Src");
             m.CopyTargetToSource();
         },
         L".*", 1, {L".*", L".jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case moves files away, so it needs a file system of its own; with the fixture's,
        // the second case would start with the .txt files already gone.
        FakeFileSystem moved;
        for (const wchar_t* name : {L"b.txt", L"a.TXT", L"c.jpg", L"d.txt"})
            moved.AddFile(std::wstring(L"C:\\Src\\") + name);
        moved.AddFolder(L"C:\\Dst");
        MainModel model(Options(), moved);
        model.Start();
        ASSERT_EQ(model.FoundCount(), 3);
        for (const wchar_t* name : {L"b.txt", L"a.TXT", L"d.txt"}) {
            const std::wstring from = std::wstring(L"C:\\Src\\") + name;
            ASSERT_TRUE(moved.MoveNoReplace(from.c_str(), (std::wstring(L"C:\\Dst\\") + name).c_str()).Ok());
        }
        c.change(model);
        EXPECT_EQ(model.Options().fileType, c.fileType);
        EXPECT_EQ(model.FoundCount(), c.found);
        EXPECT_EQ(model.FileTypes(), c.fileTypes);
        EXPECT_EQ(model.FileTypes()[model.FileTypeIndex()], c.fileType);
    }
}

// A large target is counted a slice at a time, the first slice at once;
// a new target starts its count afresh.
TEST_F(Model, ALargeTargetIsCountedInSlices) {
    // With "." and ".." the folder has 2 * kTargetSlice + 7 entries, which takes three slices. The
    // first holds kTargetSlice - 2 files, the second kTargetSlice and the last 7, together 2 *
    // kTargetSlice + 5. That is why, once the plan is taken, ContinueTargetCount returns false
    // once and then true.
    const std::size_t files = 2 * MainModel::kTargetSlice + 5;
    for (std::size_t i = 0; i < files; ++i) fs.AddFile(L"C:\\Big\\f" + std::to_wstring(i) + L".bin");
    RenameOptions options = Options();
    options.targetDirectory = L"C:\\Big";
    MainModel model(options, fs);
    model.Start();
    EXPECT_FALSE(model.TargetCounted());
    // A slice is of entries: "." and ".." are among the first.
    EXPECT_EQ(model.TargetCount(), static_cast<int>(MainModel::kTargetSlice) - 2);
    // A plan under way has the folder reading to itself; the count goes on after it.
    model.BeginRunPlan();
    EXPECT_FALSE(model.ContinueTargetCount());
    EXPECT_EQ(model.TargetCount(), static_cast<int>(MainModel::kTargetSlice) - 2);
    // nullopt waits for the plan without a limit. Taking the plan is what ends the planning state
    // and lets the count resume from the slice it had reached.
    ASSERT_TRUE(model.TakeRunPlan(std::nullopt));
    EXPECT_FALSE(model.ContinueTargetCount());
    EXPECT_TRUE(model.ContinueTargetCount());
    EXPECT_EQ(model.TargetCount(), static_cast<int>(files));

    model.EditDirectory(false, L"C:\\Dst");
    EXPECT_TRUE(model.TargetCounted());
    EXPECT_EQ(model.TargetCount(), 1);
}

// A plan is made from a fresh listing of the source, so e.txt is in it although nothing told the
// model of the new file. One listing is enough, as the target isn't needed here, and it replaces
// the one held: the found count goes from 3 to 4 as well. The setters for copying and sort order
// list nothing.
TEST_F(Model, PlanForRunListsTheSourceAgain) {
    MainModel model(Options(), fs);
    model.Start();
    const int listed = Listings();
    model.SetCopyFiles(false);
    model.SetSortOrder(kSortAlphanumeric);
    fs.AddFile(L"C:\\Src\\e.txt");  // arrived after the last listing
    EXPECT_EQ(Listings(), listed);
    const Plan plan = model.PlanForRun();
    EXPECT_EQ(Listings() - listed, 1);
    EXPECT_EQ(model.FoundCount(), 4);
    EXPECT_EQ(plan.error, PlanError::none);
    EXPECT_EQ(plan.sourceDirectory, L"C:\\Src");
    EXPECT_EQ(plan.targetDirectory, L"C:\\Dst");
    EXPECT_FALSE(plan.copyFiles);
    ASSERT_EQ(plan.pairs.size(), 4u);
    EXPECT_EQ(plan.pairs[0].oldName, L"a.TXT");
    EXPECT_EQ(plan.pairs[3].oldName, L"e.txt");
    EXPECT_EQ(plan.pairs[3].newName, L"Datei0422.txt");
}

// The cases and their check come from a shared header; here they run on the fake, with a new one
// per case so that no files carry over. The last assertion adds what the fake alone can tell: the
// final listing asked for names matching "*.txt" and not for the whole folder.
TEST(PlanAtClick, HoldsTheFolderAsItIsAtTheClick) {
    for (const planatclick::Case& c : planatclick::Cases()) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        for (const std::wstring& name : planatclick::kSourceFiles) fs.AddFile(L"C:\\Src\\" + name);
        fs.AddFolder(L"C:\\Dst");
        planatclick::ExpectThePlanOfTheFolderAtTheClick(fs, L"C:\\Src", L"C:\\Dst", c);
        EXPECT_EQ(fs.LastNames(), L"*.txt");
    }
}

// A pattern that every name matches is listed whole (as is a folder whose
// types come from the plan's listing).
TEST_F(Model, APlanListsOnlyTheNamesItCanTake) {
    struct Case {
        std::wstring filter;
        std::wstring fileType;
        std::wstring asked;
    };
    // The pattern asked for is the filter followed by the type: "?" and ".*" give "?.*". "*" and
    // ".*" together match every name, so no pattern is passed at all.
    const std::vector<Case> cases = {
        {L"*", L".txt", L"*.txt"},
        {L"?", L".*", L"?.*"},
        {L"*", L".*", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filter << " " << c.fileType);
        RenameOptions options = Options(c.fileType);
        options.filter = c.filter;
        MainModel model(options, fs);
        // Start has to come first: it settles the folder's types, and a plan that still had to
        // find them out would list the folder whole whatever the filter.
        model.Start();
        model.PlanForRun();
        EXPECT_EQ(fs.LastNames(), c.asked);
    }
}

// The dialog shows no times: only a plan sorted by date converts them.
TEST_F(Model, OnlyAPlanByDateTakesTheFilesLocalTimes) {
    // The write times are 0, 10 and 20 seconds past noon, given to names in reverse alphabetical
    // order. Sorting by date and sorting by name therefore give opposite results, and a plan that
    // ignored the order asked for would fail one of the two cases.
    int second = 0;
    for (const wchar_t* name : {L"z.txt", L"m.txt", L"a.txt"}) {  // oldest first
        FakeFile file;
        file.lastWriteTime = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, second});
        second += 10;
        fs.AddFile(std::wstring(L"C:\\Dated\\") + name, file);
    }
    struct Case {
        const char* what;
        std::int32_t order;
        Names expected;
        int conversions;
    };
    const std::vector<Case> cases = {
        {"by date", kSortByDate, {L"z.txt", L"m.txt", L"a.txt"}, 3},
        {"numerically", kSortNumeric, {L"a.txt", L"m.txt", L"z.txt"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenameOptions options = Options();
        options.sourceDirectory = L"C:\\Dated";
        options.sortOrder = c.order;
        MainModel model(options, fs);
        // Taken before Start so that a conversion made by the first listing would show up too. The
        // plan by date then makes three, one for each file; the numeric one makes none.
        const int before = fs.Calls(FakeOperation::calendar);
        model.Start();
        EXPECT_EQ(fs.Calls(FakeOperation::calendar), before);
        const Plan plan = model.PlanForRun();
        EXPECT_EQ(fs.Calls(FakeOperation::calendar) - before, c.conversions);
        Names names;
        for (const PlannedPair& pair : plan.pairs) names.push_back(pair.oldName);
        EXPECT_EQ(names, c.expected);
    }
}

// The model is const and Start isn't called, so the answer has to come from the file system
// directly. A drive root counts as a folder, while the path of a file and an empty path don't.
TEST_F(Model, SourceExistsWithoutListing) {
    for (const auto& [directory, exists] : std::vector<std::pair<std::wstring, bool>>{
             {L"C:\\Src", true}, {L"C:\\", true}, {L"C:\\Src\\b.txt", false}, {L"C:\\gone", false}, {L"", false}}) {
        SCOPED_TRACE(testing::Message() << "directory " << directory);
        RenameOptions options = Options();
        options.sourceDirectory = directory;
        const MainModel model(options, fs);
        const int listed = Listings();
        EXPECT_EQ(model.SourceExists(), exists);
        EXPECT_EQ(Listings(), listed);
    }
}

// Leading blanks are skipped and digits read up to the first other character; without a digit, or
// with a sign, the result is 0. The value is read as 32-bit unsigned and returned as signed, so
// 4294967295 comes back as -1. Anything larger gives 0 and doesn't wrap: twenty nines modulo 2^32
// would be 1661992959. The last case shows that the value decides and not the length, as twenty
// characters with leading zeros still give 1.
TEST(ParseDialogNumber, ReadsAnUnsignedNumberAsTheDialogDoes) {
    struct Case {
        const wchar_t* text;
        std::int32_t value;
    };
    const std::vector<Case> cases = {
        {L"0", 0},
        {L"42", 42},
        {L"007", 7},
        {L"  12", 12},
        {L"\t5", 5},
        {L"12ab", 12},
        {L"1 2", 1},
        {L"", 0},
        {L"   ", 0},
        {L"abc", 0},
        {L"-5", 0},
        {L"+5", 0},
        {L"2147483647", 2147483647},
        {L"2147483648", INT32_MIN},
        {L"4294967295", -1},
        {L"4294967296", 0},
        {L"99999999999999999999", 0},
        {L"00000000000000000001", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
        EXPECT_EQ(ParseDialogNumber(c.text), c.value);
    }
}

TEST_F(Model, ASeriesGoesOnAfterTheTargetsHighestNumber) {
    // The highest number is 09, on a .jpg, while the .txt names end at 05. A start of 10 therefore
    // shows that the series is looked up by begin text, counter and end text, whatever the
    // extension.
    for (const wchar_t* name : {L"Datei0122.txt", L"Datei0222.txt", L"Datei0322.txt", L"Datei0422.txt", L"Datei0522.txt",
                                L"Datei0922.jpg"})
        fs.AddFile(std::wstring(L"C:\\Dst\\") + name);
    MainModel model(Options(), fs);
    model.Start();
    EXPECT_EQ(model.CounterStartUsed(), 1);

    const int listed = Listings();
    EXPECT_TRUE(model.SetContinueNumbering(true));
    EXPECT_EQ(Listings() - listed, 1) << "the target's names are listed when the series is to go on";
    EXPECT_FALSE(model.SetContinueNumbering(true));
    EXPECT_EQ(model.CounterStartUsed(), 10);
    EXPECT_EQ(model.Options().counterStart, 1) << "the typed start is kept";
    ASSERT_EQ(model.Preview().size(), kSampleCount);
    EXPECT_EQ(model.Preview()[0], L"Datei1022.txt");
    EXPECT_EQ(model.FoundCount(), 3);

    // Naming edits follow at once: another end text is another series.
    EXPECT_TRUE(model.SetEndText(L"23"));
    EXPECT_EQ(model.CounterStartUsed(), 1);
    EXPECT_TRUE(model.SetEndText(L"22"));
    EXPECT_TRUE(model.SetCounterStart(20));
    EXPECT_EQ(model.CounterStartUsed(), 20) << "a higher start is kept";
    // The start has to go back to 1, or the typed 20 would win over the 15 expected from the plan
    // below.
    EXPECT_TRUE(model.SetCounterStart(1));

    // The plan lists the target again: a file that came meanwhile counts.
    fs.AddFile(L"C:\\Dst\\datei1422.TXT");
    // The new file's 14 counts although its name differs in case, so the three pairs get 15, 16
    // and 17. The first pair is a.TXT and keeps its spelling, while the preview, now also starting
    // at 15, shows ".txt".
    const Plan plan = model.PlanForRun();
    ASSERT_EQ(plan.pairs.size(), 3u);
    EXPECT_EQ(plan.pairs[0].newName, L"Datei1522.TXT");
    EXPECT_EQ(plan.pairs[2].newName, L"Datei1722.txt");
    EXPECT_EQ(model.CounterStartUsed(), 15);
    EXPECT_EQ(model.Preview()[0], L"Datei1522.txt");

    EXPECT_TRUE(model.SetContinueNumbering(false));
    EXPECT_EQ(model.CounterStartUsed(), 1);
    EXPECT_EQ(model.Preview(), kTxtPreview);
    EXPECT_EQ(model.PlanForRun().pairs[0].newName, L"Datei0122.TXT");
}

TEST_F(Model, ASeriesOnFromTheStartFollowsTheTargetAsItIsCounted) {
    // The names run from Datei122.txt to Datei500022.txt with no zeros in front, so the numbers
    // have one to four digits. A number with more digits than the pattern still counts, which is
    // how "00" arrives at 5001; one with fewer doesn't, so "00000" finds no series and starts
    // again at 1.
    for (int i = 1; i <= 5000; ++i) fs.AddFile(L"C:\\Big\\Datei" + std::to_wstring(i) + L"22.txt");
    RenameOptions options = Options();
    options.targetDirectory = L"C:\\Big";
    options.continueNumbering = true;
    MainModel model(options, fs);
    model.Start();
    EXPECT_FALSE(model.TargetCounted());
    // The start used depends on the names seen so far, so the highest number is known for certain
    // once the last slice is in. ContinueTargetCount returns true at that point and ends the loop.
    while (!model.ContinueTargetCount()) {
    }
    EXPECT_EQ(model.TargetCount(), 5000);
    EXPECT_EQ(model.CounterStartUsed(), 5001);
    EXPECT_TRUE(model.Preview().empty()) << "5001 needs more digits than the pattern gives";
    EXPECT_TRUE(model.SetCounterPattern(L"0000"));
    EXPECT_EQ(model.Preview()[0], L"Datei500122.txt");
    EXPECT_TRUE(model.SetCounterPattern(L"00000"));
    EXPECT_EQ(model.Preview()[0], L"Datei0000122.txt") << "no name has five digits";
}

namespace {

// The fake, with the listing of one folder held until the test lets it go:
// a folder so large that its listing outlasts the dialog's wait, or one on
// a slow drive whose count's listing takes long to open.
class HeldListing final : public ForwardingFileSystem {
public:
    // released_ is initialised from release_, so release_ has to stay declared before it. The
    // future is shared because several listings, possibly on different threads, may wait for the
    // same release.
    HeldListing(FakeFileSystem& fs, std::wstring folder)
        : ForwardingFileSystem(fs), folder_(std::move(folder)), released_(release_.get_future().share()) {}
    // May be called once per object, as a promise throws when its value is set a second time.
    // After it, listings of the folder pass straight through.
    void Release() { release_.set_value(); }

    using FileSystem::List;
    // The wait comes before the call is forwarded, so a listing still held hasn't reached the fake
    // and isn't in its count of calls. The folder is compared by exact text, and the model passes
    // it with a trailing backslash: a test has to give "C:\Src\", as "C:\Src" would hold nothing.
    // The using-declaration keeps the base's other List overloads visible, which this override
    // would hide.
    bool List(const wchar_t* folder, std::wstring_view names, ListingVisitor& visitor) override {
        if (folder_ == folder) released_.wait();
        return ForwardingFileSystem::List(folder, names, visitor);
    }
    std::unique_ptr<ListingCursor> OpenListing(const wchar_t* folder) override {
        if (folder_ == folder) released_.wait();
        return ForwardingFileSystem::OpenListing(folder);
    }

private:
    std::wstring folder_;
    std::promise<void> release_;
    std::shared_future<void> released_;
};

// A listing let go ends at once, and one not held may be in before the
// test looks; the limit only keeps a fault from hanging the test.
void WaitForSource(MainModel& model) { ASSERT_TRUE(model.SourceListed() || model.ContinueSourceListing(std::chrono::seconds(30))); }

// Given to a model, it makes any source listing not in at once count as a large one, so even a
// folder that isn't held may need WaitForSource after Start. Given to TakeRunPlan, it asks whether
// the plan is ready without blocking.
constexpr std::chrono::milliseconds kNoWait{0};

}  // namespace

// Until a large source is in, the dialog shows the type the user chose
// and nothing found; once in, what it shows is the listing's, made for the
// values of that moment.
TEST_F(Model, ALargeSourceIsTakenOnceItsListingIsIn) {
    for (const bool editedMeanwhile : {false, true}) {
        SCOPED_TRACE(editedMeanwhile);
        HeldListing held(fs, L"C:\\Src\\");
        MainModel model(Options(), held, kNoWait);
        model.Start();
        EXPECT_FALSE(model.SourceListed());
        // ".jpg" can't be known before the listing is in, so the list has just ".*" and the type
        // from the options. That type isn't checked against the folder until the listing arrives.
        EXPECT_EQ(model.FileTypes(), (Names{L".*", L".txt"}));
        EXPECT_EQ(model.FileTypeIndex(), 1u);
        EXPECT_EQ(model.FoundCount(), 0);
        EXPECT_FALSE(model.ContinueSourceListing());
        // The edit falls between Start and the arrival of the listing. The preview has to be built
        // from the options as they are on arrival; one made from those at Start would still show
        // "Datei".
        if (editedMeanwhile) model.SetBeginText(L"New");
        held.Release();
        WaitForSource(model);
        EXPECT_TRUE(model.SourceListed());
        EXPECT_EQ(model.FileTypes(), (Names{L".*", L".txt", L".jpg"}));
        EXPECT_EQ(model.Options().fileType, L".txt");
        EXPECT_EQ(model.FoundCount(), 3);
        EXPECT_EQ(model.FilesListedSoFar(), 4u);
        EXPECT_EQ(model.Preview().front(), editedMeanwhile ? L"New0122.txt" : L"Datei0122.txt");
    }
}

// A source that outlasts the wait is listed alone, as two large listings at
// once slow each other: the target counts as still opening until a listing
// of the source is in, the start's own or that of a Start clicked
// meanwhile (which lists only the names it can take), and is counted then.
// The wait is one in which the target would have opened.
TEST_F(Model, ALargeSourceIsListedBeforeTheTargetIsOpened) {
    for (const bool start : {false, true}) {
        SCOPED_TRACE(start);
        HeldListing held(fs, L"C:\\Src\\");
        MainModel model(Options(), held, MainModel::kLeastTargetOpenWait);
        const int before = Listings();
        model.Start();
        EXPECT_FALSE(model.SourceListed());
        EXPECT_FALSE(model.TargetOpen());
        EXPECT_FALSE(model.TargetCounted());
        EXPECT_FALSE(model.ContinueTargetCount());
        // The source's own listing is blocked before it reaches the fake, so it adds nothing here.
        // Any increase could come from the target alone.
        EXPECT_EQ(Listings(), before) << "the target was opened beside the source";
        if (start) model.BeginRunPlan();
        held.Release();
        if (start) ASSERT_TRUE(model.TakeRunPlan(std::nullopt));
        else WaitForSource(model);
        while (!model.ContinueTargetCount()) {
        }
        EXPECT_EQ(model.TargetCount(), 1);
    }
}

// A folder just chosen offers its own types even when a change on disk
// lists it again before the first listing is in; a Start meanwhile plans
// from a listing of its own, which offers them in its place.
TEST_F(Model, AChosenFolderOffersItsTypesWhateverListingComesFirst) {
    // Without a Start, RelistSource replaces a listing that is still pending. The replacement has
    // to inherit that the folder was newly chosen; treated as an ordinary relisting it would keep
    // ".txt" and find nothing in C:\Other.
    for (const bool start : {false, true}) {
        SCOPED_TRACE(start);
        HeldListing held(fs, L"C:\\Other\\");
        MainModel model(Options(), held, kNoWait);
        model.Start();
        WaitForSource(model);
        model.PickDirectory(true, L"C:\\Other");
        EXPECT_FALSE(model.SourceListed());
        std::optional<Plan> plan;
        if (start) {
            model.BeginRunPlan();
            EXPECT_TRUE(model.SourceListed());  // the plan's listing is the one taken
            EXPECT_TRUE(model.Planning());
            EXPECT_FALSE(model.TakeRunPlan(kNoWait));
            held.Release();
            plan = model.TakeRunPlan(std::nullopt);
            ASSERT_TRUE(plan);
            EXPECT_FALSE(model.Planning());
        } else {
            model.RelistSource();
            held.Release();
            WaitForSource(model);
        }
        EXPECT_EQ(model.FileTypes(), (Names{L".*", L".png"}));
        EXPECT_EQ(model.Options().fileType, L".*");
        EXPECT_EQ(model.FoundCount(), 2);
        if (plan) {
            ASSERT_EQ(plan->pairs.size(), 2u);
            EXPECT_EQ(plan->pairs[0].oldName, L"x.png");
        }
    }
}

// A plan given up leaves the model as it was, and its listing is never taken.
TEST_F(Model, AStoppedPlanChangesNothing) {
    HeldListing held(fs, L"C:\\Src\\");
    MainModel model(Options(), held, kNoWait);
    model.Start();
    held.Release();
    WaitForSource(model);
    // Marks the plan's listing: had the model taken it, the found count would be 4 instead of 3.
    fs.AddFile(L"C:\\Src\\e.txt");
    model.BeginRunPlan();
    model.StopRunPlan();
    EXPECT_FALSE(model.Planning());
    EXPECT_FALSE(model.TakeRunPlan(kNoWait));
    EXPECT_EQ(model.FoundCount(), 3);
}

// A target whose listing does not open is given up when another target is
// chosen: the new one is counted at once, and the late listing of the old
// one counts nowhere. A model that waited for the old open would hang here.
TEST_F(Model, AnotherTargetIsCountedWhileTheOldOneStillOpens) {
    fs.AddFile(L"C:\\Slow\\a.bin");
    fs.AddFile(L"C:\\Slow\\b.bin");
    HeldListing held(fs, L"C:\\Slow\\");
    RenameOptions options = Options();
    options.targetDirectory = L"C:\\Slow";
    MainModel model(options, held, kNoWait);
    model.Start();
    EXPECT_FALSE(model.TargetOpen());
    EXPECT_FALSE(model.ContinueTargetCount());
    EXPECT_EQ(model.TargetCount(), 0);

    model.EditDirectory(false, L"C:\\Dst");
    while (!model.ContinueTargetCount()) {
    }
    EXPECT_EQ(model.TargetCount(), 1);

    held.Release();
    // Gives the model a chance to take in whatever has arrived since the release. C:\Slow has two
    // files, so a late listing that was still counted would move the target count away from 1.
    model.ContinueSourceListing();
    EXPECT_TRUE(model.ContinueTargetCount());
    EXPECT_EQ(model.TargetCount(), 1);
}

// The preview is always of the folder listed last and the values shown:
// a folder chosen, one listed again, or a filter changed shows its own
// extension, and a counter too small for its files as the error.
TEST_F(Model, ThePreviewFollowsEveryListingOfTheSource) {
    // With a two-digit counter starting at 1, 50 files fit and 120 don't, as the hundredth needs
    // three digits. The same limit empties the preview when 100 files join the three .txt files in
    // C:\Src. The error thus depends on the number of files found, not just on the six samples.
    for (int i = 1; i <= 50; ++i) fs.AddFile(L"C:\\Few\\f" + std::to_wstring(i) + L".dat");
    for (int i = 1; i <= 120; ++i) fs.AddFile(L"C:\\Big\\f" + std::to_wstring(i) + L".dat");
    struct Case {
        const char* what;
        std::function<void(MainModel&, HeldListing&)> change;
        std::int32_t found;
        std::wstring firstSample;  // empty: the counter's error
        bool large = false;        // C:\Big's listing outlasts the dialog's wait
    };
    const std::vector<Case> cases = {
        {"a small folder typed", [](MainModel& m, HeldListing&) { m.EditDirectory(true, L"C:\\Few"); }, 50, L"Datei0122.dat"},
        {"a large folder typed, in once its listing is",
         [](MainModel& m, HeldListing& held) {
             m.EditDirectory(true, L"C:\\Big");
             EXPECT_FALSE(m.SourceListed());
             held.Release();
             WaitForSource(m);
         },
         120, L"", true},
        {"a folder picked", [](MainModel& m, HeldListing&) { m.PickDirectory(true, L"C:\\Few"); }, 50, L"Datei0122.dat"},
        {"files come on disk",
         [&](MainModel& m, HeldListing&) {
             for (int i = 1; i <= 100; ++i) fs.AddFile(L"C:\\Src\\n" + std::to_wstring(i) + L".txt");
             m.RelistSource();
         },
         103, L""},
        {"files come, then a Start",
         [&](MainModel& m, HeldListing&) {
             for (int i = 1; i <= 100; ++i) fs.AddFile(L"C:\\Src\\n" + std::to_wstring(i) + L".txt");
             EXPECT_EQ(m.PlanForRun().error, PlanError::counterOverflow);
         },
         103, L""},
        {"a filter that leaves few of many",
         [&](MainModel& m, HeldListing&) {
             m.EditDirectory(true, L"C:\\Big");
             m.SetFilter(L"f1?");
             EXPECT_EQ(m.Preview().front(), L"Datei0122.dat");
             m.SetFilter(L"*");
         },
         120, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Some cases add files to the shared file system, so a copy is put back at the end of each
        // round. Without it the next case would start with 103 .txt files and fail its first
        // preview check.
        FakeFileSystem kept = fs;
        HeldListing held(fs, c.large ? L"C:\\Big\\" : L"");
        MainModel model(Options(), held, c.large ? std::optional(kNoWait) : std::nullopt);
        model.Start();
        WaitForSource(model);
        ASSERT_EQ(model.Preview().front(), L"Datei0122.txt");
        c.change(model, held);
        EXPECT_EQ(model.FoundCount(), c.found);
        if (c.firstSample.empty()) {
            EXPECT_TRUE(model.Preview().empty());
        } else {
            ASSERT_EQ(model.Preview().size(), kSampleCount);
            EXPECT_EQ(model.Preview()[0], c.firstSample);
        }
        fs = kept;
    }
}

// With a date field each edit's preview reads the dates of the files it
// shows, and no others; the check box counts each day on its own.
TEST_F(Model, ADateFieldsPreviewReadsOnlyTheFilesItShows) {
    // The files alternate between 10 and 11 May: p10 and p12 fall on the 10th, p11 on the 11th.
    // Numbering the names from 10 gives them all two digits, so they sort the same by text and by
    // number, after a.TXT, b.txt and d.txt.
    for (int i = 0; i < 20; ++i)
        fs.AddFile(L"C:\\Src\\p" + std::to_wstring(10 + i) + L".txt",
                   {.lastWriteTime = FakeFileSystem::TimeOf({2024, 5, 10 + i % 2, 12, 0, i})});
    MainModel model(Options(), fs);
    model.Start();
    const int before = fs.Calls(FakeOperation::read);
    ASSERT_TRUE(model.SetBeginText(L"<MM-dd>_"));
    // 23 files match, but the preview shows six, so no more than six reads are allowed.
    EXPECT_LE(fs.Calls(FakeOperation::read) - before, 6);
    // The first files by name were written at the fake's time 0, 1601-01-01,
    // and keep their own extensions.
    EXPECT_EQ(model.Preview(), (Names{L"01-01_0122.TXT", L"01-01_0222.txt", L"01-01_0322.txt", L"05-10_0422.txt",
                                      L"05-11_0522.txt", L"05-10_0622.txt"}));
    // The counter now runs separately for each name the date field produces. 01-01 gets 01, 02 and
    // 03; 05-10 starts at 01, 05-11 has its own 01, and the next file of 05-10 goes on with 02.
    ASSERT_TRUE(model.SetCountPerName(true));
    EXPECT_EQ(model.Preview(), (Names{L"01-01_0122.TXT", L"01-01_0222.txt", L"01-01_0322.txt", L"05-10_0122.txt",
                                      L"05-11_0122.txt", L"05-10_0222.txt"}));
    EXPECT_FALSE(model.SetCountPerName(true));
    EXPECT_TRUE(model.Naming().countPerName);
}
