// Preflight, order, journal and undo over the in-memory file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "engine/Preflight.h"
#include "engine/RunExecution.h"
#include "engine/RunOrder.h"
#include "engine/Undo.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/engine/MakePlan.h"

namespace {

using Names = std::vector<std::wstring>;
using Kinds = std::vector<ConflictKind>;
constexpr auto ok = ConflictKind::none;
constexpr std::size_t kNoCrash = static_cast<std::size_t>(-1);

Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

std::string Content(const FakeFileSystem& fs, const std::wstring& path) {
    const FakeFile* file = fs.FileAt(path);
    return file ? file->content : "<missing>";
}

}  // namespace

TEST(Preflight, MarksEveryConflictingPairAndNamesTheFirst) {
    struct Case {
        const char* what;
        bool copy = false;
        bool inPlace = false;
        std::vector<PlannedPair> pairs;
        Kinds expected;
        SourceCheck check = SourceCheck::list;
    };
    // C:\Src holds a.txt b.txt c.txt; C:\Dst holds taken.txt and a folder "Sub".
    const std::vector<Case> cases = {
        {"clean", false, false, {{L"a.txt", L"x.txt"}, {L"b.txt", L"y.txt"}}, {ok, ok}},
        {"new names equal but for case", false, false, {{L"a.txt", L"X.txt"}, {L"b.txt", L"y.txt"}, {L"c.txt", L"x.TXT"}},
         {ConflictKind::duplicateName, ok, ConflictKind::duplicateName}},
        {"Latin-1 letters fold too", false, false, {{L"a.txt", L"\u00C4.txt"}, {L"b.txt", L"\u00E4.txt"}},
         {ConflictKind::duplicateName, ConflictKind::duplicateName}},
        {"taken in the target, a folder too", false, false, {{L"a.txt", L"TAKEN.txt"}, {L"b.txt", L"sub"}},
         {ConflictKind::targetExists, ConflictKind::targetExists}},
        {"in place, a name the run frees", false, true, {{L"a.txt", L"b.txt"}, {L"b.txt", L"B2.txt"}}, {ok, ok}},
        {"in place, a name no pair frees", false, true, {{L"a.txt", L"c.txt"}}, {ConflictKind::targetExists}},
        {"in place copies free nothing", true, true, {{L"a.txt", L"b.txt"}, {L"b.txt", L"n.txt"}}, {ConflictKind::targetExists, ok}},
        {"vanished source", false, false, {{L"gone.txt", L"x.txt"}}, {ConflictKind::sourceMissing}},
        {"a plan just listed is not listed again", false, false, {{L"gone.txt", L"x.txt"}}, {ok}, SourceCheck::asPlanned},
        {"in place the one listing still finds it gone", false, true, {{L"gone.txt", L"x.txt"}}, {ConflictKind::sourceMissing},
         SourceCheck::asPlanned},
        {"a counter of step 0 gives every file one name", false, false,
         {{L"a.txt", L"x.txt"}, {L"b.txt", L"y.txt"}, {L"c.txt", L"X.txt"}, {L"gone.txt", L"x.TXT"}},
         {ConflictKind::duplicateName, ok, ConflictKind::duplicateName, ConflictKind::duplicateName}},
        {"characters the platform refuses", false, false,
         {{L"a.txt", L"a<b"}, {L"b.txt", L"a|b"}, {L"c.txt", L"tab\there"}, {L"a.txt", L"q?.txt"}, {L"a.txt", L"s/t"},
          {L"a.txt", L"c:d"}, {L"a.txt", L"\"q\""}, {L"a.txt", L"star*"}, {L"a.txt", L"back\\slash"}},
         Kinds(9, ConflictKind::invalidName)},
        {"trailing dot or space", false, false, {{L"a.txt", L"name."}, {L"b.txt", L"name "}},
         {ConflictKind::invalidName, ConflictKind::invalidName}},
        {"two pairs of one old name", false, false, {{L"a.txt", L"x.txt"}, {L"A.TXT", L"y.txt"}},
         {ConflictKind::duplicateName, ConflictKind::duplicateName}},
        {"new path of 260 characters", false, false, {{L"a.txt", std::wstring(260 - 7, L'n')}}, {ConflictKind::pathTooLong}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) fs.AddFile(std::wstring(L"C:\\Src\\") + name);
        fs.AddFile(L"C:\\Dst\\taken.txt");
        fs.AddFolder(L"C:\\Dst\\Sub");
        const PreflightReport report = Preflight(MakePlan(L"C:\\Src", c.inPlace ? L"c:\\src\\" : L"C:\\Dst", c.copy, c.pairs), fs, c.check);
        EXPECT_EQ(report.conflicts, c.expected);
        const auto first = std::find_if(c.expected.begin(), c.expected.end(), [](ConflictKind k) { return k != ok; });
        EXPECT_EQ(report.count, static_cast<std::size_t>(c.expected.size() - std::count(c.expected.begin(), c.expected.end(), ok)));
        if (first != c.expected.end()) {
            EXPECT_EQ(report.first, static_cast<std::size_t>(first - c.expected.begin()));
            EXPECT_EQ(report.firstKind, *first);
        }
    }
}

