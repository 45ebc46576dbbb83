// Safe runs over real folders under Wine: the journal file, long shifts in
// place, undo after a move and a copy, and a run cut short.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ScopedHandle_win.h"
#include "engine/JournalFile_win.h"
#include "engine/RunExecution.h"
#include "engine/RunOrder.h"
#include "engine/Undo.h"
#include "fs/DirectoryPath.h"
#include "fs/FileSystem_win.h"
#include "tests/engine/MakePlan.h"
#include "tests/support/ScratchFolder_win.h"

namespace {

using Names = std::vector<std::wstring>;
// The largest size_t, which no step number reaches, so a CrashingJournal given it passes each
// record on to the file.
constexpr std::size_t kNoCrash = static_cast<std::size_t>(-1);

// Adds nothing to the base, which is enough for tests that look only at reports and folders.
struct Quiet final : RunObserver {};

// The journal of a process that dies after step `crashAfter`: that step is
// done, its record never written.
class CrashingJournal final : public RunJournal {
public:
    // Keeps a reference and does not own the file journal, which therefore has to outlive this
    // object. RunAndUndo declares the two in that order.
    CrashingJournal(FileJournal& file, std::size_t crashAfter) : file_(file), crashAfter_(crashAfter) {}
    bool Begin(const Journal& planned) override { return file_.Begin(planned); }
    // The comparison comes first and cuts the call short, so at step crashAfter_ the file is not
    // touched and the run gets false, as it would from a failed write. Steps count from 0: with
    // crashAfter 1 the record of step 0 is in the file, while step 1 has changed the folder
    // without leaving one.
    bool Record(std::size_t step, const StepRecord& record) override { return step != crashAfter_ && file_.Record(step, record); }
    bool Complete() override { return file_.Complete(); }
    bool TurnBack(const std::vector<RunStep>& steps) override { return file_.TurnBack(steps); }

private:
    FileJournal& file_;
    std::size_t crashAfter_;
};

// The newest record of a folder's history.
StoredRecord Newest(const std::wstring& journals) {
    FileHistory history(journals);
    const std::vector<std::wstring> ids = history.Ids();
    // Ids lists the newest first, so front() is the latest run. An empty list has no front(), and
    // the record marked truncated makes a caller that expects JournalDamage::none fail its check.
    return ids.empty() ? StoredRecord{.damage = JournalDamage::truncated} : history.Load(ids.front());
}

// Runs, reads the journal back from its file, and undoes the run.
RunReport RunAndUndo(const Plan& plan, const std::wstring& journals, std::size_t crashAfter, UndoPlan& undo,
                      void (*between)(const ScratchFolder&) = nullptr, const ScratchFolder* scratch = nullptr) {
    Quiet quiet;
    {
        // The dying process's journal closes with it.
        FileJournal file(journals);
        CrashingJournal journal(file, crashAfter);
        ExecutePlan(plan, PlatformFileSystem(), quiet, journal);
        // Runs after the files have moved and before the undo is planned, so the undo meets a
        // folder changed in the meantime. Whoever passes between must pass scratch too, because it
        // is dereferenced here.
        if (between) between(*scratch);
        // Its writer may still be open when the same process reads it.
        EXPECT_EQ(Newest(journals).damage, JournalDamage::none);
    }
    // Read again now that the writer is closed; the undo is built from this reading.
    const StoredRecord stored = Newest(journals);
    EXPECT_EQ(stored.damage, JournalDamage::none);
    // A run that lost a record must not be marked complete, and an uninterrupted one must be.
    EXPECT_EQ(stored.journal.complete, crashAfter == kNoCrash);
    // The plan comes from the stored journal and the folders as they are now, not from the first
    // run's report, since after a crash nothing else would be left to go by.
    undo = BuildUndoPlan({stored.id, stored.journal}, {}, PlatformFileSystem());
    FileJournal again(journals);
    // The caller gets the undo's report, not that of the first run.
    return ExecutePlan(undo.plan, PlatformFileSystem(), quiet, again);
}

}  // namespace

