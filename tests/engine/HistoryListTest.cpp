// The run history's list, its check before an undo and its log, over
// records written by real runs on the in-memory file system.
#include <gtest/gtest.h>

#include <algorithm>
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

// Runs plans on a fake file system, keeps the text each run journals and checks what the history
// code makes of it: summaries, list states, the run to undo next, refusals and the exported log. A
// journal's text goes straight to the summary or the parser, or into a MemoryHistory under an id,
// from which ReadHistory builds the model. Where an undo is checked, the file system must still
// hold what the recorded runs left, since the check and the undo plan take both the records and
// the files. Records that a run would not easily leave, damaged or cut short, are spelled out as
// text instead. StopAt ends a run by counting the times it is asked whether to stop.
struct StopAt final : RunObserver {
    // The largest size_t, which the count does not reach in practice, so an observer left at this
    // value lets a run go to its end.
    std::size_t at = static_cast<std::size_t>(-1);
    std::size_t seen = 0;
    // Compares before it counts: with at = 2 the first two calls answer false and the third true.
    // A further call would answer false again, so the caller has to act on the one true answer.
    bool ShouldStop() override { return seen++ == at; }
};

// The record a run of the plan writes, stopped before step `stopAt`.
std::string RecordOf(const Plan& plan, FakeFileSystem& fs, std::size_t stopAt = static_cast<std::size_t>(-1)) {
    MemoryJournal journal;
    StopAt observer;
    observer.at = stopAt;
    // The result is dropped because a stopped run is as welcome here as a completed one; callers
    // look at the record, which holds what was journalled up to the stop.
    ExecutePlan(plan, fs, observer, journal);
    return journal.text;
}

// Undoes the record `id` of the history on the file system, as the dialog
// does, and keeps the undo's record as the newest.
RunResult UndoOf(MemoryHistory& history, FakeFileSystem& fs, const std::wstring& id, std::size_t stopAt = static_cast<std::size_t>(-1)) {
    // Reads the history afresh, so that undos kept by earlier calls count in the check.
    const UndoCheck check = CheckUndoOf(history, ReadHistory(history), fs, id);
    // Must come before the target is used, as a refused check may carry none. A refusal is
    // returned as stopped too, so a test that expects stopped needs a second sign that files
    // moved, such as a count of the files in a folder.
    if (check.refusal != UndoRefusal::none) return RunResult::stopped;
    // Takes the run's earlier undos along with the run, so that an undo stopped midway is
    // continued with the files still to go back.
    const UndoPlan undo = BuildUndoPlan(check.target->run, check.target->Undos(), fs);
    MemoryJournal journal;
    StopAt observer;
    observer.at = stopAt;
    const RunResult result = ExecutePlan(undo.plan, fs, observer, journal).result;
    // Kept whatever the result, since a stopped undo must be found by the next check. IdAfter sees
    // the ids as they were before this entry: after 00000001 to 00000003 the undo becomes
    // 00000004.
    history.texts[IdAfter(history.Ids())] = journal.text;
    return result;
}

RecordSummary Summary(const std::string& text, std::size_t tailBytes) {
    // The comparison keeps the unsigned subtraction from wrapping: 100 bytes with a tail of 64
    // start at 36, while a tail longer than the text starts at 0 and is the whole text.
    const std::size_t tailAt = text.size() > tailBytes ? text.size() - tailBytes : 0;
    return SummarizeRecord(text, std::string_view(text).substr(tailAt), tailAt);
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// T and U are there from the start, as targets for the runs. The files all have the same content,
// so these tests tell them apart by name alone.
FakeFileSystem FilesIn(const std::wstring& folder, std::vector<std::wstring> names) {
    FakeFileSystem fs;
    fs.AddFolder(L"C:\\T");
    fs.AddFolder(L"C:\\U");
    for (const std::wstring& name : names) fs.AddFile(folder + L"\\" + name, {.content = "x"});
    return fs;
}

}  // namespace