TEST(Preflight, ReservedDeviceNames) {
    Names reserved = {L"CON", L"prn", L"Aux", L"nul.txt", L"CON.tar.gz", L"nul .txt", L"COM\u00B9", L"lpt\u00B3.x"};
    for (int i = 0; i <= 9; ++i) {
        reserved.push_back(L"COM" + std::to_wstring(i) + L".txt");
        reserved.push_back(L"lpt" + std::to_wstring(i));
    }
    for (const std::wstring& name : reserved) EXPECT_TRUE(IsReservedDeviceName(name)) << std::string(name.begin(), name.end());
    for (const wchar_t* name : {L"CONSOLE", L"COM10", L"com", L"LPT", L"xCON", L"CON_1.txt", L"AUX1", L"nul_"})
        EXPECT_FALSE(IsReservedDeviceName(name)) << std::string(name, name + std::wcslen(name));

    // "COM" with counter 0 from 1: every new name is refused.
    FakeFileSystem fs;
    Plan plan = MakePlan(L"C:\\Src", L"C:\\Dst", false, {});
    for (int i = 1; i <= 3; ++i) {
        const std::wstring old = L"f" + std::to_wstring(i) + L".txt";
        fs.AddFile(L"C:\\Src\\" + old);
        plan.pairs.push_back({old, L"COM" + std::to_wstring(i) + L".txt"});
    }
    fs.AddFolder(L"C:\\Dst");
    const PreflightReport report = Preflight(plan, fs);
    EXPECT_EQ(report.count, 3u);
    EXPECT_EQ(report.firstKind, ConflictKind::reservedName);
}

TEST(RunOrder, TenThousandFilesShiftedByOneInPlace) {
    constexpr int kFiles = 10'000;
    FakeFileSystem fs;
    Plan plan = MakePlan(L"C:\\Big", L"C:\\Big", false, {});
    auto name = [](int i) { return L"f" + std::to_wstring(i) + L".dat"; };
    for (int i = 0; i < kFiles; ++i) {
        fs.AddFile(L"C:\\Big\\" + name(i), {.content = std::to_string(i)});
        plan.pairs.push_back({name(i), name(i + 1)});
    }
    MemoryJournal journal;
    struct Quiet final : RunObserver {} quiet;
    const RunReport report = ExecutePlan(plan, fs, quiet, journal);
    ASSERT_EQ(report.result, RunResult::completed);
    EXPECT_EQ(report.done, static_cast<std::size_t>(kFiles));
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(Content(fs, L"C:\\Big\\" + name(i + 1)), std::to_string(i));
    EXPECT_FALSE(fs.Exists(L"C:\\Big\\" + name(0)));

    // A shift backwards and a rotation of the whole folder as well.
    plan.pairs.clear();
    for (int i = 1; i <= kFiles; ++i) plan.pairs.push_back({name(i), name(i % kFiles + 1)});
    ASSERT_EQ(ExecutePlan(plan, fs, quiet, journal).result, RunResult::completed);
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(Content(fs, L"C:\\Big\\" + name((i + 1) % kFiles + 1)), std::to_string(i));
    EXPECT_EQ(fs.FileNames(L"C:\\Big").size(), static_cast<std::size_t>(kFiles));
}