TEST(SafeRunOnDisk, AThousandFilesShiftedByOneInPlaceAndBack) {
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeDir(L"Many");
    constexpr int kFiles = 1000;
    auto name = [](int i) { return L"f" + std::to_wstring(i) + L".dat"; };
    // The third argument chooses copying, so false makes this a move. Source and target are one
    // folder, and the pairs follow in the loop.
    Plan plan = MakePlan(folder, folder, false, {});
    for (int i = 0; i < kFiles; ++i) {
        // The content is the file's original number, which later tells which file ended up under a
        // name.
        scratch.WriteFile(L"Many\\" + name(i), std::to_string(i));
        // f0.dat becomes f1.dat, f1.dat becomes f2.dat and so on up to f1000.dat. Only that last
        // name is free at the start, so the renames have to begin at the end of the chain.
        plan.pairs.push_back({name(i), name(i + 1)});
    }
    UndoPlan undo;
    const RunReport undone = RunAndUndo(plan, scratch.Sub(L"Journals"), kNoCrash, undo);
    EXPECT_EQ(undo.plan.pairs.size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(undone.result, RunResult::completed);
    EXPECT_EQ(undone.done, static_cast<std::size_t>(kFiles));
    // Samples files 0, 97, 194 and so on up to 970, eleven in all, to keep the reading short.
    for (int i = 0; i < kFiles; i += 97) EXPECT_EQ(scratch.ReadFile(L"Many\\" + name(i)), std::to_string(i));
    // f1000.dat exists only while the files are shifted, so its absence shows that the last file
    // went back too.
    EXPECT_FALSE(scratch.Exists(L"Many\\" + name(kFiles)));
}

// Every new name is the old name of another file, so the run has to find
// the one order that replaces nothing, and the journal keeps up with ten
// thousand steps.
TEST(SafeRunOnDisk, TenThousandFilesShiftedByOneInPlace) {
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeDir(L"Many");
    constexpr int kFiles = 10000;
    auto name = [](int i) { return L"f" + std::to_wstring(i) + L".dat"; };
    Plan plan = MakePlan(folder, folder, false, {});
    // One lookup per file: under Wine each new name reads the whole folder.
    for (int i = 0; i < kFiles; ++i) {
        // CREATE_NEW fails if the name is already there. The handle shares nothing and closes at
        // the end of each pass, so it no longer holds the file when the run renames it.
        KernelHandle file(CreateFileW((folder + L"\\" + name(i)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file.IsValid()) << i;
        const std::string content = std::to_string(i);
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
        plan.pairs.push_back({name(i), name(i + 1)});
    }
    const std::wstring journals = scratch.Sub(L"Journals");
    // Stays open until the test ends, so the record is read below while its writer still exists.
    FileJournal journal(journals);
    Quiet quiet;
    const RunReport report = ExecutePlan(plan, PlatformFileSystem(), quiet, journal);
    ASSERT_EQ(report.result, RunResult::completed);
    EXPECT_EQ(report.done, static_cast<std::size_t>(kFiles));

    EXPECT_FALSE(scratch.Exists(L"Many\\" + name(0)));
    // The count is unchanged although f0.dat is gone, so no file was replaced on the way.
    EXPECT_EQ(scratch.FileNames(L"Many").size(), static_cast<std::size_t>(kFiles));
    int misplaced = 0;
    // f1.dat must hold 0, f2.dat must hold 1 and so on. Each wrong file is counted but only the
    // first five are reported, so a broken order does not print thousands of lines.
    for (int i = 0; i < kFiles; ++i)
        if (scratch.ReadFile(L"Many\\" + name(i + 1)) != std::to_string(i) && ++misplaced <= 5) ADD_FAILURE() << "file " << i;
    EXPECT_EQ(misplaced, 0);
    const StoredRecord stored = Newest(journals);
    ASSERT_EQ(stored.damage, JournalDamage::none);
    EXPECT_TRUE(stored.journal.complete);
    // One step for each file: a chain that ends at a free name needs no temporary names, which
    // would add steps.
    EXPECT_EQ(stored.journal.done.size(), static_cast<std::size_t>(kFiles));
}

// Recovery tells how far a run got by the names it left; only a file
// leaving its temporary name could bring back the names of an earlier
// step, so the records before it have to be on the disk first.
TEST(SafeRunOnDisk, TheJournalIsFlushedBeforeAFileLeavesItsTemporaryName) {
    // A row gives the pairs of a plan and, for each step in the order OrderRun settles on, whether
    // the journal has to be flushed before it.
    struct Case {
        const char* what;
        bool inPlace;
        std::vector<PlannedPair> pairs;
        std::vector<bool> flush;  // by step of the run's order
        const wchar_t* spelling = L"";  // added to the target folder's text
    };
    // The cycle row has three pairs but four flags, because one file of the cycle first steps
    // aside to a temporary name; the flush belongs before the step that takes it from there. A
    // change of letter case goes the same way, a.txt to a temporary name to A.txt. Between two
    // folders a and b can swap names without any detour, so nothing is flushed.
    const std::vector<Case> cases = {
        {"a shift in place", true, {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"d"}}, {false, false, false}},
        {"a cycle in place after a chain", true, {{L"a", L"b"}, {L"b", L"a"}, {L"c", L"x"}}, {false, false, false, true}},
        {"a change of letter case", true, {{L"a.txt", L"A.txt"}}, {false, true}},
        {"the same names into another folder", false, {{L"a", L"b"}, {L"b", L"a"}}, {false, false}},
        {"a change of letter case, the folder spelled with a dot", true, {{L"a.txt", L"A.txt"}}, {false, true}, L"\\."},
        {"the same names into another folder spelled with a dot", false, {{L"a", L"b"}, {L"b", L"a"}}, {false, false}, L"\\."},
    };
    ScratchFolder scratch;
    const std::wstring source = scratch.MakeDir(L"Src");
    const std::wstring target = scratch.MakeDir(L"Dst");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The added dot makes the two paths differ as text while they still name the same folder,
        // so comparing the strings would give the wrong answer for the in-place row.
        const Plan plan = MakePlan(source, (c.inPlace ? source : target) + c.spelling, false, c.pairs);
        Journal planned;
        planned.sourceDirectory = plan.sourceDirectory;
        planned.targetDirectory = plan.targetDirectory;
        // Only the order is worked out here; the test puts no files in either folder and does not
        // execute the plan.
        planned.steps = OrderRun(plan, PlatformFileSystem()).steps;
        // As the run decides it, once, by the folders' identity.
        planned.folders = SameFolder(PlatformFileSystem(), plan.sourceDirectory, plan.targetDirectory) ? Journal::Folders::one
                                                                                                      : Journal::Folders::two;
        // The vectors are compared whole, so a wrong number of steps fails as well as a wrong
        // flag.
        EXPECT_EQ(StepsToFlushBefore(planned), c.flush);
    }
}

TEST(SafeRunOnDisk, UndoAfterMovesAndCopies) {
    struct Case {
        const char* what;
        bool copy;
        bool inPlace;
        std::size_t crashAfter;
        // Called between the run and its undo, or null where nothing changes in between. A plain
        // function pointer will do because the lambdas capture nothing.
        void (*between)(const ScratchFolder&);
        Names source;  // after the undo
        Names target;
        // How many files the undo is expected to report as not touched.
        std::size_t leftAlone;
    };
    // In both killed rows step 0 is recorded and step 1 is done without a record, so the undo has
    // to discover step 1 from the names on the disk. Undoing a copy removes the copies and keeps
    // the sources; a copy that was rewritten or got another time stays in Dst and counts as left
    // alone.
    const std::vector<Case> cases = {
        {"move into another folder", false, false, kNoCrash, nullptr, {L"a.txt", L"b.txt", L"c.txt"}, {}, 0},
        {"cycle of three in place", false, true, kNoCrash, nullptr, {L"a.txt", L"b.txt", L"c.txt"}, {}, 0},
        {"killed in the middle of a cycle", false, true, 1, nullptr, {L"a.txt", L"b.txt", L"c.txt"}, {}, 0},
        {"killed after the second move", false, false, 1, nullptr, {L"a.txt", L"b.txt", L"c.txt"}, {}, 0},
        {"copy", true, false, kNoCrash, nullptr, {L"a.txt", L"b.txt", L"c.txt"}, {}, 0},
        {"copy changed since",
         true,
         false,
         kNoCrash,
         [](const ScratchFolder& s) { s.WriteFile(L"Dst\\b.txt", "written since"); },
         {L"a.txt", L"b.txt", L"c.txt"},
         {L"b.txt"},
         1},
        {"copy with a new time",
         true,
         false,
         kNoCrash,
         [](const ScratchFolder& s) { s.SetLastWriteTime(L"Dst\\c.txt", SYSTEMTIME{2020, 1, 3, 1, 0, 0, 0, 0}); },
         {L"a.txt", L"b.txt", L"c.txt"},
         {L"c.txt"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::wstring source = scratch.MakeDir(L"Src");
        const std::wstring target = c.inPlace ? source : scratch.MakeDir(L"Dst");
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) scratch.WriteFile(std::wstring(L"Src\\") + name, "x");
        // Noon on 1 June 2021; the third field is the day of the week. The row with a new time
        // sets only the copy's time, to 1 January 2020, and leaves its content as it was, so the
        // time alone must keep the undo from removing it.
        scratch.SetLastWriteTime(L"Src\\c.txt", SYSTEMTIME{2021, 6, 1, 1, 12, 0, 0, 0});
        // In place the names form a ring, a to b to c to a, where no new name is free. Into the
        // other folder the files keep their names.
        const std::vector<PlannedPair> pairs = c.inPlace ? std::vector<PlannedPair>{{L"a.txt", L"b.txt"}, {L"b.txt", L"c.txt"}, {L"c.txt", L"a.txt"}}
                                                         : std::vector<PlannedPair>{{L"a.txt", L"a.txt"}, {L"b.txt", L"b.txt"}, {L"c.txt", L"c.txt"}};
        UndoPlan undo;
        RunAndUndo(MakePlan(source, target, c.copy, pairs), scratch.Sub(L"Journals"), c.crashAfter, undo, c.between, &scratch);
        EXPECT_EQ(undo.leftAlone.size(), c.leftAlone);
        EXPECT_EQ(scratch.FileNames(L"Src"), c.source);
        // In place no Dst folder was made, so there is nothing to list.
        if (!c.inPlace) {
            EXPECT_EQ(scratch.FileNames(L"Dst"), c.target);
        }
    }
}

TEST(SafeRunOnDisk, NoRunWithoutItsJournal) {
    ScratchFolder scratch;
    const std::wstring source = scratch.MakeDir(L"Src");
    scratch.WriteFile(L"Src\\a.txt", "x");
    scratch.WriteFile(L"NotAFolder", "x");
    // The parent of this path is a plain file, so the journal's folder cannot be created and the
    // failure comes before the first step.
    FileJournal journal(scratch.Sub(L"NotAFolder\\Tallix"));
    Quiet quiet;
    const RunReport report = ExecutePlan(MakePlan(source, source, false, {{L"a.txt", L"b.txt"}}), PlatformFileSystem(), quiet, journal);
    EXPECT_EQ(report.result, RunResult::journalFailed);
    EXPECT_EQ(report.done, 0u);
    EXPECT_NE(journal.Error(), 0u);
    // The file still has its old name, which shows that the journal is opened before anything is
    // renamed.
    EXPECT_EQ(scratch.FileNames(L"Src"), (Names{L"a.txt"}));
}

// The journal's drive fills up midway: the run stops at the record that
// did not fit, before its next step, and what the journal holds is enough
// for recovery to find every file the run moved, that last one included.
TEST(SafeRunOnDisk, AJournalWhoseDriveFillsUpStopsTheRunWhereItFailed) {
    const std::wstring root = SmallDriveRoot();
    if (root.empty()) GTEST_SKIP() << "no small second drive: the test bench mounts one only where mount -t tmpfs is allowed";
    ScratchFolder scratch;
    const std::wstring source = scratch.MakeDir(L"Src");
    const std::wstring target = scratch.MakeDir(L"Dst");
    constexpr std::size_t kFiles = 3000;
    Plan plan = MakePlan(source, target, false, {});
    for (std::size_t i = 0; i < kFiles; ++i) {
        const std::wstring name = L"f" + std::to_wstring(i) + L".txt";
        scratch.WriteFile(L"Src\\" + name, "x");
        // Old and new names never meet, so each file takes exactly one step and steps can be
        // compared with files below.
        plan.pairs.push_back({name, L"n" + std::to_wstring(i) + L".txt"});
    }
    // Room for the plan and two pages of records, a few hundred of them.
    Journal planned;
    planned.sourceDirectory = plan.sourceDirectory;
    planned.targetDirectory = plan.targetDirectory;
    planned.steps = OrderRun(plan, PlatformFileSystem()).steps;
    std::string header;
    // Formats the same start the run will write, only to learn how many bytes it takes.
    ASSERT_TRUE(FormatJournalStart(planned, header));
    // Made before the free space is measured, so that what the folder itself takes up is already
    // counted.
    ScratchFolder small(root);
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(root.c_str(), &free, nullptr, nullptr));
    constexpr std::uint64_t kPage = 4096;
    // Rounds the start up to whole pages and adds two. A start of 10000 bytes takes three pages,
    // 12288 bytes, which gives 20480 bytes of room.
    const std::uint64_t room = (header.size() + kPage - 1) / kPage * kPage + 2 * kPage;
    // Without this the unsigned subtraction below would wrap round to a huge filler size.
    ASSERT_GT(free.QuadPart, room);
    small.WriteFile(L"filler", std::string(static_cast<std::size_t>(free.QuadPart - room), 'f'));

    const std::wstring journals = small.Sub(L"Journals");
    Quiet quiet;
    RunReport report;
    {
        FileJournal journal(journals);
        report = ExecutePlan(plan, PlatformFileSystem(), quiet, journal);
        EXPECT_NE(journal.Error(), 0u);
    }
    EXPECT_EQ(report.result, RunResult::journalFailed);
    ASSERT_GT(report.done, 0u);
    // If all files had moved, the drive would not have filled up and the rest would prove nothing.
    ASSERT_LT(report.done, kFiles);
    EXPECT_EQ(report.stepsDone, report.done);
    EXPECT_EQ(scratch.FileNames(L"Dst").size(), report.done);
    // Together with the count in Dst this adds up to kFiles, so no file got lost at the stop.
    EXPECT_EQ(scratch.FileNames(L"Src").size(), kFiles - report.done);

    // With room again, as at the next start.
    ASSERT_TRUE(DeleteFileW(small.Sub(L"filler").c_str()));
    const StoredRecord stored = Newest(journals);
    // A journal that stops for lack of room still loads as undamaged; it is merely not ended.
    ASSERT_EQ(stored.damage, JournalDamage::none);
    EXPECT_FALSE(stored.journal.ended);
    // One fewer than the steps done, because the last step was carried out before its record
    // failed to fit.
    EXPECT_EQ(stored.journal.done.size(), report.stepsDone - 1);
    std::vector<StepRecord> records;
    // Gets the missing step back by looking at the folders, so the count matches what the run
    // really did.
    EXPECT_EQ(CompletedSteps(stored.journal, PlatformFileSystem(), records), report.stepsDone);
    const UndoPlan undo = BuildUndoPlan({stored.id, stored.journal}, {}, PlatformFileSystem());
    FileJournal again(journals);
    EXPECT_EQ(ExecutePlan(undo.plan, PlatformFileSystem(), quiet, again).result, RunResult::completed);
    EXPECT_EQ(scratch.FileNames(L"Src").size(), kFiles);
    EXPECT_TRUE(scratch.FileNames(L"Dst").empty());
}

TEST(SafeRunOnDisk, ADamagedRecordIsSetAside) {
    ScratchFolder scratch;
    const std::wstring journals = scratch.MakeDir(L"Journals");
    scratch.MakeDir(L"Journals\\runs");
    FileHistory history(journals);
    EXPECT_TRUE(history.Ids().empty());
    // One text stops in the middle of a word, one is not text at all, and one has a first line
    // ending in 7 where the records that load in these tests have 1 or 2. The second needs its
    // length given, since it contains a zero byte that would end the string early.
    for (const std::string& text : {std::string("Tallix journal\t1\nmode\tmove\nsour"), std::string("\xFF\xFE\x00\x01", 4),
                                   std::string("Tallix journal\t7\n")}) {
        scratch.WriteFile(L"Journals\\runs\\00000003.journal", text);
        ASSERT_EQ(history.Ids(), (Names{L"00000003"}));
        EXPECT_NE(history.Load(L"00000003").damage, JournalDamage::none);
        EXPECT_TRUE(history.SetAside(L"00000003"));
        // From the second pass on a .bad file of this name already exists, so SetAside has to
        // replace it; the check of the content below shows that the new text won.
        EXPECT_EQ(scratch.FileNames(L"Journals\\runs"), (Names{L"00000003.journal.bad"}));
        EXPECT_EQ(scratch.ReadFile(L"Journals\\runs\\00000003.journal.bad"), text);
        EXPECT_TRUE(history.Ids().empty());
    }
}

// Ids go on past eight digits and stay in the history; a read-only record
// is removed when asked, one that cannot be is said to be.
TEST(SafeRunOnDisk, IdsGoOnPastEightDigitsAndReadOnlyRecordsAreRemoved) {
    ScratchFolder scratch;
    const std::wstring journals = scratch.MakeDir(L"Journals");
    scratch.MakeDir(L"Journals\\runs");
    const std::wstring source = scratch.MakeDir(L"Src");
    scratch.WriteFile(L"Src\\a", "x");
    scratch.WriteFile(L"Journals\\runs\\99999999.journal",
                      "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t0\nrun\ncomplete\n");
    Quiet quiet;
    FileJournal journal(journals);
    ASSERT_EQ(ExecutePlan(MakePlan(source, source, false, {{L"a", L"b"}}), PlatformFileSystem(), quiet, journal).result,
              RunResult::completed);
    EXPECT_EQ(journal.Id(), L"100000000");
    FileHistory history(journals);
    // As text 100000000 would sort before 99999999, so this order holds only if ids are compared
    // as numbers.
    EXPECT_EQ(history.Ids(), (Names{L"100000000", L"99999999"}));
    EXPECT_EQ(ReadHistory(history).LastRunToUndo().run, L"100000000");

    const std::wstring old = history.PathOf(L"99999999");
    ASSERT_TRUE(SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_READONLY));
    // Windows refuses to delete a read-only file, so Remove has to deal with the attribute itself.
    // It returns 0 for success and otherwise the system's error code, as the second call shows.
    EXPECT_EQ(history.Remove(L"99999999"), 0u);
    EXPECT_EQ(GetFileAttributesW(old.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(history.Remove(L"99999999"), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
}

// Each run keeps a record of its own, numbered on from the newest; the
// journal an older version kept becomes the oldest; the newest runs are
// kept, older ones go.
TEST(SafeRunOnDisk, EveryRunKeepsARecordOfItsOwn) {
    ScratchFolder scratch;
    const std::wstring source = scratch.MakeDir(L"Src");
    const std::wstring journals = scratch.MakeDir(L"Journals");
    scratch.WriteFile(L"Journals\\last-run.journal", "Tallix journal\t1\nmode\tmove\nsource\tC:\\A\ntarget\tC:\\B\nsteps\t0\nrun\ncomplete\n");
    Quiet quiet;
    for (const wchar_t* name : {L"a", L"b", L"c"}) {
        scratch.WriteFile(std::wstring(L"Src\\") + name, "x");
        // A new journal object for each run, as if the program were started three times.
        FileJournal journal(journals);
        ASSERT_EQ(ExecutePlan(MakePlan(source, source, false, {{name, std::wstring(name) + L"2"}}), PlatformFileSystem(), quiet, journal).result,
                  RunResult::completed);
    }
    FileHistory history(journals);
    EXPECT_EQ(history.Ids(), (Names{L"00000003", L"00000002", L"00000001", L"00000000"}));
    EXPECT_FALSE(scratch.Exists(L"Journals\\last-run.journal"));
    // The folder named in last-run.journal turns up here, so record 00000000 is that file taken
    // over and not a new one.
    EXPECT_EQ(history.Load(L"00000000").journal.sourceDirectory, L"C:\\A");
    ASSERT_EQ(history.Load(L"00000003").journal.steps.size(), 1u);
    EXPECT_EQ(history.Load(L"00000003").journal.steps[0].from, L"c");

    for (std::size_t i = 4; i <= kKeptRuns + 3; ++i) {
        // Pads to eight digits: 4 gets seven zeros, 42 gets six and 103 gets five.
        const std::wstring id = std::wstring(i < 10 ? 7 : i < 100 ? 6 : 5, L'0') + std::to_wstring(i);
        scratch.WriteFile(L"Journals\\runs\\" + id + L".journal", "x");
    }
    // Records 0 to 3 and the kKeptRuns new ones make four too many, so the four oldest go and
    // 00000004 becomes the last. The new files hold just an x, so pruning cannot depend on
    // readable contents.
    history.Prune();
    const Names kept = history.Ids();
    EXPECT_EQ(kept.size(), kKeptRuns);
    EXPECT_EQ(kept.back(), L"00000004");
    EXPECT_EQ(kept.front(), L"00000103");

    // The newest that fit in the bytes allowed stay, the newest always.
    for (std::size_t i = 104; i <= 106; ++i) scratch.WriteFile(L"Journals\\runs\\00000" + std::to_wstring(i) + L".journal", std::string(1000, 'x'));
    // Records 106 and 105 take 2000 bytes together; 104 would bring the sum to 3000, over the 2500
    // allowed.
    history.Prune(kKeptRuns, 2500);
    EXPECT_EQ(history.Ids(), (Names{L"00000106", L"00000105"}));
    scratch.WriteFile(L"Journals\\runs\\00000107.journal", std::string(3000, 'x'));
    // The newest record alone is over the limit and is kept all the same, while the others go.
    history.Prune(kKeptRuns, 2500);
    EXPECT_EQ(history.Ids(), Names{L"00000107"});
}

TEST(SafeRunOnDisk, TheDefaultFolderIsUnderLocalApplicationData) {
    const std::wstring folder = DefaultJournalFolder();
    EXPECT_TRUE(folder.ends_with(L"\\Brevanta\\Tallix")) << std::string(folder.begin(), folder.end());
    // The ending checked above is 16 characters long, so more than 20 means that a real folder
    // stands in front of it.
    EXPECT_GT(folder.size(), 20u);
}