// The summary from the head and any tail agrees with the whole record read.
TEST(HistoryList, SummaryOfHeadAndTailAgreesWithTheWholeRecord) {
    struct Case {
        const char* what;
        Plan plan;
        std::size_t stopAt;
        RecordEnd end;
        // Counts steps, not files: a swap of two names needs a third step through a temporary
        // name, so the completed swap has 3 here and 2 in filesDone.
        std::size_t done;
        std::size_t filesDone;  // of the plan's files
        bool whole;             // only the whole record counts them
    };
    const std::vector<PlannedPair> three = {{L"a", L"x1"}, {L"b", L"x2"}, {L"c", L"x3"}};
    const std::vector<Case> cases = {
        {"a move completed", MakePlan(L"C:\\S", L"C:\\T", false, three), static_cast<std::size_t>(-1), RecordEnd::complete, 3, 3, false},
        {"a copy stopped after two", MakePlan(L"C:\\S", L"C:\\T", true, three), 2, RecordEnd::ended, 2, 2, false},
        {"a run stopped before its first", MakePlan(L"C:\\S", L"C:\\T", false, three), 0, RecordEnd::ended, 0, 0, false},
        {"a swap in place", MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"b"}, {L"b", L"a"}}), static_cast<std::size_t>(-1),
         RecordEnd::complete, 3, 2, true},
        // Stopped with a file parked: two steps done, two taken back.
        {"a swap in place taken back", MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"b"}, {L"b", L"a"}}), 2, RecordEnd::ended, 4, 0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, because the run before has moved or renamed the files.
        FakeFileSystem fs = FilesIn(L"C:\\S", {L"a", L"b", L"c"});
        const std::string text = RecordOf(c.plan, fs, c.stopAt);
        // A tail needs the end line, the line before it and the LF before that.
        std::size_t lastTwo = text.size() - 1;
        // Starts on the final LF and goes back two more, to the LF in front of the last line but
        // one. For a record ending in "\nrun\nended\n" that leaves 1 + 4 + 6 = 11 bytes, the tail
        // length from which a summary may no longer be damaged.
        for (int i = 0; i < 2; ++i) lastTwo = text.rfind('\n', lastTwo - 1);
        // Goes one byte past the record's size, so that a tail longer than the record is tried as
        // well.
        for (std::size_t tail = 1; tail <= text.size() + 1; ++tail) {
            SCOPED_TRACE(tail);
            const RecordSummary summary = Summary(text, tail);
            // Too short a tail holds no whole last line: damaged, never a guess.
            if (summary.damaged) {
                EXPECT_LT(tail, text.size() - lastTwo);
                continue;
            }
            EXPECT_EQ(summary.end, c.end);
            // Steps that take others back count as done too, so this may exceed the planned
            // number: the swap taken back has 4 done of 3 planned.
            EXPECT_EQ(summary.done, c.done);
            // The extra step parks one file of the swap under a temporary name. Each in-place case
            // here has a single cycle, so 2 pairs make 3 steps; a case with another shape would
            // need another sum.
            EXPECT_EQ(summary.planned, c.plan.pairs.size() + (c.plan.sourceDirectory == c.plan.targetDirectory ? 1 : 0));
            EXPECT_EQ(summary.files, c.plan.pairs.size());
            EXPECT_EQ(summary.filesCounted, !c.whole);
            // Counted on a copy, so the checks on the summary itself still see it as the head and
            // tail gave it.
            RecordSummary counted = summary;
            if (c.whole) {
                Journal whole;
                ASSERT_EQ(ParseJournal(text, whole), JournalDamage::none);
                CountFilesOf(counted, whole, c.plan.sourceDirectory == c.plan.targetDirectory);
            }
            // Without the whole record being read, this is the summary's own count; for the
            // in-place cases it is the count from the parsed journal.
            EXPECT_EQ(counted.filesDone, c.filesDone);
            EXPECT_EQ(counted.files, c.plan.pairs.size());
            EXPECT_EQ(summary.copyFiles, c.plan.copyFiles);
            EXPECT_EQ(summary.sourceDirectory, L"C:\\S");
            EXPECT_EQ(summary.targetDirectory, c.plan.targetDirectory);
        }
        EXPECT_FALSE(Summary(text, 64).damaged);
    }
}