TEST(RunOrder, TemporaryNamesAvoidTheFolderAndThePlan) {
    FakeFileSystem fs;
    for (const wchar_t* name : {L"a", L"b", L"~tlx1.tmp"}) fs.AddFile(std::wstring(L"C:\\S\\") + name);
    const Plan plan = MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"b"}, {L"b", L"a"}, {L"~tlx1.tmp", L"~tlx2.tmp"}});
    const RunOrder order = OrderRun(plan, fs);
    ASSERT_TRUE(order.ok);
    ASSERT_EQ(order.steps.size(), 4u);
    EXPECT_EQ(order.steps[1].to, L"~tlx3.tmp");
    EXPECT_EQ(order.steps[3].from, L"~tlx3.tmp");

    // A folder so deep that no temporary name fits refuses the run.
    const std::wstring deep = L"C:\\" + std::wstring(250, L'd');
    fs.AddFile(deep + L"\\a");
    fs.AddFile(deep + L"\\b");
    const RunReport report = ExecutePlan(MakePlan(deep, deep, false, {{L"a", L"b"}, {L"b", L"a"}}), fs);
    EXPECT_EQ(report.result, RunResult::refused);
    EXPECT_EQ(report.conflict, ConflictKind::pathTooLong);
    EXPECT_TRUE(fs.Exists(deep + L"\\a"));
}

TEST(Journal, WritesAndReadsBackARun) {
    Journal run;
    run.copyFiles = true;
    run.sourceDirectory = L"C:\\Fotos \u00DCberall";
    run.targetDirectory = L"D:\\";
    run.steps = {{L"a b.jpg", L"\U0001F600.jpg", 0}, {L"c.jpg", L"d.jpg", 1}};
    MemoryJournal journal;
    ASSERT_TRUE(journal.Begin(run));
    ASSERT_TRUE(journal.Record(0, {1234, {0x89ABCDEF, 0x01D2}}));
    Journal read;
    ASSERT_EQ(ParseJournal(journal.text, read), JournalDamage::none);
    EXPECT_EQ(read.sourceDirectory, run.sourceDirectory);
    EXPECT_EQ(read.targetDirectory, run.targetDirectory);
    ASSERT_EQ(read.steps.size(), 2u);
    EXPECT_EQ(read.steps[0].to, run.steps[0].to);
    ASSERT_EQ(read.done.size(), 1u);
    EXPECT_EQ(read.done[0].size, 1234u);
    EXPECT_EQ(read.done[0].lastWriteTime.Ticks(), (std::uint64_t{0x01D2} << 32) | 0x89ABCDEF);
    EXPECT_FALSE(read.complete);
    ASSERT_TRUE(journal.Record(1, {}));
    ASSERT_TRUE(journal.Complete());
    ASSERT_EQ(ParseJournal(journal.text, read), JournalDamage::none);
    EXPECT_TRUE(read.complete);

    // A name the text cannot carry keeps the run from starting.
    run.steps[1].from = std::wstring(1, static_cast<wchar_t>(0xD800));
    EXPECT_FALSE(journal.Begin(run));
}

