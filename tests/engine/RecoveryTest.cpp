// Runs and undos cut short at every point, then recovered: the history's
// decisions and the undo plan over the in-memory file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "engine/RunExecution.h"
#include "engine/RunHistory.h"
#include "engine/RunOrder.h"
#include "engine/Undo.h"
#include "tests/engine/MakePlan.h"
#include "tests/support/FakeFileSystem.h"

namespace {

using Names = std::vector<std::wstring>;
// Where each file is, by its content: "folder\name".
using Layout = std::map<std::string, std::wstring>;

struct Quiet final : RunObserver {};

// The file system and the journal as a crash at one point leaves them.
struct Crash {
    FakeFileSystem fs;
    std::string journal;
};

// Runs the plan to its end, and keeps what a crash would have left right
// before step `at` (its records all written), or between step `at` and its
// record.
class CrashRecorder final : public RunObserver, public RunJournal {
public:
    CrashRecorder(FakeFileSystem& fs, std::size_t at, bool beforeRecord) : fs_(fs), at_(at), beforeRecord_(beforeRecord) {}

    void OnStep(std::size_t index, std::size_t, const PlannedPair&) override {
        if (index == at_ && !beforeRecord_) Take();
    }
    bool Begin(const Journal& planned) override { return journal_.Begin(planned); }
    bool Record(std::size_t step, const StepRecord& record) override {
        if (step == at_ && beforeRecord_) Take();
        return journal_.Record(step, record);
    }
    bool Complete() override { return journal_.Complete(); }
    bool End() override { return journal_.End(); }
    bool TurnBack(const std::vector<RunStep>& steps) override { return journal_.TurnBack(steps); }

    const std::optional<Crash>& Taken() const { return crash_; }
    const std::string& Text() const { return journal_.text; }

private:
    void Take() { crash_ = Crash{fs_, journal_.text}; }

    FakeFileSystem& fs_;
    std::size_t at_;
    bool beforeRecord_;
    MemoryJournal journal_;
    std::optional<Crash> crash_;
};

Layout LayoutOf(const FakeFileSystem& fs, const Names& folders) {
    Layout layout;
    for (const std::wstring& folder : folders)
        for (const std::wstring& name : fs.FileNames(folder)) layout[fs.FileAt(folder + L"\\" + name)->content] = folder + L"\\" + name;
    return layout;
}

// The run Undo last run acts on, with its undos so far.
std::optional<UndoTarget> LastRun(MemoryHistory& history) {
    const HistoryModel model = ReadHistory(history);
    const LastRunPick pick = model.LastRunToUndo();
    if (pick.run.empty()) return std::nullopt;
    StoredRecord damaged;
    return LoadUndoTarget(history, model, pick.run, damaged);
}

CutShort PendingKind(MemoryHistory& history) { return ReadHistory(history).CutShortRecord().kind; }

// What the start-up's recovery does: the newest record cut short is undone
// (a run) or finished (an undo), through the same history decisions.
void Recover(FakeFileSystem& fs, MemoryHistory& history) {
    const HistoryModel model = ReadHistory(history);
    const PendingRecord pending = model.CutShortRecord();
    ASSERT_TRUE(pending.kind == CutShort::run || pending.kind == CutShort::undo);
    StoredRecord damaged;
    const std::optional<UndoTarget> target = LoadUndoTarget(history, model, pending.run, damaged);
    ASSERT_TRUE(target.has_value());
    const UndoPlan undo = BuildUndoPlan(target->run, target->Undos(), fs);
    EXPECT_TRUE(undo.leftAlone.empty());
    MemoryJournal journal;
    Quiet quiet;
    EXPECT_EQ(ExecutePlan(undo.plan, fs, quiet, journal).result, RunResult::completed);
    history.texts[IdAfter(history.Ids())] = journal.text;
}

struct SweepCase {
    const char* what;
    std::wstring target;
    std::vector<PlannedPair> pairs;
};

// A dozen files in C:\P: a shift, a swap, a change of letter case alone,
// and files that only get new names; and the same moved into C:\Q.
std::vector<SweepCase> SweepCases() {
    const std::vector<PlannedPair> inPlace = {
        {L"s1", L"s2"}, {L"s2", L"s3"}, {L"s3", L"s4"},  // a shift
        {L"w1", L"w2"}, {L"w2", L"w1"},                  // a swap
        {L"k.txt", L"K.TXT"},                            // letter case alone
        {L"n1", L"m1"}, {L"n2", L"m2"}, {L"n3", L"m3"}, {L"n4", L"m4"}, {L"n5", L"m5"}, {L"n6", L"m6"},
    };
    return {{"in place", L"C:\\P", inPlace}, {"into another folder", L"C:\\Q", inPlace}};
}

// Of a time, so that undo checks each file it moves back against its record.
void AddSweepFiles(FakeFileSystem& fs, const SweepCase& c) {
    for (const PlannedPair& pair : c.pairs)
        fs.AddFile(L"C:\\P\\" + pair.oldName, {.lastWriteTime = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0}),
                                                 .content = "of " + std::string(pair.oldName.begin(), pair.oldName.end())});
    fs.AddFolder(L"C:\\Q");
}

