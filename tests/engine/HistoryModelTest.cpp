// The one model of the run history: what each action on the history picks,
// the limits, the ids, and the undo and finish of the runs it names, over
// records written by real runs on the in-memory file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/HistoryList.h"
#include "engine/Journal.h"
#include "engine/RunExecution.h"
#include "engine/RunHistory.h"
#include "engine/Undo.h"
#include "tests/engine/MakePlan.h"
#include "tests/support/FakeFileSystem.h"

namespace {

using Names = std::vector<std::wstring>;
constexpr std::size_t kNever = static_cast<std::size_t>(-1);

// A move's record by hand: `steps` planned, `done` of them recorded, then
// the end line ("" for none).
std::string MoveRecord(std::size_t steps, std::size_t done, std::string_view end, std::string_view undoes = {},
                       std::string_view finishes = {}) {
    std::string text = "Tallix journal\t4\n";
    if (!undoes.empty()) text += "undo\t" + std::string(undoes) + "\n";
    if (!finishes.empty()) text += "finish\t" + std::string(finishes) + "\n";
    text += "mode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nfolders\ttwo\nfiles\t" + std::to_string(steps) + "\nsteps\t" +
            std::to_string(steps) + "\n";
    for (std::size_t i = 0; i < steps; ++i) text += "step\tf" + std::to_string(i) + "\tn" + std::to_string(i) + "\n";
    text += "run\n";
    for (std::size_t i = 0; i < done; ++i) text += "done\t" + std::to_string(i) + "\t1\t5\n";
    return text + std::string(end);
}

const std::string kDamaged = "Tallix journal\t4\nmode\tmo";

std::wstring Id(std::size_t n) {
    std::wstring id = std::to_wstring(n);
    return std::wstring(id.size() < 8 ? 8 - id.size() : 0, L'0') + id;
}

MemoryHistory HistoryOf(const std::vector<std::string>& oldestFirst) {
    MemoryHistory history;
    for (std::size_t i = 0; i < oldestFirst.size(); ++i) history.texts[Id(i + 1)] = oldestFirst[i];
    return history;
}

struct StopAt final : RunObserver {
    std::size_t at = kNever;
    std::size_t seen = 0;
    bool ShouldStop() override { return seen++ == at; }
};

// Runs the plan, stopped before step `stopAt`, and keeps its record as the
// history's newest.
RunReport RunPlan(MemoryHistory& history, FakeFileSystem& fs, const Plan& plan, std::size_t stopAt = kNever) {
    MemoryJournal journal;
    StopAt observer;
    observer.at = stopAt;
    const RunReport report = ExecutePlan(plan, fs, observer, journal);
    history.texts[IdAfter(history.Ids())] = journal.text;
    return report;
}

// Runs the undo of `runId` as the model names it, stopped before step `stopAt`.
RunReport Undo(MemoryHistory& history, FakeFileSystem& fs, const std::wstring& runId, std::size_t stopAt = kNever) {
    const UndoCheck check = CheckUndoOf(history, ReadHistory(history), fs, runId);
    EXPECT_EQ(check.refusal, UndoRefusal::none);
    if (!check.target) return {};
    return RunPlan(history, fs, BuildUndoPlan(check.target->run, check.target->Undos(), fs).plan, stopAt);
}

// A record cut short where a crash of the process would leave it: the
// journal as it stood when step `at` was about to start, and the files.
class CrashAt final : public RunObserver, public RunJournal {
public:
    CrashAt(FakeFileSystem& fs, std::size_t at, std::size_t stopAt = kNever) : fs_(fs), at_(at), stopAt_(stopAt) {}
    void OnStep(std::size_t index, std::size_t, const PlannedPair&) override {
        if (index == at_ && !crashed) crashed.emplace(fs_), text = journal_.text;
    }
    bool ShouldStop() override { return seen_++ == stopAt_; }
    bool Begin(const Journal& planned) override { return journal_.Begin(planned); }
    bool Record(std::size_t step, const StepRecord& record) override { return journal_.Record(step, record); }
    bool Complete() override { return journal_.Complete(); }
    bool End() override { return journal_.End(); }
    bool TurnBack(const std::vector<RunStep>& steps) override { return journal_.TurnBack(steps); }