TEST(HistoryList, DamagedRecordsAreSummedUpAsDamaged) {
    const std::string head = "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t2\nstep\ta\tb\nstep\tc\td\nrun\n";
    // Keeps everything from the first LF on, so the two heads differ in their version alone.
    const std::string head3 = "Tallix journal\t3" + head.substr(head.find('\n'));
    struct Case {
        const char* what;
        std::string text;
        bool damaged;
        std::size_t done;
    };
    // The done count is the last whole record's step number plus one. With 2 planned steps,
    // numbers up to 3 can occur, as two steps may be taken back, so "done 3" gives 4 while "done
    // 4" is damage. Cutting 12 bytes from the head removes the run line (4) and 8 of the 9 bytes
    // of the last step line, so the steps end in a lone "s".
    const std::vector<Case> cases = {
        {"whole", head + "done\t0\ndone\t1\ncomplete\n", false, 2},
        {"a crash cut its last record", head + "done\t0\ndon", false, 1},
        {"foreign", "[journal]\nversion=1\n", true, 0},
        {"no steps line", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\n", true, 0},
        {"cut in its steps", head.substr(0, head.size() - 12), true, 0},
        {"complete too early", head + "done\t0\ncomplete\n", true, 0},
        {"a record beyond the steps", head + "done\t4\n", true, 0},
        {"a record beyond the steps, as steps taken back may be", head + "done\t3\n", false, 4},
        {"a copy's record in a move of version 2", head + "done\t0\t5\t7\n", true, 0},
        {"a move's record of version 3", head3 + "done\t0\t5\t7\n", false, 1},
        {"a move's record of version 3 without its file", head3 + "done\t0\n", true, 0},
        {"a folder spelled with dots, as the user typed it", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\\..\\W\ntarget\tC:\\T\nsteps\t0\nrun\n", false, 0},
        {"a relative folder", "Tallix journal\t2\nmode\tmove\nsource\tS\ntarget\tC:\\T\nsteps\t0\nrun\n", true, 0},
        {"a count that is no number", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t-1\nrun\n", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Longer than each text above, so the tail is the whole record and damage cannot come from
        // a tail that is too short.
        const RecordSummary summary = Summary(c.text, 4096);
        EXPECT_EQ(summary.damaged, c.damaged);
        if (!c.damaged) { EXPECT_EQ(summary.done, c.done); }
    }
}

// A run's state depends on the records that undo it as well as on its own end. Run 3 has a stopped
// undo, 4, and a completed one, 5, and counts as undone; run 6 has just undo 8, which has no end
// line, and counts as partly undone.
TEST(HistoryList, EachLineSaysWhatItsRunDidAndWhereItStands) {
    const auto record = [](const wchar_t* id, const wchar_t* undoes, bool copy, RecordEnd end) {
        RecordSummary summary;
        summary.id = id;
        summary.undoes = undoes;
        summary.copyFiles = copy;
        summary.end = end;
        return summary;
    };
    RecordSummary damaged;
    damaged.damaged = true;
    struct Row {
        RecordSummary record;
        RecordKind kind;
        RunState state;
    };
    // Newest first.
    const std::vector<Row> rows = {
        {record(L"8", L"6", false, RecordEnd::open), RecordKind::undo, RunState::cutShort},
        {record(L"7", L"", false, RecordEnd::open), RecordKind::moved, RunState::cutShort},
        {record(L"6", L"", true, RecordEnd::complete), RecordKind::copied, RunState::partlyUndone},
        {damaged, RecordKind::damaged, RunState::damaged},
        {record(L"5", L"3", false, RecordEnd::complete), RecordKind::undo, RunState::completed},
        {record(L"4", L"3", false, RecordEnd::ended), RecordKind::undo, RunState::stopped},
        {record(L"3", L"", false, RecordEnd::complete), RecordKind::moved, RunState::undone},
        {record(L"2", L"", false, RecordEnd::ended), RecordKind::moved, RunState::stopped},
        {record(L"1", L"", true, RecordEnd::complete), RecordKind::copied, RunState::completed},
    };
    std::vector<RecordSummary> records;
    for (const Row& row : rows) records.push_back(row.record);
    const HistoryModel model(records);
    // A damaged record keeps its line, so entries and rows match by index; the loop below relies
    // on equal sizes.
    ASSERT_EQ(model.Entries().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(model.Entries()[i].kind, rows[i].kind);
        EXPECT_EQ(model.Entries()[i].state, rows[i].state);
    }
}

namespace {

// A move's record by hand: `steps` planned, `done` of them recorded, then
// the end line ("" for none).
std::string MoveRecord(std::size_t steps, std::size_t done, std::string_view end, std::string_view undoes = {}) {
    std::string text = "Tallix journal\t3\n";
    // The undo line belongs straight after the version line, before the mode.
    if (!undoes.empty()) text += "undo\t" + std::string(undoes) + "\n";
    text += "mode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t" + std::to_string(steps) + "\n";
    for (std::size_t i = 0; i < steps; ++i) text += "step\tf" + std::to_string(i) + "\tn" + std::to_string(i) + "\n";
    text += "run\n";
    // Version 3 wants the two further fields in a move's record as well; without them the record
    // counts as damaged.
    for (std::size_t i = 0; i < done; ++i) text += "done\t" + std::to_string(i) + "\t1\t5\n";
    return text + std::string(end);
}

}  // namespace

// Undo last run finds its run from the summaries alone, and reads that
// run whole as it was summed up.
TEST(HistoryList, TheSummariesFindTheRunToUndo) {
    FakeFileSystem fs = FilesIn(L"C:\\S", {L"a", L"b"});
    // Four steps are recorded as done, yet both files are back under their old names. The case
    // below expects the run to be picked all the same.
    const std::string swapTakenBack = RecordOf(MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"b"}, {L"b", L"a"}}), fs, 2);
    const std::string run = MoveRecord(2, 2, "complete\n");
    struct Case {
        const char* what;
        std::vector<std::string> records;  // oldest first, ids from 00000001
        bool found;
    };
    // With no step recorded the end line decides: "ended" shows that nothing was done, while a
    // missing end may hide a step that finished just before its record was written, so that run is
    // still offered. An undo of no steps that completed settles its run as well.
    const std::vector<Case> cases = {
        {"no record", {}, false},
        {"a run", {run}, true},
        {"a run that stopped before its first file", {MoveRecord(2, 0, "ended\n")}, false},
        {"a run cut short before its first record", {MoveRecord(2, 0, "")}, true},
        {"a run of no steps", {MoveRecord(0, 0, "complete\n")}, false},
        {"a run stopped inside a cycle in place", {swapTakenBack}, true},
        {"a run undone", {run, MoveRecord(2, 2, "complete\n", "00000001")}, false},
        {"a run partly undone", {run, MoveRecord(2, 1, "ended\n", "00000001")}, true},
        {"a run that an undo of nothing undid", {run, MoveRecord(0, 0, "complete\n", "00000001")}, false},
        {"an older run below one undone", {run, run, MoveRecord(2, 2, "complete\n", "00000002")}, true},
        {"an undo cut short, and its run", {run, MoveRecord(2, 1, "", "00000001")}, true},
        {"a damaged record over a run", {run, "Tallix journal\t3\nmode\tmo"}, true},
        {"a damaged record alone", {"Tallix journal\t3\nmode\tmo"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryHistory history;
        // Seven zeros and one digit make the eight-character id, which holds for up to nine
        // records in a case.
        for (std::size_t i = 0; i < c.records.size(); ++i) history.texts[L"0000000" + std::to_wstring(i + 1)] = c.records[i];
        const HistoryModel model = ReadHistory(history);
        const LastRunPick pick = model.LastRunToUndo();
        EXPECT_EQ(!pick.run.empty(), c.found);
        if (pick.run.empty()) continue;
        StoredRecord damaged;
        // The pick came from summaries; loading the run whole must bear it out, or the user would
        // be offered a run that cannot be undone.
        EXPECT_TRUE(LoadUndoTarget(history, model, pick.run, damaged).has_value());
    }
}

TEST(HistoryList, PairsLeaveTemporaryNamesOut) {
    FakeFileSystem fs = FilesIn(L"C:\\S", {L"a", L"b", L"c"});
    // A swap in place passes through a temporary name; the run stops before
    // its last step, and takes the swap's two steps back.
    Journal journal;
    ASSERT_EQ(ParseJournal(RecordOf(MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"b"}, {L"b", L"a"}, {L"c", L"d"}}), fs, 3),
                           journal),
              JournalDamage::none);
    // Three steps ran before the stop and two more took the swap back.
    ASSERT_EQ(journal.steps.size(), 5u);
    std::vector<RecordPair> pairs = PairsOf(journal, true);
    // Sorted by old name, so the checks below do not depend on the order in which the pairs are
    // returned.
    std::sort(pairs.begin(), pairs.end(), [](const RecordPair& x, const RecordPair& y) { return x.oldName < y.oldName; });
    ASSERT_EQ(pairs.size(), 3u);
    // A pair gives the name a file ended with, not the planned one: a and b went out and back, so
    // they show a and b where the plan had b and a.
    EXPECT_EQ(pairs[0].newName, L"a");
    EXPECT_EQ(pairs[1].newName, L"b");
    EXPECT_EQ(pairs[2].newName, L"d");
    // Only c went on to its new name; the swap was taken back.
    EXPECT_FALSE(pairs[0].done);
    EXPECT_FALSE(pairs[1].done);
    EXPECT_TRUE(pairs[2].done);
}