void ExpectNoTemporaryName(const FakeFileSystem& fs) {
    for (const wchar_t* folder : {L"C:\\P", L"C:\\Q"})
        for (const std::wstring& name : fs.FileNames(folder)) EXPECT_FALSE(name.starts_with(L"~tlx")) << std::string(name.begin(), name.end());
}

}  // namespace

TEST(Recovery, ARunCutShortAtAnyPointIsUndoneWhole) {
    for (const SweepCase& c : SweepCases()) {
        SCOPED_TRACE(c.what);
        FakeFileSystem start;
        AddSweepFiles(start, c);
        const Layout before = LayoutOf(start, {L"C:\\P", L"C:\\Q"});
        const Plan plan = MakePlan(L"C:\\P", c.target, false, c.pairs);
        const std::size_t steps = OrderRun(plan, start).steps.size();
        ASSERT_GT(steps, c.pairs.size() - 1);
        for (std::size_t at = 0; at < steps; ++at) {
            for (const bool beforeRecord : {false, true}) {
                SCOPED_TRACE(testing::Message() << "step " << at << (beforeRecord ? ", before its record" : ", before it"));
                FakeFileSystem fs = start;
                CrashRecorder recorder(fs, at, beforeRecord);
                ASSERT_EQ(ExecutePlan(plan, fs, recorder, recorder).result, RunResult::completed);
                ASSERT_TRUE(recorder.Taken().has_value());
                Crash crash = *recorder.Taken();
                MemoryHistory history;
                history.texts[L"00000001"] = crash.journal;
                Recover(crash.fs, history);
                EXPECT_EQ(LayoutOf(crash.fs, {L"C:\\P", L"C:\\Q"}), before);
                ExpectNoTemporaryName(crash.fs);
                // Once recovered, nothing is left to undo or to recover.
                EXPECT_EQ(PendingKind(history), CutShort::none);
                EXPECT_FALSE(LastRun(history).has_value());
            }
        }
    }
}

TEST(Recovery, AnUndoCutShortAtAnyPointIsFinishedNeverReversed) {
    for (const SweepCase& c : SweepCases()) {
        SCOPED_TRACE(c.what);
        FakeFileSystem start;
        AddSweepFiles(start, c);
        const Layout before = LayoutOf(start, {L"C:\\P", L"C:\\Q"});
        MemoryJournal run;
        Quiet quiet;
        ASSERT_EQ(ExecutePlan(MakePlan(L"C:\\P", c.target, false, c.pairs), start, quiet, run).result, RunResult::completed);
        MemoryHistory ran;
        ran.texts[L"00000001"] = run.text;
        const std::optional<UndoTarget> target = LastRun(ran);
        ASSERT_TRUE(target.has_value());
        const UndoPlan undo = BuildUndoPlan(target->run, {}, start);
        const std::size_t steps = OrderRun(undo.plan, start).steps.size();
        for (std::size_t at = 0; at < steps; ++at) {
            for (const bool beforeRecord : {false, true}) {
                SCOPED_TRACE(testing::Message() << "undo step " << at << (beforeRecord ? ", before its record" : ", before it"));
                FakeFileSystem fs = start;
                CrashRecorder recorder(fs, at, beforeRecord);
                ASSERT_EQ(ExecutePlan(undo.plan, fs, recorder, recorder).result, RunResult::completed);
                Crash crash = *recorder.Taken();
                MemoryHistory history = ran;
                history.texts[L"00000002"] = crash.journal;
                EXPECT_EQ(PendingKind(history), CutShort::undo);
                Recover(crash.fs, history);
                EXPECT_EQ(LayoutOf(crash.fs, {L"C:\\P", L"C:\\Q"}), before);
                ExpectNoTemporaryName(crash.fs);
                EXPECT_FALSE(LastRun(history).has_value());
            }
        }
    }
}