    std::optional<FakeFileSystem> crashed;
    std::string text;

private:
    FakeFileSystem& fs_;
    std::size_t at_;
    std::size_t stopAt_;
    std::size_t seen_ = 0;
    MemoryJournal journal_;
};

FakeFileSystem FilesIn(const std::wstring& folder, const Names& names) {
    FakeFileSystem fs;
    for (const wchar_t* other : {L"C:\\S", L"C:\\T", L"C:\\U", L"C:\\V"}) fs.AddFolder(other);
    for (const std::wstring& name : names)
        fs.AddFile(folder + L"\\" + name, {.lastWriteTime = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0}),
                                          .content = "of " + std::string(name.begin(), name.end())});
    return fs;
}

Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// What Undo last run, the start-up's recovery (and the question before a
// run) and the history's buttons pick, for histories of runs and undos
// completed, stopped and cut short, damaged records and finished runs.
TEST(HistoryModel, EachActionPicksTheRunItNames) {
    const std::string run = MoveRecord(2, 2, "complete\n");
    struct Case {
        const char* what;
        std::vector<std::string> records;  // oldest first, ids from 00000001
        std::wstring lastRun;              // Undo last run's run
        std::wstring goesOnWith;
        std::wstring damagedNewer;
        CutShort pending;
        std::wstring pendingRun;
        std::vector<bool> settled;  // newest first
    };
    const std::vector<Case> cases = {
        {"no record", {}, L"", L"", L"", CutShort::none, L"", {}},
        {"two runs", {run, run}, L"00000002", L"", L"", CutShort::none, L"", {true, true}},
        // X, then Y, then X's undo cut short: the undo of X is finished, never Y undone.
        {"an undo of the older run cut short", {run, run, MoveRecord(2, 1, "", "00000001")}, L"00000001", L"00000003", L"",
         CutShort::undo, L"00000001", {false, true, false}},
        {"an undo of the older run stopped", {run, run, MoveRecord(2, 1, "ended\n", "00000001")}, L"00000001", L"00000003", L"",
         CutShort::none, L"", {false, true, false}},
        {"a run after a stopped undo", {run, MoveRecord(2, 1, "ended\n", "00000001"), run}, L"00000003", L"", L"", CutShort::none, L"",
         {true, false, false}},
        {"a damaged newest record", {run, run, kDamaged}, L"00000002", L"", L"00000003", CutShort::damaged, L"", {true, true, true}},
        {"a damaged record between runs", {run, kDamaged, run}, L"00000003", L"", L"", CutShort::none, L"", {true, true, true}},
        {"a damaged record alone", {kDamaged}, L"", L"", L"", CutShort::damaged, L"", {true}},
        {"every run undone", {run, MoveRecord(2, 2, "complete\n", "00000001")}, L"", L"", L"", CutShort::none, L"", {true, true}},
        {"a run cut short", {run, MoveRecord(2, 1, "")}, L"00000002", L"", L"", CutShort::run, L"00000002", {false, true}},
        {"a run stopped before its first file", {run, MoveRecord(2, 0, "ended\n")}, L"00000001", L"", L"", CutShort::none, L"",
         {true, true}},
        {"an undo cut short whose run is gone", {MoveRecord(2, 1, "", "00000007")}, L"", L"", L"", CutShort::none, L"", {false}},
        // X cut short and finished by F: undone one run at a time, F first.
        {"a run cut short and finished", {MoveRecord(3, 1, ""), MoveRecord(2, 2, "complete\n", "", "00000001")}, L"00000002", L"", L"",
         CutShort::none, L"", {true, true}},
        {"a finishing run cut short", {MoveRecord(3, 1, ""), MoveRecord(2, 1, "", "", "00000001")}, L"00000002", L"", L"",
         CutShort::run, L"00000002", {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryHistory history = HistoryOf(c.records);
        const HistoryModel model = ReadHistory(history);
        const LastRunPick pick = model.LastRunToUndo();
        EXPECT_EQ(pick.run, c.lastRun);
        EXPECT_EQ(pick.goesOnWith, c.goesOnWith);
        EXPECT_EQ(pick.damagedNewer, c.damagedNewer);
        const PendingRecord pending = model.CutShortRecord();
        EXPECT_EQ(pending.kind, c.pending);
        EXPECT_EQ(pending.run, c.pendingRun);
        ASSERT_EQ(model.Entries().size(), c.settled.size());
        for (std::size_t i = 0; i < c.settled.size(); ++i) EXPECT_EQ(model.MayRemove(i), c.settled[i]) << "line " << i;
    }
}

TEST(HistoryModel, TheButtonsFollowEachRecordsState) {
    MemoryHistory history = HistoryOf({MoveRecord(2, 2, "complete\n"), MoveRecord(2, 2, "complete\n", "00000001"), MoveRecord(3, 1, ""),
                                       kDamaged, MoveRecord(0, 0, "complete\n")});
    const HistoryModel model = ReadHistory(history);
    struct Row {
        bool undo, finish, remove;
    };
    // Newest first: a run of no steps, a damaged record, a run cut short, an undo, a run undone.
    const std::vector<Row> rows = {{false, false, true}, {false, false, true}, {true, true, false}, {false, false, true}, {false, false, true}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(model.MayUndo(i), rows[i].undo);
        EXPECT_EQ(model.MayFinish(i), rows[i].finish);
        EXPECT_EQ(model.MayRemove(i), rows[i].remove);
    }
    // Removing an undo takes its run along, and the other way round.
    EXPECT_EQ(Sorted(model.RemovedWith(3)), (Names{L"00000001", L"00000002"}));
    EXPECT_EQ(Sorted(model.RemovedWith(4)), (Names{L"00000001", L"00000002"}));
    EXPECT_TRUE(model.RemovedWith(2).empty());
}

// The limits count settled runs (each with its undos) and remove the
// oldest first, the newest always kept; a record still needed never goes.
TEST(HistoryModel, TheLimitsKeepWhatIsStillNeeded) {
    const std::string run = MoveRecord(1, 1, "complete\n");  // each of the same size
    const std::uint64_t size = run.size();
    struct Case {
        const char* what;
        std::vector<std::string> records;
        std::size_t runs;
        std::uint64_t bytes;
        Names removed;
    };
    const std::vector<std::string> four = {run, run, run, run};
    const std::vector<Case> cases = {
        {"none", {}, 3, 100, {}},
        {"within both", four, 5, 10 * size, {}},
        {"beyond the count", four, 2, 10 * size, {L"00000001", L"00000002"}},
        {"at the count", four, 4, 10 * size, {}},
        {"beyond the bytes", four, 5, 2 * size + 1, {L"00000001", L"00000002"}},
        {"at the bytes", four, 5, 4 * size, {}},
        {"one byte short", four, 5, 4 * size - 1, {L"00000001"}},
        {"the newest with no room for any", four, 0, 0, {L"00000001", L"00000002", L"00000003"}},
        // A run goes with its undos, and counts once.
        {"a run undone counts once", {run, MoveRecord(1, 1, "complete\n", "00000001"), run, run}, 2, 10 * size,
         {L"00000001", L"00000002"}},
        {"an undo newer than the count keeps its run", {run, run, run, MoveRecord(1, 1, "complete\n", "00000001")}, 2, 10 * size,
         {L"00000002"}},
        // Neither a run partly undone nor its undo, nor a run cut short, goes or counts.
        {"a run partly undone", {run, run, run, MoveRecord(2, 1, "ended\n", "00000001")}, 1, 10 * size, {L"00000002"}},
        {"a run cut short", {MoveRecord(2, 1, ""), run, run}, 1, 0, {L"00000002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryHistory history = HistoryOf(c.records);
        EXPECT_EQ(Sorted(ReadHistory(history).ToRemove(c.runs, c.bytes)), c.removed);
    }
}

// 99 records and one real run: an undo of the run stopped by a held file
// keeps the run's record however many records follow, and the undo goes
// on once the file is free.
TEST(HistoryModel, TheHundredRecordLimitKeepsARunPartlyUndone) {
    FakeFileSystem fs = FilesIn(L"C:\\S", {L"a", L"b"});
    MemoryHistory history;
    ASSERT_EQ(RunPlan(history, fs, MakePlan(L"C:\\S", L"C:\\T", false, {{L"a", L"a1"}, {L"b", L"b1"}})).result, RunResult::completed);
    for (std::size_t i = 2; i <= kKeptRuns; ++i) history.texts[Id(i)] = MoveRecord(1, 1, "complete\n");
    fs.FailPath(FakeOperation::move, L"C:\\T\\a1");
    EXPECT_EQ(Undo(history, fs, L"00000001").result, RunResult::fileFailed);
    ASSERT_EQ(history.texts.size(), kKeptRuns + 1);
    // 99 settled runs; the run and its undo count for nothing.
    for (std::size_t settled = kKeptRuns - 1; settled < kKeptRuns + 3; ++settled) {
        const Names removed = ReadHistory(history).ToRemove();
        EXPECT_EQ(removed.size(), settled > kKeptRuns ? settled - kKeptRuns : 0);
        EXPECT_EQ(std::count(removed.begin(), removed.end(), L"00000001"), 0);
        EXPECT_EQ(std::count(removed.begin(), removed.end(), L"00000101"), 0);
        history.texts[IdAfter(history.Ids())] = MoveRecord(1, 1, "complete\n");
    }
    fs = FilesIn(L"C:\\S", {});
    fs.AddFile(L"C:\\T\\a1", {.lastWriteTime = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0}), .content = "of a"});
    fs.AddFile(L"C:\\S\\b", {.lastWriteTime = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0}), .content = "of b"});
    const HistoryModel model = ReadHistory(history);
    EXPECT_EQ(model.Find(L"00000001")->state, RunState::partlyUndone);
    EXPECT_EQ(Undo(history, fs, L"00000001").result, RunResult::completed);
    EXPECT_EQ(Sorted(fs.FileNames(L"C:\\S")), (Names{L"a", L"b"}));
}