TEST(Journal, DamagedTextIsNeverRead) {
    const std::string head = "Tallix journal\t1\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t2\nstep\ta\tb\nstep\tc\td\nrun\n";
    struct Case {
        const char* what;
        std::string text;
        JournalDamage expected;
        std::size_t done = 0;
    };
    const std::vector<Case> cases = {
        {"whole", head + "done\t0\ndone\t1\ncomplete\n", JournalDamage::none, 2},
        {"cut inside a record", head + "done\t0\ndon", JournalDamage::none, 1},
        {"empty", "", JournalDamage::notAJournal},
        {"foreign", "[journal]\nversion=1\n", JournalDamage::notAJournal},
        {"other version", "Tallix journal\t3\nmode\tmove\n", JournalDamage::badVersion},
        {"cut in the plan", head.substr(0, head.size() - 12), JournalDamage::truncated},
        {"cut before run", head.substr(0, head.size() - 4), JournalDamage::truncated},
        {"run without its line end", head.substr(0, head.size() - 1), JournalDamage::truncated},
        {"step count beyond the text", "Tallix journal\t1\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t99999999\n",
         JournalDamage::truncated},
        {"bytes that are no UTF-8", head + "done\t0\n\xC3\x28\n", JournalDamage::notText},
        {"an overlong form", "Tallix journal\t1\nmode\tmove\nsource\tC:\\\xC0\xAF\n", JournalDamage::notText},
        {"a NUL in a name", "Tallix journal\t1\nmode\tmove\nsource\tC:\\S" + std::string(1, '\0') + "\n", JournalDamage::notText},
        {"carriage returns", "Tallix journal\t1\r\nmode\tmove\r\n", JournalDamage::badVersion},
        {"records out of order", head + "done\t1\n", JournalDamage::malformed},
        {"a record beyond the steps", head + "done\t0\ndone\t1\ndone\t2\n", JournalDamage::malformed},
        {"complete too early", head + "done\t0\ncomplete\n", JournalDamage::malformed},
        {"anything after complete", head + "done\t0\ndone\t1\ncomplete\ndone\t2\n", JournalDamage::malformed},
        {"a number with a sign", head + "done\t+0\n", JournalDamage::malformed},
        {"a mode of another kind", "Tallix journal\t1\nmode\tdelete\n", JournalDamage::malformed},
        {"a folder that does not fit",
         "Tallix journal\t1\nmode\tmove\nsource\tC:\\" + std::string(260, 's') + "\ntarget\tC:\\T\n", JournalDamage::pathTooLong},
        {"a name that leaves its folder", "Tallix journal\t1\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t1\nstep\t..\\x\tb\nrun\n",
         JournalDamage::pathTooLong},
        {"a name of the folder's parent", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t1\nstep\ta\t..\nrun\n",
         JournalDamage::pathTooLong},
        {"a name of the folder itself", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t1\nstep\t.\tb\nrun\n",
         JournalDamage::pathTooLong},
        {"a name on a drive", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t1\nstep\ta\tD:b\nrun\n",
         JournalDamage::pathTooLong},
        {"a folder that climbs out", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\\..\\..\ntarget\tC:\\T\n", JournalDamage::pathTooLong},
        {"a relative folder", "Tallix journal\t2\nmode\tmove\nsource\tS\ntarget\tC:\\T\n", JournalDamage::pathTooLong},
        {"a folder on the current drive", "Tallix journal\t2\nmode\tmove\nsource\t\\S\ntarget\tC:\\T\n", JournalDamage::pathTooLong},
        {"a device path", "Tallix journal\t2\nmode\tmove\nsource\t\\\\.\\C:\\S\ntarget\tC:\\T\n", JournalDamage::pathTooLong},
        {"a drive's root alone", "Tallix journal\t2\nmode\tmove\nsource\tC:\ntarget\td:\\\nsteps\t1\nstep\ta\tb\nrun\n",
         JournalDamage::none},
        {"a share", "Tallix journal\t2\nmode\tmove\nsource\t\\\\server\\share\\S\ntarget\tC:\\T\nsteps\t0\nrun\n",
         JournalDamage::none},
        {"a folder with a slash", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S/../x\ntarget\tC:\\T\n", JournalDamage::pathTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal read;
        EXPECT_EQ(ParseJournal(c.text, read), c.expected);
        if (c.expected == JournalDamage::none) {
            EXPECT_EQ(read.done.size(), c.done);
        }
    }
}

namespace {

struct Quiet final : RunObserver {};

// Runs the plan with the record of step `crashAfter` failing, as if the
// process died between that step and its record; then undoes it.
struct UndoBench {
    FakeFileSystem fs;
    MemoryJournal journal;
    Quiet quiet;

    RunReport Run(const Plan& plan, std::size_t crashAfter = kNoCrash) {
        journal = MemoryJournal{};
        journal.failRecord = crashAfter;
        return ExecutePlan(plan, fs, quiet, journal);
    }
    Journal Read() const {
        Journal read;
        EXPECT_EQ(ParseJournal(journal.text, read), JournalDamage::none);
        return read;
    }
    std::size_t Completed() {
        std::vector<StepRecord> records;
        return CompletedSteps(Read(), fs, records);
    }
    UndoPlan Undo() { return BuildUndoPlan({L"00000001", Read()}, {}, fs); }
};

}  // namespace

TEST(Undo, MovesBackWhatTheRunDid) {
    struct Case {
        const char* what;
        bool inPlace;
        std::vector<PlannedPair> pairs;
        std::size_t crashAfter = kNoCrash;
        std::size_t completedSteps;
    };
    const std::vector<Case> cases = {
        {"move into another folder", false, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}}, kNoCrash, 3},
        {"shift in place", true, {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"d"}}, kNoCrash, 3},
        {"cycle in place", true, {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"a"}}, kNoCrash, 4},
        {"killed before the second record", false, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}}, 1, 2},
        {"killed with a file parked", true, {{L"a", L"b"}, {L"b", L"a"}, {L"c", L"x"}}, 1, 2},
        {"killed before the first record of a shift", true, {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"d"}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoBench bench;
        for (const wchar_t* name : {L"a", L"b", L"c"}) bench.fs.AddFile(std::wstring(L"C:\\S\\") + name, {.content = "of " + std::string(1, static_cast<char>(name[0]))});
        bench.fs.AddFolder(L"C:\\T");
        const Plan plan = MakePlan(L"C:\\S", c.inPlace ? L"C:\\S" : L"C:\\T", false, c.pairs);
        bench.Run(plan, c.crashAfter);
        EXPECT_EQ(bench.Completed(), c.completedSteps);
        const UndoPlan undo = bench.Undo();
        EXPECT_TRUE(undo.leftAlone.empty());
        MemoryJournal again;
        const RunReport report = ExecutePlan(undo.plan, bench.fs, bench.quiet, again);
        EXPECT_EQ(report.result, RunResult::completed);
        EXPECT_EQ(Sorted(bench.fs.FileNames(L"C:\\S")), (Names{L"a", L"b", L"c"}));
        EXPECT_TRUE(bench.fs.FileNames(L"C:\\T").empty());
        for (const char name : {'a', 'b', 'c'}) EXPECT_EQ(Content(bench.fs, L"C:\\S\\" + std::wstring(1, name)), "of " + std::string(1, name));
        Journal undone;
        EXPECT_EQ(ParseJournal(again.text, undone), JournalDamage::none);
        EXPECT_TRUE(undone.complete);
        EXPECT_EQ(undone.undoes, L"00000001");
    }
}