namespace {

std::string RecordOf(const Plan& plan, FakeFileSystem& fs, std::size_t failAt = static_cast<std::size_t>(-1)) {
    MemoryJournal journal;
    struct StopAt final : RunObserver {
        std::size_t at;
        std::size_t seen = 0;
        bool ShouldStop() override { return seen++ == at; }
    } observer;
    observer.at = failAt;
    ExecutePlan(plan, fs, observer, journal);
    return journal.text;
}

}  // namespace

// Undo goes back one run at a time: an undo is never undone, a stopped
// undo goes on where it stopped, and a run with nothing done is passed over.
TEST(Recovery, UndoLastRunWalksBackOneRunAtATime) {
    FakeFileSystem fs;
    for (const wchar_t* name : {L"a", L"b", L"c"}) fs.AddFile(std::wstring(L"C:\\S\\") + name, {.content = "x"});
    fs.AddFolder(L"C:\\T");
    MemoryHistory history;
    history.texts[L"00000001"] = RecordOf(MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"a1"}}), fs);
    history.texts[L"00000002"] = RecordOf(MakePlan(L"C:\\S", L"C:\\T", false, {{L"b", L"b2"}, {L"c", L"c2"}}), fs);
    // A run stopped before its first file leaves nothing to undo.
    history.texts[L"00000003"] = RecordOf(MakePlan(L"C:\\S", L"C:\\T", false, {{L"a1", L"zz"}}), fs, 0);

    std::optional<UndoTarget> target = LastRun(history);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->run.id, L"00000002");
    // The undo stops after one of its two files.
    UndoPlan undo = BuildUndoPlan(target->run, target->Undos(), fs);
    ASSERT_EQ(undo.plan.pairs.size(), 2u);
    history.texts[L"00000004"] = RecordOf(undo.plan, fs, 1);
    EXPECT_EQ(PendingKind(history), CutShort::none);  // it said it stopped

    target = LastRun(history);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->run.id, L"00000002");
    ASSERT_EQ(target->undos.size(), 1u);
    undo = BuildUndoPlan(target->run, target->Undos(), fs);
    EXPECT_EQ(undo.alreadyBack, 1u);
    ASSERT_EQ(undo.plan.pairs.size(), 1u);
    history.texts[L"00000005"] = RecordOf(undo.plan, fs);
    EXPECT_EQ(Names({L"a1", L"b", L"c"}), [&] {
        Names names = fs.FileNames(L"C:\\S");
        std::sort(names.begin(), names.end());
        return names;
    }());

    // The run before is next, never the undo just made.
    target = LastRun(history);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->run.id, L"00000001");
    history.texts[L"00000006"] = RecordOf(BuildUndoPlan(target->run, target->Undos(), fs).plan, fs);
    EXPECT_FALSE(LastRun(history).has_value());
    EXPECT_TRUE(fs.Exists(L"C:\\S\\a"));

    // A damaged newest record is named; the run below it is still found.
    history.texts[L"00000007"] = "Tallix journal\t2\nmode\tmove\nsour";
    EXPECT_EQ(PendingKind(history), CutShort::damaged);
}