// Ids are numbers of any length: one above 99999999 sorts above it, and no
// record in the folder is hidden by the length of its name.
TEST(HistoryModel, IdsNeverRunOut) {
    EXPECT_EQ(IdAfter({}), L"00000001");
    EXPECT_EQ(IdAfter({L"00000009", L"00000010"}), L"00000011");
    EXPECT_EQ(IdAfter({L"99999999"}), L"100000000");
    EXPECT_EQ(IdAfter({L"100000000", L"99999999"}), L"100000001");
    EXPECT_EQ(IdAfter({L"99999999999999999999999"}), L"100000000000000000000000");
    EXPECT_TRUE(IdBefore(L"99999999", L"100000000"));
    EXPECT_FALSE(IdBefore(L"100000000", L"99999999"));
    EXPECT_TRUE(IsRecordId(L"100000000"));
    EXPECT_FALSE(IsRecordId(L"0000001a"));

    FakeFileSystem fs = FilesIn(L"C:\\S", {L"a"});
    MemoryHistory history;
    history.texts[L"99999999"] = MoveRecord(1, 1, "complete\n");
    ASSERT_EQ(RunPlan(history, fs, MakePlan(L"C:\\S", L"C:\\T", false, {{L"a", L"a1"}})).result, RunResult::completed);
    EXPECT_EQ(history.Ids(), (Names{L"100000000", L"99999999"}));
    EXPECT_EQ(ReadHistory(history).LastRunToUndo().run, L"100000000");
    EXPECT_EQ(Undo(history, fs, L"100000000").result, RunResult::completed);
    EXPECT_TRUE(fs.Exists(L"C:\\S\\a"));
}