// Two runs on one set of files: the older is refused while the newer holds
// its files, and goes back once the newer has. The newer run's folder is
// the older's target however it was spelled.
TEST(HistoryList, AnOlderRunWaitsForTheLaterRunThatHoldsItsFiles) {
    // Three spellings of C:\T: plain, with other letter case, a way up out of U and a trailing
    // backslash, and through a link. Comparing the folder names as text would miss the last two.
    for (const wchar_t* spelled : {L"C:\\T", L"c:\\U\\..\\t\\", L"C:\\Link"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(spelled)));
        FakeFileSystem fs = FilesIn(L"C:\\S", {L"a", L"b"});
        fs.AddFile(L"C:\\W\\w", {.content = "w"});
        fs.AddLink(L"C:\\Link", L"C:\\T");
        MemoryHistory history;
        history.texts[L"00000001"] = RecordOf(MakePlan(L"C:\\S", L"C:\\T", false, {{L"a", L"a1"}, {L"b", L"b1"}}), fs);
        // Elsewhere: never in the way.
        history.texts[L"00000002"] = RecordOf(MakePlan(L"C:\\W", L"C:\\W", false, {{L"w", L"w1"}}), fs);
        // Takes b1 alone and leaves a1 in T, so one shared file must be enough to hold the older
        // run back.
        history.texts[L"00000003"] = RecordOf(MakePlan(spelled, L"C:\\U", false, {{L"b1", L"b2"}}), fs);
        ASSERT_EQ(fs.FileNames(L"C:\\U"), std::vector<std::wstring>{L"b2"});

        UndoCheck check = CheckUndoOf(history, ReadHistory(history), fs, L"00000001");
        EXPECT_EQ(check.refusal, UndoRefusal::laterRun);
        EXPECT_EQ(check.laterId, L"00000003");
        EXPECT_EQ(check.later.targetDirectory, L"C:\\U");
        EXPECT_FALSE(check.target.has_value());
        // A refused check moves nothing: a1 is still where the first run put it.
        EXPECT_EQ(fs.FileNames(L"C:\\T"), std::vector<std::wstring>{L"a1"});

        // Puts b1 back into T, which clears the way for the older run, and adds the undo as
        // 00000004, the id that is refused below for being an undo itself.
        EXPECT_EQ(UndoOf(history, fs, L"00000003"), RunResult::completed);
        EXPECT_EQ(CheckUndoOf(history, ReadHistory(history), fs, L"00000003").refusal, UndoRefusal::alreadyUndone);
        EXPECT_EQ(CheckUndoOf(history, ReadHistory(history), fs, L"00000004").refusal, UndoRefusal::isUndo);
        EXPECT_EQ(UndoOf(history, fs, L"00000001"), RunResult::completed);
        EXPECT_EQ(Sorted(fs.FileNames(L"C:\\S")), (std::vector<std::wstring>{L"a", L"b"}));
        EXPECT_EQ(fs.FileNames(L"C:\\W"), std::vector<std::wstring>{L"w1"});
        EXPECT_EQ(CheckUndoOf(history, ReadHistory(history), fs, L"00000001").refusal, UndoRefusal::alreadyUndone);
        // No record has this id; a missing record is refused in the same way as an unreadable one.
        EXPECT_EQ(CheckUndoOf(history, ReadHistory(history), fs, L"00000009").refusal, UndoRefusal::damaged);
    }
}