// A power cut keeps the plan and the records flushed before it; the steps
// after them are found by the names they left.
TEST(Undo, FindsTheStepsWhoseRecordsAPowerCutLost) {
    struct Case {
        const char* what;
        bool copy;
        bool inPlace;
        std::vector<PlannedPair> pairs;
        std::size_t stepsDone;  // before the cut
        std::size_t recordsKept;
    };
    const std::vector<PlannedPair> shift = {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"d"}, {L"d", L"e"}};
    const std::vector<PlannedPair> away = {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}, {L"d", L"n4"}};
    // c -> x, d -> y, a -> ~tmp, b -> a, ~tmp -> b: the journal is flushed
    // before the parked file leaves its temporary name, so the last step is
    // never done without the records before it on the disk.
    const std::vector<PlannedPair> swap = {{L"a", L"b"}, {L"b", L"a"}, {L"c", L"x"}, {L"d", L"y"}};
    const std::vector<Case> cases = {
        {"a shift in place, three records lost", false, true, shift, 3, 0},
        {"a whole shift in place without a record", false, true, shift, 4, 0},
        {"a shift in place, nothing lost", false, true, shift, 2, 2},
        {"moves into another folder, two records lost", false, false, away, 3, 1},
        {"a file parked in a cycle, four records lost", false, true, swap, 4, 0},
        {"a cycle closed, its last record lost", false, true, swap, 5, 4},
        {"copies, two records lost", true, false, away, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoBench bench;
        for (const wchar_t* name : {L"a", L"b", L"c", L"d"})
            bench.fs.AddFile(std::wstring(L"C:\\S\\") + name,
                             {.lastWriteTime = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0}),
                              .content = "of " + std::string(1, static_cast<char>(name[0]))});
        bench.fs.AddFolder(L"C:\\T");
        const Plan plan = MakePlan(L"C:\\S", c.inPlace ? L"C:\\S" : L"C:\\T", c.copy, c.pairs);
        if (c.stepsDone < OrderRun(plan, bench.fs).steps.size())
            bench.fs.FailNth(c.copy ? FakeOperation::copy : FakeOperation::move, static_cast<int>(c.stepsDone) + 1);
        bench.Run(plan);
        // The plan and the records kept; whatever followed them is gone.
        std::size_t cut = bench.journal.text.find("\nrun\n") + 5;
        for (std::size_t i = 0; i < c.recordsKept; ++i) cut = bench.journal.text.find('\n', cut) + 1;
        bench.journal.text.resize(cut);

        EXPECT_EQ(bench.Completed(), c.stepsDone);
        const UndoPlan undo = bench.Undo();
        EXPECT_TRUE(undo.leftAlone.empty());
        MemoryJournal again;
        EXPECT_EQ(ExecutePlan(undo.plan, bench.fs, bench.quiet, again).result, RunResult::completed);
        EXPECT_EQ(Sorted(bench.fs.FileNames(L"C:\\S")), (Names{L"a", L"b", L"c", L"d"}));
        EXPECT_TRUE(bench.fs.FileNames(L"C:\\T").empty());
        for (const char name : {'a', 'b', 'c', 'd'}) EXPECT_EQ(Content(bench.fs, L"C:\\S\\" + std::wstring(1, name)), "of " + std::string(1, name));
    }
}