// X moves three files, Y two others; the undo of X is cut short by a crash.
// Finishing it (as the start-up's question and the question before a run
// do) undoes X, never Y.
TEST(HistoryModel, AnUndoOfAnOlderRunCutShortIsFinishedForThatRun) {
    FakeFileSystem fs = FilesIn(L"C:\\S", {L"x1", L"x2", L"x3"});
    fs.AddFile(L"C:\\U\\y1", {.content = "y1"});
    fs.AddFile(L"C:\\U\\y2", {.content = "y2"});
    MemoryHistory history;
    RunPlan(history, fs, MakePlan(L"C:\\S", L"C:\\T", false, {{L"x1", L"m1"}, {L"x2", L"m2"}, {L"x3", L"m3"}}));
    RunPlan(history, fs, MakePlan(L"C:\\U", L"C:\\V", false, {{L"y1", L"n1"}, {L"y2", L"n2"}}));
    const UndoCheck check = CheckUndoOf(history, ReadHistory(history), fs, L"00000001");
    ASSERT_TRUE(check.target.has_value());
    const UndoPlan undo = BuildUndoPlan(check.target->run, {}, fs);
    CrashAt crash(fs, 1);
    ASSERT_EQ(ExecutePlan(undo.plan, fs, crash, crash).result, RunResult::completed);
    ASSERT_TRUE(crash.crashed.has_value());
    fs = *crash.crashed;
    history.texts[L"00000003"] = crash.text;

    const HistoryModel model = ReadHistory(history);
    const PendingRecord pending = model.CutShortRecord();
    ASSERT_EQ(pending.kind, CutShort::undo);
    EXPECT_EQ(pending.run, L"00000001");
    // The question counts the undo's own files: one of three back.
    Journal cut;
    ASSERT_EQ(ParseJournal(crash.text, cut), JournalDamage::none);
    EXPECT_EQ(FilesDone(cut, fs).done, 1u);
    EXPECT_EQ(FilesDone(cut, fs).pairs, 3u);
    EXPECT_EQ(Undo(history, fs, pending.run).result, RunResult::completed);
    EXPECT_EQ(Sorted(fs.FileNames(L"C:\\S")), (Names{L"x1", L"x2", L"x3"}));
    EXPECT_EQ(Sorted(fs.FileNames(L"C:\\V")), (Names{L"n1", L"n2"}));
    EXPECT_EQ(ReadHistory(history).LastRunToUndo().run, L"00000002");
}