TEST(HistoryList, AnUndoStoppedMidwayGoesOnFromWhereItStopped) {
    FakeFileSystem fs = FilesIn(L"C:\\S", {L"a", L"b", L"c"});
    MemoryHistory history;
    history.texts[L"00000001"] = RecordOf(MakePlan(L"C:\\S", L"C:\\T", false, {{L"a", L"a1"}, {L"b", L"b1"}, {L"c", L"c1"}}), fs);
    // A copy of the target's files elsewhere takes nothing from it.
    history.texts[L"00000002"] = RecordOf(MakePlan(L"C:\\T", L"C:\\U", true, {{L"a1", L"a2"}}), fs);
    EXPECT_EQ(UndoOf(history, fs, L"00000001", 1), RunResult::stopped);
    // One file back shows that the undo did run and stop after its first step, since UndoOf also
    // answers stopped for a refusal.
    EXPECT_EQ(fs.FileNames(L"C:\\S").size(), 1u);
    const UndoCheck check = CheckUndoOf(history, ReadHistory(history), fs, L"00000001");
    ASSERT_EQ(check.refusal, UndoRefusal::none);
    ASSERT_EQ(check.target->undos.size(), 1u);
    const HistoryModel model = ReadHistory(history);
    // Entries come newest first: 0 is the stopped undo, 1 the copy and 2 the run.
    EXPECT_EQ(model.Entries()[0].state, RunState::stopped);
    EXPECT_EQ(model.Entries()[2].state, RunState::partlyUndone);
    // Two of the three files are left to go back; the one already in S must not stand in the way.
    EXPECT_EQ(UndoOf(history, fs, L"00000001"), RunResult::completed);
    EXPECT_EQ(Sorted(fs.FileNames(L"C:\\S")), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST(HistoryList, TheLogIsATabSeparatedTableWithAByteOrderMark) {
    FakeFileSystem fs = FilesIn(L"C:\\S", {L"a", L"\u00e4"});
    Journal journal;
    // The target ends in a backslash, which must not be doubled in the logged paths. Stopping
    // before step 1 leaves one file done and one not.
    ASSERT_EQ(ParseJournal(RecordOf(MakePlan(L"C:\\S", L"C:\\T\\", false, {{L"a", L"x1"}, {L"\u00e4", L"x2"}}), fs, 1), journal),
              JournalDamage::none);
    const LogTexts texts{{L"Old", L"New", L"State", L"Time"}, L"done", L"not done"};
    // Hour, minute and second are padded to two digits, and the file not done gets the run's time
    // too. The byte order mark's last escape ends because "O" is no hex digit; a first heading
    // starting with a digit or A to F would be drawn into it unless the literal is split.
    EXPECT_EQ(FormatRunLog(journal, false, LogTime(2026, 12, 1, 7, 5, 9), texts),
              "\xEF\xBB\xBFOld\tNew\tState\tTime\r\n"
              "C:\\S\\a\tC:\\T\\x1\tdone\t2026-12-01 07:05:09\r\n"
              "C:\\S\\\xC3\xA4\tC:\\T\\x2\tnot done\t2026-12-01 07:05:09\r\n");
}
