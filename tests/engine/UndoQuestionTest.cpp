// The question before an undo, made from the undo's own plan, and the undo
// run as decided without one, over the in-memory file system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Journal.h"
#include "engine/RunExecution.h"
#include "engine/Undo.h"
#include "engine/UndoQuestion.h"
#include "tests/engine/MakePlan.h"
#include "tests/support/FakeFileSystem.h"

namespace {

// Overrides nothing: the tests judge a run by its result, its journal and the files left.
struct Quiet final : RunObserver {};

// The first four texts take the run's time, the number of files, the source and the target, in
// that order. Writing 1000 with a comma shows that the number goes through `count`. Designators
// must keep the order in which the fields are declared.
const UndoQuestionTexts kTexts = {
    .moved = L"Undo the run of %s: %s files moved from %s to %s?",
    .movedOne = L"Undo the run of %s: %s file moved from %s to %s?",
    .copied = L"Undo the run of %s: %s files copied from %s to %s?",
    .copiedOne = L"Undo the run of %s: %s file copied from %s to %s?",
    .leaves = L"It leaves %s of them alone:",
    .gone = L"- %s gone since",
    .changed = L"- %s no longer as the run left them",
    .nameTaken = L"- %s whose old name is taken",
    .alreadyBack = L"%s came back with an earlier undo.",
    .count = [](std::size_t n) { return n == 1000 ? std::wstring(L"1,000") : std::to_wstring(n); },
};

}  // namespace

// Each case makes a real run and reads its journal back, then disturbs the files, and only then
// plans the undo. Changes made before the run would be part of what it recorded.
TEST(UndoQuestion, NamesTheRunAndSaysWhatItLeavesAloneAndWhy) {
    const FileTime made = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0});
    const FileTime later = FakeFileSystem::TimeOf({2024, 6, 1, 0, 0, 0});
    struct Case {
        const char* what;
        bool copy;
        int files;
        bool changeFirst = false;   // the file under the first new name written since
        bool removeSecond = false;  // the file under the second new name gone
        bool takeThird = false;     // the third old name taken by another file
        bool undoneOnce = false;    // an earlier undo, stopped after the first file back
        std::wstring expected;
    };
    // The question gives the size of the whole run, even when files are left alone. Of the four
    // moves, n0 is changed, n1 is gone and f2 is taken, so three are left and only n3 can go back.
    // The reasons read gone, changed, taken, although the changed file comes first, and a reason
    // without files gets no line.
    const std::vector<Case> cases = {
        {"one file moved", false, 1, false, false, false, false, L"Undo the run of 1/5/2024 14:00: 1 file moved from C:\\S to C:\\T?"},
        {"a thousand copied", true, 1000, false, false, false, false,
         L"Undo the run of 1/5/2024 14:00: 1,000 files copied from C:\\S to C:\\T?"},
        {"moves left alone, each reason", false, 4, true, true, true, false,
         L"Undo the run of 1/5/2024 14:00: 4 files moved from C:\\S to C:\\T?\n\nIt leaves 3 of them alone:\n"
         L"- 1 gone since\n- 1 no longer as the run left them\n- 1 whose old name is taken"},
        {"a copy changed since", true, 3, true, false, false, false,
         L"Undo the run of 1/5/2024 14:00: 3 files copied from C:\\S to C:\\T?\n\nIt leaves 1 of them alone:\n"
         L"- 1 no longer as the run left them"},
        {"a move undone in part before", false, 3, false, false, false, true,
         L"Undo the run of 1/5/2024 14:00: 3 files moved from C:\\S to C:\\T?\n\n1 came back with an earlier undo."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        fs.AddFolder(L"C:\\T");
        std::vector<PlannedPair> pairs;
        for (int i = 0; i < c.files; ++i) {
            fs.AddFile(L"C:\\S\\f" + std::to_wstring(i), {.lastWriteTime = made, .content = "x"});
            pairs.push_back({L"f" + std::to_wstring(i), L"n" + std::to_wstring(i)});
        }
        MemoryJournal journal;
        Quiet quiet;
        ASSERT_EQ(ExecutePlan(MakePlan(L"C:\\S", L"C:\\T", c.copy, pairs), fs, quiet, journal).result, RunResult::completed);
        Journal run;
        ASSERT_EQ(ParseJournal(journal.text, run), JournalDamage::none);
        std::vector<Journal> undos;
        if (c.undoneOnce) {
            // The last moved goes back first.
            Journal undo;
            // The number is the one given to BuildUndoPlan for the run, which ties the two
            // together. The folders are swapped, and the step leads from the new name to the old
            // one.
            undo.undoes = L"00000001";
            undo.sourceDirectory = L"C:\\T";
            undo.targetDirectory = L"C:\\S";
            undo.steps = {{L"n2", L"f2", 0}};
            undo.done = {{1, made}};
            undo.ended = true;
            // The file is moved too, so that disk and journal agree. The journal is what lets the
            // question say that n2 came back, not that it is gone.
            ASSERT_TRUE(fs.MoveNoReplace(L"C:\\T\\n2", L"C:\\S\\f2").Ok());
            undos.push_back(undo);
        }
        // Content and size stay the same; the later write time is enough to make the file a
        // changed one.
        if (c.changeFirst) fs.AddFile(L"C:\\T\\n0", {.lastWriteTime = later, .content = "x"});
        if (c.removeSecond) fs.RemoveFile(L"C:\\T\\n1");
        // The move had freed this name; with another file there, n2 cannot go back without
        // replacing it.
        if (c.takeThird) fs.AddFile(L"C:\\S\\f2", {.content = "the user's"});
        // The addresses are taken once `undos` is complete, as a growing vector would leave them
        // dangling.
        std::vector<const Journal*> earlier;
        for (const Journal& undo : undos) earlier.push_back(&undo);
        const UndoPlan undo = BuildUndoPlan({L"00000001", run}, earlier, fs);
        EXPECT_EQ(FormatUndoQuestion(kTexts, run, undo, L"1/5/2024 14:00"), c.expected);
    }
}