// A run cut short is finished from its record: the rest of its plan, as a
// run of its own that the history then undoes first, and the run after it.
TEST(HistoryModel, ARunCutShortIsFinishedAndBothUndone) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "a swap and a rename in place" : "into another folder");
        FakeFileSystem fs = FilesIn(L"C:\\S", {L"a", L"b", L"c"});
        const Plan plan = inPlace ? MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"b"}, {L"b", L"a"}, {L"c", L"d"}})
                                  : MakePlan(L"C:\\S", L"C:\\T", false, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}});
        // In place the crash comes with a file parked.
        CrashAt crash(fs, inPlace ? 2 : 1);
        ASSERT_EQ(ExecutePlan(plan, fs, crash, crash).result, RunResult::completed);
        const FakeFileSystem after = fs;
        fs = *crash.crashed;
        MemoryHistory history;
        history.texts[L"00000001"] = crash.text;
        HistoryModel model = ReadHistory(history);
        ASSERT_TRUE(model.MayFinish(0));

        const StoredRecord stored = history.Load(L"00000001");
        const Plan rest = BuildFinishPlan({L"00000001", stored.journal}, fs);
        EXPECT_EQ(rest.finishes, L"00000001");
        RunPlan(history, fs, rest);
        EXPECT_EQ(Sorted(fs.FileNames(plan.targetDirectory)), Sorted(after.FileNames(plan.targetDirectory)));
        model = ReadHistory(history);
        EXPECT_EQ(model.Find(L"00000001")->state, RunState::completed);
        EXPECT_FALSE(model.MayFinish(1));
        EXPECT_EQ(model.CutShortRecord().kind, CutShort::none);

        ASSERT_EQ(model.LastRunToUndo().run, L"00000002");
        EXPECT_EQ(Undo(history, fs, L"00000002").result, RunResult::completed);
        ASSERT_EQ(ReadHistory(history).LastRunToUndo().run, L"00000001");
        EXPECT_EQ(Undo(history, fs, L"00000001").result, RunResult::completed);
        EXPECT_EQ(Sorted(fs.FileNames(L"C:\\S")), (Names{L"a", L"b", L"c"}));
        EXPECT_TRUE(ReadHistory(history).LastRunToUndo().run.empty());
    }
}