TEST(Undo, LeavesAloneWhatChangedSince) {
    UndoBench bench;
    for (const wchar_t* name : {L"a", L"b", L"c"}) bench.fs.AddFile(std::wstring(L"C:\\S\\") + name);
    bench.fs.AddFolder(L"C:\\T");
    bench.Run(MakePlan(L"C:\\S", L"C:\\T", false, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}}));
    bench.fs.RemoveFile(L"C:\\T\\n1");        // taken away
    bench.fs.AddFile(L"C:\\S\\b", {.content = "new"});  // its old name taken by another file
    const UndoPlan undo = bench.Undo();
    EXPECT_EQ(Sorted(undo.leftAlone), (Names{L"C:\\T\\n1", L"C:\\T\\n2"}));
    ASSERT_EQ(undo.plan.pairs.size(), 1u);
    MemoryJournal again;
    EXPECT_EQ(ExecutePlan(undo.plan, bench.fs, bench.quiet, again).done, 1u);
    EXPECT_TRUE(bench.fs.Exists(L"C:\\S\\c"));
    EXPECT_EQ(Content(bench.fs, L"C:\\S\\b"), "new");
}

TEST(Undo, RemovesOnlyCopiesStillAsTheRunMadeThem) {
    const FileTime made = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0});
    struct Case {
        const char* what;
        std::size_t crashAfter = kNoCrash;
        FakeFile change;      // replaces T\n2 after the run when it has content
        bool removeN2 = false;
        Names removed;
        Names leftAlone;
    };
    const std::vector<Case> cases = {
        {"untouched copies", kNoCrash, {}, false, {L"n1", L"n2", L"n3"}, {}},
        {"a copy written since", kNoCrash, {.lastWriteTime = FakeFileSystem::TimeOf({2024, 6, 1, 0, 0, 0}), .content = "of b"}, false,
         {L"n1", L"n3"}, {L"C:\\T\\n2"}},
        {"a copy grown since", kNoCrash, {.lastWriteTime = made, .content = "of b, longer"}, false, {L"n1", L"n3"}, {L"C:\\T\\n2"}},
        {"a copy taken away", kNoCrash, {}, true, {L"n1", L"n3"}, {L"C:\\T\\n2"}},
        {"killed before the second record", 1, {}, false, {L"n1", L"n2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoBench bench;
        for (const wchar_t* name : {L"a", L"b", L"c"})
            bench.fs.AddFile(std::wstring(L"C:\\S\\") + name, {.lastWriteTime = made, .content = "of " + std::string(1, static_cast<char>(name[0]))});
        bench.fs.AddFolder(L"C:\\T");
        bench.Run(MakePlan(L"C:\\S", L"C:\\T", true, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}}), c.crashAfter);
        if (!c.change.content.empty()) bench.fs.AddFile(L"C:\\T\\n2", c.change);
        if (c.removeN2) bench.fs.RemoveFile(L"C:\\T\\n2");
        const UndoPlan undo = bench.Undo();
        EXPECT_EQ(undo.leftAlone, c.leftAlone);
        MemoryJournal again;
        const RunReport report = ExecutePlan(undo.plan, bench.fs, bench.quiet, again);
        EXPECT_EQ(report.result, RunResult::completed);
        EXPECT_EQ(report.done, c.removed.size());
        Names left = {L"n1", L"n2", L"n3"};
        if (c.removeN2) std::erase(left, L"n2");
        if (c.crashAfter == 1) std::erase(left, L"n3");
        for (const std::wstring& name : c.removed) std::erase(left, name);
        EXPECT_EQ(Sorted(bench.fs.FileNames(L"C:\\T")), left);
        EXPECT_EQ(bench.fs.FileNames(L"C:\\S").size(), 3u);
        // The removals are journalled as the undo of the run.
        Journal undone;
        ASSERT_EQ(ParseJournal(again.text, undone), JournalDamage::none);
        EXPECT_TRUE(undone.removeCopies);
        EXPECT_TRUE(undone.complete);
    }
}