// What the question asks about is exactly what then runs: the files not
// left alone go back, and an undo with nothing left to move is still
// recorded as the completed undo of its run.
TEST(UndoQuestion, TheUndoDecidedRunsWithoutIt) {
    for (const bool nothingLeft : {false, true}) {
        SCOPED_TRACE(nothingLeft ? "nothing left to move" : "two of three files");
        FakeFileSystem fs;
        fs.AddFolder(L"C:\\T");
        for (const wchar_t* name : {L"a", L"b", L"c"}) fs.AddFile(std::wstring(L"C:\\S\\") + name, {.content = "x"});
        MemoryJournal journal;
        Quiet quiet;
        ASSERT_EQ(ExecutePlan(MakePlan(L"C:\\S", L"C:\\T", false, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}}), fs, quiet, journal).result,
                  RunResult::completed);
        Journal run;
        ASSERT_EQ(ParseJournal(journal.text, run), JournalDamage::none);
        // Gone in both rounds, so the undo leaves one file alone in the first and all three in the
        // second.
        fs.RemoveFile(L"C:\\T\\n1");
        if (nothingLeft) {
            fs.RemoveFile(L"C:\\T\\n2");
            fs.RemoveFile(L"C:\\T\\n3");
        }
        const UndoPlan undo = BuildUndoPlan({L"00000007", run}, {}, fs);
        MemoryJournal undoJournal;
        const RunReport report = ExecuteUndo(undo, fs, quiet, undoJournal);
        EXPECT_EQ(report.result, RunResult::completed);
        // Files left alone do not count as done and do not spoil the result: 3 - 1 = 2 in the
        // first round, 0 in the second, both completed.
        EXPECT_EQ(report.done, nothingLeft ? 0u : 2u);
        Journal recorded;
        // Even an undo that moved nothing must leave a journal that parses without damage.
        ASSERT_EQ(ParseJournal(undoJournal.text, recorded), JournalDamage::none);
        EXPECT_EQ(recorded.undoes, L"00000007");
        EXPECT_TRUE(recorded.complete);
        // The run had emptied this folder, so the files in it now are those the undo brought back.
        EXPECT_EQ(fs.FileNames(L"C:\\S").size(), nothingLeft ? 0u : 2u);
    }
}

// An undo's planning given up stops before it has looked at every file, and says so.
TEST(UndoQuestion, AStoppedPlanningSaysSo) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        FakeFileSystem fs;
        fs.AddFolder(L"C:\\T");
        fs.AddFile(L"C:\\S\\a", {.content = "x"});
        MemoryJournal journal;
        Quiet quiet;
        ASSERT_EQ(ExecutePlan(MakePlan(L"C:\\S", L"C:\\T", copy, {{L"a", L"n1"}}), fs, quiet, journal).result, RunResult::completed);
        Journal run;
        ASSERT_EQ(ParseJournal(journal.text, run), JournalDamage::none);
        // Raised before planning begins, so a single file is enough to show the stop.
        const std::atomic<bool> stop{true};
        EXPECT_TRUE(BuildUndoPlan({L"00000001", run}, {}, fs, &stop).check.stopped);
        // The same plan without the flag finishes, so `stopped` comes from the flag and not from
        // the run.
        EXPECT_FALSE(BuildUndoPlan({L"00000001", run}, {}, fs).check.stopped);
    }
}