// A stopped run in place killed between writing its block of steps taken
// back and the first of them: a run cut short like any, counted by its
// files (one renamed, one parked), and undone whole.
TEST(HistoryModel, ATakeBackBlockCutShortIsARunCutShort) {
    FakeFileSystem fs = FilesIn(L"C:\\S", {L"a", L"b"});
    // a -> ~tlx1.tmp, b -> a, then the stop: the block takes both back.
    CrashAt crash(fs, 2, 2);
    ExecutePlan(MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"b"}, {L"b", L"a"}}), fs, crash, crash);
    ASSERT_TRUE(crash.crashed.has_value());
    ASSERT_NE(crash.text.find("back\t2\n"), std::string::npos);
    ASSERT_TRUE(crash.text.ends_with("\n") && crash.text.rfind("step\t") > crash.text.find("back\t"));
    fs = *crash.crashed;
    for (const std::size_t tail : {std::size_t{4096}, std::size_t{40}}) {
        SCOPED_TRACE(tail);
        MemoryHistory history;
        history.tailBytes = tail;
        history.texts[L"00000001"] = crash.text;
        const RecordSummary summary = history.Summarize(L"00000001");
        EXPECT_FALSE(summary.damaged);
        EXPECT_EQ(summary.end, RecordEnd::open);
        EXPECT_EQ(summary.done, 2u);
        const HistoryModel model = ReadHistory(history);
        EXPECT_EQ(model.CutShortRecord().kind, CutShort::run);
        EXPECT_TRUE(model.MayUndo(0));
    }
    MemoryHistory history;
    history.texts[L"00000001"] = crash.text;
    Journal cut;
    ASSERT_EQ(ParseJournal(crash.text, cut), JournalDamage::none);
    EXPECT_EQ(FilesDone(cut, fs).done, 1u);
    EXPECT_EQ(FilesDone(cut, fs).pairs, 2u);
    EXPECT_EQ(Undo(history, fs, L"00000001").result, RunResult::completed);
    EXPECT_EQ(Sorted(fs.FileNames(L"C:\\S")), (Names{L"a", L"b"}));
    EXPECT_EQ(fs.FileAt(L"C:\\S\\a")->content, "of a");
}

// A block of steps taken back longer than the summary's first tail: the
// tail grows from the end until it holds the line before the block, and
// the summary reads a small part of a large record, never all of it.
TEST(HistoryModel, ALongTakeBackBlockIsSummedUpFromTheRecordsEnd) {
    constexpr std::size_t kSteps = 20000;
    constexpr std::size_t kDone = 19000;
    for (const std::size_t back : {std::size_t{120}, std::size_t{900}}) {
        SCOPED_TRACE(back);
        std::string text = "Tallix journal\t4\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\S\nfolders\tone\nfiles\t" +
                           std::to_string(kSteps) + "\nsteps\t" + std::to_string(kSteps) + "\n";
        for (std::size_t i = 0; i < kSteps; ++i) text += "step\tphoto " + std::to_string(i) + ".jpg\trenamed " + std::to_string(i) + ".jpg\n";
        text += "run\n";
        for (std::size_t i = 0; i < kDone; ++i) text += "done\t" + std::to_string(i) + "\t1\t5\t0\t0\n";
        text += "back\t" + std::to_string(back) + "\n";
        const std::size_t blockAt = text.size();
        for (std::size_t i = kDone - back; i < kDone; ++i)
            text += "step\trenamed " + std::to_string(i) + ".jpg\tphoto " + std::to_string(i) + ".jpg\n";
        ASSERT_GT(text.size() - blockAt, 4096u);
        Journal whole;
        ASSERT_EQ(ParseJournal(text, whole), JournalDamage::none);

        MemoryHistory history;
        history.texts[L"00000001"] = text;
        const RecordSummary summary = history.Summarize(L"00000001");
        EXPECT_FALSE(summary.damaged);
        EXPECT_FALSE(summary.needsWhole);
        EXPECT_EQ(summary.end, RecordEnd::open);
        EXPECT_EQ(summary.done, kDone);
        // The head's block, then tails of 4, 8, 16 ... KiB up to twice the block at most.
        EXPECT_LE(history.bytesRead, 4096 + 4 * (text.size() - blockAt) + 8192);
        EXPECT_LT(history.bytesRead, text.size() / 4);
        EXPECT_EQ(ReadHistory(history).CutShortRecord().kind, CutShort::run);
    }
}