TEST(FormatRunMessage, NamesTheFirstConflictAndAddsTheUndoHint) {
    RunTexts texts{L"", L"", L"", L"Error moving the file", L"Error copying file", L"to"};
    texts.conflicts = L"%u names conflict, the first: %s";
    texts.conflictNames[static_cast<int>(ConflictKind::duplicateName)] = L"the same name twice";
    texts.undoHint = L"Undo last run restores them.";
    texts.journalFailed = L"No journal.";
    RunReport refused{.result = RunResult::refused, .oldPath = L"c:\\s\\a", .newPath = L"c:\\s\\n", .conflicts = 3,
                      .conflict = ConflictKind::duplicateName};
    EXPECT_EQ(FormatRunMessage(refused, texts), L"3 names conflict, the first: \"c:\\s\\a\" to \"c:\\s\\n\": the same name twice");
    RunReport failed{.result = RunResult::fileFailed, .done = 2, .oldPath = L"c:\\s\\a", .newPath = L"c:\\s\\n"};
    EXPECT_EQ(FormatRunMessage(failed, texts, L"Locked."),
              L"Error moving the file \"c:\\s\\a\" to \"c:\\s\\n\" !\nLocked.\n\nUndo last run restores them.");
    failed.done = 0;
    EXPECT_EQ(FormatRunMessage(failed, texts), L"Error moving the file \"c:\\s\\a\" to \"c:\\s\\n\" !");
    EXPECT_EQ(FormatRunMessage(RunReport{.result = RunResult::journalFailed}, texts), L"No journal.");
    texts.conflicts = {};
    EXPECT_EQ(FormatRunMessage(refused, texts), L"Error moving the file \"c:\\s\\a\" to \"c:\\s\\n\" !");
}