// A copy goes only while its original is still there as the run found it:
// otherwise the copy is the user's only file.
TEST(Recovery, ACopyWhoseOriginalIsGoneIsKept) {
    const FileTime made = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0});
    struct Case {
        const char* what;
        void (*change)(FakeFileSystem&);
        Names kept;  // copies left in C:\T
    };
    const std::vector<Case> cases = {
        {"originals untouched", [](FakeFileSystem&) {}, {}},
        {"two originals deleted",
         [](FakeFileSystem& fs) {
             fs.RemoveFile(L"C:\\S\\a");
             fs.RemoveFile(L"C:\\S\\b");
         },
         {L"n1", L"n2"}},
        {"an original rewritten", [](FakeFileSystem& fs) { fs.AddFile(L"C:\\S\\c", {.lastWriteTime = FakeFileSystem::TimeOf({2024, 7, 1, 0, 0, 0}), .content = "new"}); },
         {L"n3"}},
        {"a copy replaced by a file of the same size and time, its original gone",
         [](FakeFileSystem& fs) {
             fs.RemoveFile(L"C:\\S\\a");
             fs.AddFile(L"C:\\T\\n1", {.lastWriteTime = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0}), .content = "of z"});
         },
         {L"n1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        for (const wchar_t* name : {L"a", L"b", L"c"})
            fs.AddFile(std::wstring(L"C:\\S\\") + name, {.lastWriteTime = made, .content = "of " + std::string(1, static_cast<char>(name[0]))});
        fs.AddFolder(L"C:\\T");
        const std::string record = RecordOf(MakePlan(L"C:\\S", L"C:\\T", true, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}}), fs);
        c.change(fs);
        MemoryHistory history;
        history.texts[L"00000001"] = record;
        const std::optional<UndoTarget> target = LastRun(history);
        ASSERT_TRUE(target.has_value());
        const UndoPlan undo = BuildUndoPlan(target->run, target->Undos(), fs);
        EXPECT_EQ(undo.leftAlone.size(), c.kept.size());
        MemoryJournal journal;
        Quiet quiet;
        EXPECT_EQ(ExecutePlan(undo.plan, fs, quiet, journal).result, RunResult::completed);
        Names left = fs.FileNames(L"C:\\T");
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.kept);
    }
}

// A run that stopped or failed says so in its record: it is never offered
// for recovery, and what it did can still be undone.
TEST(Recovery, AStoppedOrFailedRunSaysSoInItsRecord) {
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "failed");
        FakeFileSystem fs;
        for (const wchar_t* name : {L"a", L"b", L"c"}) fs.AddFile(std::wstring(L"C:\\S\\") + name, {.content = "x"});
        fs.AddFolder(L"C:\\T");
        if (!stop) fs.FailNth(FakeOperation::move, 2);
        const Plan plan = MakePlan(L"C:\\S", L"C:\\T", false, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}});
        MemoryHistory history;
        history.texts[L"00000001"] = RecordOf(plan, fs, stop ? 1 : static_cast<std::size_t>(-1));
        Journal read;
        ASSERT_EQ(ParseJournal(history.texts[L"00000001"], read), JournalDamage::none);
        EXPECT_TRUE(read.ended);
        EXPECT_EQ(read.done.size(), 1u);
        EXPECT_EQ(PendingKind(history), CutShort::none);
        const std::optional<UndoTarget> target = LastRun(history);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(BuildUndoPlan(target->run, target->Undos(), fs).plan.pairs.size(), 1u);
    }
}

// A copy whose size and time could not be read when it was made is never
// known again as the run's own, even where an empty file matches the empty record.
TEST(Recovery, AnEmptyCopyRecordMatchesNothing) {
    struct Case {
        const char* what;
        FakeFile original;
        bool failInfo;
    };
    const std::vector<Case> cases = {
        {"its size and time unread", {.lastWriteTime = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0}), .content = "data"}, true},
        {"an empty file of no time", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        fs.AddFile(L"C:\\S\\a", c.original);
        fs.AddFolder(L"C:\\T");
        // The run reads the copy's info once, right after copying it.
        if (c.failInfo) fs.FailNth(FakeOperation::info, 1);
        MemoryHistory history;
        history.texts[L"00000001"] = RecordOf(MakePlan(L"C:\\S", L"C:\\T", true, {{L"a", L"n1"}}), fs);
        ASSERT_TRUE(fs.Exists(L"C:\\T\\n1"));
        const std::optional<UndoTarget> target = LastRun(history);
        ASSERT_TRUE(target.has_value());
        const UndoPlan undo = BuildUndoPlan(target->run, target->Undos(), fs);
        EXPECT_TRUE(undo.plan.pairs.empty());
        EXPECT_EQ(undo.leftAlone, Names{L"C:\\T\\n1"});
    }
}