// The question before an undo of a run cut short counts what the names on
// the disk show, the step whose record the crash lost included: the same
// count the undo then restores.
TEST(HistoryModel, TheCountOfARunCutShortIsWhatItsUndoRestores) {
    FakeFileSystem fs = FilesIn(L"C:\\S", {L"a", L"b", L"c"});
    MemoryJournal journal;
    journal.failRecord = 1;  // the crash came between step 1 and its record
    StopAt none;
    ExecutePlan(MakePlan(L"C:\\S", L"C:\\T", false, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}}), fs, none, journal);
    Journal cut;
    ASSERT_EQ(ParseJournal(journal.text, cut), JournalDamage::none);
    ASSERT_EQ(cut.done.size(), 1u);
    EXPECT_EQ(FilesDone(cut, fs).done, 2u);
    MemoryHistory history;
    history.texts[L"00000001"] = journal.text;
    const UndoCheck check = CheckUndoOf(history, ReadHistory(history), fs, L"00000001");
    ASSERT_TRUE(check.target.has_value());
    EXPECT_EQ(BuildUndoPlan(check.target->run, {}, fs).plan.pairs.size(), 2u);
}

// A record whose head and tail read well but whose middle does not is
// refused by name when acted on; a record gone says so.
TEST(HistoryModel, AnActionOnARecordDamagedInsideOrGoneNamesIt) {
    std::string text = MoveRecord(3, 3, "complete\n");
    text.replace(text.find("step\tf1"), 4, "stap");
    MemoryHistory history = HistoryOf({MoveRecord(1, 1, "complete\n"), text});
    const HistoryModel model = ReadHistory(history);
    ASSERT_EQ(model.Find(L"00000002")->state, RunState::completed);
    FakeFileSystem fs;
    UndoCheck check = CheckUndoOf(history, model, fs, L"00000002");
    EXPECT_EQ(check.refusal, UndoRefusal::damaged);
    EXPECT_EQ(check.damagedId, L"00000002");
    EXPECT_EQ(check.damage, JournalDamage::malformed);
    history.texts.erase(L"00000001");
    check = CheckUndoOf(history, model, fs, L"00000001");
    EXPECT_EQ(check.refusal, UndoRefusal::damaged);
    EXPECT_EQ(check.damage, JournalDamage::missing);
}

// The summaries kept between refreshes: only records new or changed are
// read again, and the model is the one a fresh read makes.
TEST(HistoryModel, KeptSummariesReadOnlyWhatChanged) {
    MemoryHistory history = HistoryOf({MoveRecord(2, 2, "complete\n"), MoveRecord(2, 1, "")});
    HistorySummaries kept;
    EXPECT_EQ(kept.Refresh(history).Entries().size(), 2u);
    EXPECT_EQ(kept.Summarized(), 2u);
    kept.Refresh(history);
    EXPECT_EQ(kept.Summarized(), 2u);
    // The run cut short goes on, and an undo of the first comes.
    history.texts[L"00000002"] = MoveRecord(2, 2, "complete\n");
    history.texts[L"00000003"] = MoveRecord(2, 2, "complete\n", "00000001");
    const HistoryModel model = kept.Refresh(history);
    EXPECT_EQ(kept.Summarized(), 4u);
    const HistoryModel fresh = ReadHistory(history);
    ASSERT_EQ(model.Entries().size(), fresh.Entries().size());
    for (std::size_t i = 0; i < fresh.Entries().size(); ++i) EXPECT_EQ(model.Entries()[i].state, fresh.Entries()[i].state);
    EXPECT_EQ(model.LastRunToUndo().run, L"00000002");
    // A count made from a whole record is kept with its summary.
    kept.Counted(L"00000002", 2, 1);
    EXPECT_EQ(kept.Refresh(history).Find(L"00000002")->record.filesDone, 1u);
    history.texts.erase(L"00000003");
    EXPECT_EQ(kept.Refresh(history).Entries().size(), 2u);
}
