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
// Short name for the kind that marks a pair without conflict, so the expected lists below read as
// one word per pair. The preflight test also counts these entries to work out how many conflicts
// the report must show.
constexpr auto ok = ConflictKind::none;
// The largest std::size_t, an index that no step of these plans reaches. As the record to fail it
// lets a run go through to its end, and as the number of steps to stop after it is never reached.
constexpr std::size_t kNoCrash = static_cast<std::size_t>(-1);

// Takes the names by value, so the caller's list keeps its order. Comparisons go through it where
// a listing, or an undo's list of files left alone, may come in an order the test does not want to
// depend on.
Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

// A missing file gives the text "<missing>" instead of a null dereference, so an absent file shows
// up as an ordinary mismatch in the comparison and the rest of the test still runs. No file in
// these tests holds that text.
std::string Content(const FakeFileSystem& fs, const std::wstring& path) {
    const FakeFile* file = fs.FileAt(path);
    return file ? file->content : "<missing>";
}

}  // namespace

// Each case plans its pairs over the same small set of folders and states one kind for each pair,
// in the order of the pairs. The count and the first conflict are not written in the table: they
// are worked out from the expected kinds, so a new case needs only its list.
TEST(Preflight, MarksEveryConflictingPairAndNamesTheFirst) {
    struct Case {
        const char* what;
        bool copy = false;
        // Chooses the target: the source folder itself when set, otherwise C:\Dst. It changes what
        // counts as a conflict, since a name held by another pair's old file is free in place once
        // that file moves, but only for moves: copies leave the old file where it is.
        bool inPlace = false;
        std::vector<PlannedPair> pairs;
        Kinds expected;
        // How the sources are looked up. With asPlanned and another target folder a vanished
        // source passes unnoticed, as the case with gone.txt shows. In place the same setting
        // still finds it, because the folder has to be listed for its target names anyway.
        SourceCheck check = SourceCheck::list;
        bool sourceUnlistable = false;  // its names are asked one by one
    };
    // C:\Src holds a.txt b.txt c.txt and a folder "photos.txt" that took a
    // planned file's name; C:\Dst holds taken.txt, Datei0122.\u0416 (Cyrillic
    // capital Zhe) and a folder "Sub".
    const std::vector<Case> cases = {
        {"clean", false, false, {{L"a.txt", L"x.txt"}, {L"b.txt", L"y.txt"}}, {ok, ok}},
        {"new names equal but for case", false, false, {{L"a.txt", L"X.txt"}, {L"b.txt", L"y.txt"}, {L"c.txt", L"x.TXT"}},
         {ConflictKind::duplicateName, ok, ConflictKind::duplicateName}},
        {"Latin-1 letters fold too", false, false, {{L"a.txt", L"\u00C4.txt"}, {L"b.txt", L"\u00E4.txt"}},
         {ConflictKind::duplicateName, ConflictKind::duplicateName}},
        {"letters beyond Latin-1 fold as the platform's table folds them", false, false,
         {{L"a.txt", L"Datei0122.\u03A3"}, {L"b.txt", L"Datei0122.\u03C3"}, {L"c.txt", L"Datei0122.\u0436"}},
         {ConflictKind::duplicateName, ConflictKind::duplicateName, ConflictKind::targetExists}},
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
        {"a folder in place of a file", false, false, {{L"a.txt", L"x.txt"}, {L"PHOTOS.txt", L"y.txt"}},
         {ok, ConflictKind::sourceFolder}},
        {"a folder in place of a file, in place", false, true, {{L"photos.txt", L"x.txt"}}, {ConflictKind::sourceFolder},
         SourceCheck::asPlanned},
        {"a folder in place of a file, asked by name", false, false, {{L"photos.txt", L"x.txt"}, {L"gone.txt", L"y.txt"}},
         {ConflictKind::sourceFolder, ConflictKind::sourceMissing}, SourceCheck::list, true},
        {"a folder in place of a file to copy", true, false, {{L"photos.txt", L"x.txt"}}, {ConflictKind::sourceFolder}},
    };
    // A new file system for each case keeps one case's files out of the next. The long name in the
    // table is built to the limit: "C:\Dst\" has 7 characters and the name 253, which makes a path
    // of exactly 260, and that is already too long.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) fs.AddFile(std::wstring(L"C:\\Src\\") + name);
        // The file inside is what turns photos.txt into a folder, while its name still looks like
        // that of a planned file. A check that only asked whether the name exists would let it
        // pass as a source.
        fs.AddFile(L"C:\\Src\\photos.txt\\p1.jpg");
        fs.AddFile(L"C:\\Dst\\taken.txt");
        // Named with the capital letter, while the case that must meet it asks for the small one,
        // U+0436. The clash is found only if letters outside Latin-1 are folded too.
        fs.AddFile(L"C:\\Dst\\Datei0122.\u0416");
        fs.AddFolder(L"C:\\Dst\\Sub");
        fs.SetListable(L"C:\\Src", !c.sourceUnlistable);
        // In place, the target is spelled in small letters and with a trailing backslash while the
        // source is C:\Src. The two must be taken for one folder despite that, or the in-place
        // cases would be judged as moves into another folder.
        const PreflightReport report = Preflight(MakePlan(L"C:\\Src", c.inPlace ? L"c:\\src\\" : L"C:\\Dst", c.copy, c.pairs), fs, c.check);
        EXPECT_EQ(report.conflicts, c.expected);
        const auto first = std::find_if(c.expected.begin(), c.expected.end(), [](ConflictKind k) { return k != ok; });
        // Conflicts are all the pairs that are not ok. For duplicateName, ok, duplicateName that
        // is 3 - 1 = 2, the first at index 0. Both members of a clash are marked, so a single
        // shared name already counts two.
        EXPECT_EQ(report.count, static_cast<std::size_t>(c.expected.size() - std::count(c.expected.begin(), c.expected.end(), ok)));
        // With no conflict there is no first one to compare, so the two fields are left unchecked
        // in the cases that are ok throughout.
        if (first != c.expected.end()) {
            EXPECT_EQ(report.first, static_cast<std::size_t>(first - c.expected.begin()));
            EXPECT_EQ(report.firstKind, *first);
        }
    }
}

TEST(Preflight, ReservedDeviceNames) {
    // These show what the rule looks past: letter case, everything from the first dot on, as in
    // CON.tar.gz, and a space before that dot, as in "nul .txt". The superscript digits U+00B9 and
    // U+00B3 count as port digits like 1 and 3.
    Names reserved = {L"CON", L"prn", L"Aux", L"nul.txt", L"CON.tar.gz", L"nul .txt", L"COM\u00B9", L"lpt\u00B3.x"};
    // The loop starts at 0, so COM0 and LPT0 are expected to be refused along with 1 to 9. One
    // family is tried with an extension and the other bare and in small letters.
    for (int i = 0; i <= 9; ++i) {
        reserved.push_back(L"COM" + std::to_wstring(i) + L".txt");
        reserved.push_back(L"lpt" + std::to_wstring(i));
    }
    for (const std::wstring& name : reserved) EXPECT_TRUE(IsReservedDeviceName(name)) << std::string(name.begin(), name.end());
    // Near misses: a longer word, two digits, no digit, a letter in front or an underscore behind.
    // A test that only compared the start of the name would refuse CONSOLE, COM10 and nul_ by
    // mistake.
    for (const wchar_t* name : {L"CONSOLE", L"COM10", L"com", L"LPT", L"xCON", L"CON_1.txt", L"AUX1", L"nul_"})
        EXPECT_FALSE(IsReservedDeviceName(name)) << std::string(name, name + std::wcslen(name));

    // "COM" with counter 0 from 1: every new name is refused.
    FakeFileSystem fs;
    Plan plan = MakePlan(L"C:\\Src", L"C:\\Dst", false, {});
    for (int i = 1; i <= 3; ++i) {
        // The sources exist and the new names differ from each other and are free in the target,
        // so the device name is the one reason left for a conflict and firstKind can be compared
        // directly.
        const std::wstring old = L"f" + std::to_wstring(i) + L".txt";
        fs.AddFile(L"C:\\Src\\" + old);
        plan.pairs.push_back({old, L"COM" + std::to_wstring(i) + L".txt"});
    }
    fs.AddFolder(L"C:\\Dst");
    const PreflightReport report = Preflight(plan, fs);
    EXPECT_EQ(report.count, 3u);
    EXPECT_EQ(report.firstKind, ConflictKind::reservedName);
}

// Each new name but the last belongs to a file that still has to move, so the run must begin at
// the end of the chain: f9999 to f10000 first, f0 to f1 last. Taken in the order of the plan, the
// first move would already meet an existing file. The size of the plan also makes an ordering that
// searches the whole list for each step show in the running time.
TEST(RunOrder, TenThousandFilesShiftedByOneInPlace) {
    constexpr int kFiles = 10'000;
    FakeFileSystem fs;
    Plan plan = MakePlan(L"C:\\Big", L"C:\\Big", false, {});
    auto name = [](int i) { return L"f" + std::to_wstring(i) + L".dat"; };
    for (int i = 0; i < kFiles; ++i) {
        fs.AddFile(L"C:\\Big\\" + name(i), {.content = std::to_string(i)});
        // The pairs are added from the lowest number up, which is the reverse of the order in
        // which they can be carried out. The sorting out is thus left to the run and not done by
        // the test.
        plan.pairs.push_back({name(i), name(i + 1)});
    }
    MemoryJournal journal;
    struct Quiet final : RunObserver {} quiet;
    const RunReport report = ExecutePlan(plan, fs, quiet, journal);
    ASSERT_EQ(report.result, RunResult::completed);
    EXPECT_EQ(report.done, static_cast<std::size_t>(kFiles));
    // The content is the number the file was created with, so this follows the file itself. Names
    // alone would look right even if two files had changed places.
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(Content(fs, L"C:\\Big\\" + name(i + 1)), std::to_string(i));
    EXPECT_FALSE(fs.Exists(L"C:\\Big\\" + name(0)));

    // A shift backwards and a rotation of the whole folder as well.
    plan.pairs.clear();
    // The files are now f1 to f10000, and each goes one up, with the last back to the start: 10000
    // % 10000 + 1 = 1. That makes one closed cycle without a free name at either end, so one file
    // has to be parked under a temporary name first.
    for (int i = 1; i <= kFiles; ++i) plan.pairs.push_back({name(i), name(i % kFiles + 1)});
    ASSERT_EQ(ExecutePlan(plan, fs, quiet, journal).result, RunResult::completed);
    // The file with content i stood at f(i+1) after the first run and moves on by one. For i = 0
    // that is 1 % 10000 + 1 = 2, and for i = 9999 it is 10000 % 10000 + 1 = 1, the file that went
    // round the end.
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(Content(fs, L"C:\\Big\\" + name((i + 1) % kFiles + 1)), std::to_string(i));
    // The names checked above are all different, so a count equal to the number of files leaves no
    // room for a temporary name still lying in the folder.
    EXPECT_EQ(fs.FileNames(L"C:\\Big").size(), static_cast<std::size_t>(kFiles));
}

TEST(RunOrder, TemporaryNamesAvoidTheFolderAndThePlan) {
    FakeFileSystem fs;
    // A file already holds the first temporary name and the plan gives the second one to it, so
    // neither can serve to park a file. Taking ~tlx2.tmp would block the third pair's target even
    // though the folder does not contain it yet.
    for (const wchar_t* name : {L"a", L"b", L"~tlx1.tmp"}) fs.AddFile(std::wstring(L"C:\\S\\") + name);
    const Plan plan = MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"b"}, {L"b", L"a"}, {L"~tlx1.tmp", L"~tlx2.tmp"}});
    const RunOrder order = OrderRun(plan, fs);
    ASSERT_TRUE(order.ok);
    // Three pairs need four steps, because the swap takes one more for parking. Step 0 is the
    // chain from ~tlx1.tmp to ~tlx2.tmp, step 1 parks a, step 2 moves b to a, and step 3 brings
    // the parked file to b. The assertion also guards the indexes used below.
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
    // The refusal has to come before the first step. A run that noticed the long name only when
    // parking could already have renamed other files.
    EXPECT_TRUE(fs.Exists(deep + L"\\a"));
}

// Moves and copies alike record each file's size and time.
// An undo names its run from version 2 on.
TEST(Journal, AnUndoOfVersion2NamesItsRun) {
    Journal read;
    // The undo line stands between the version and the mode. The text also shows that a plan of no
    // steps may be complete without a single record, since zero steps are all done.
    ASSERT_EQ(ParseJournal("Tallix journal\t2\nundo\t00000007\nmode\tmove\nsource\tC:\\T\ntarget\tC:\\S\nsteps\t0\nrun\ncomplete\n", read),
              JournalDamage::none);
    // The run's name is kept as text, with its leading zeros. Read as a number it would come back
    // as 7 and no longer match the name it was written under.
    EXPECT_EQ(read.undoes, L"00000007");
}

TEST(Journal, WritesAndReadsBackARun) {
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        Journal run;
        run.copyFiles = copy;
        // The folder has a letter outside ASCII and the first new name a character outside the
        // 16-bit range, which takes two wchar_t units on Windows and four bytes in UTF-8. The
        // round trip fails if either direction handles units one by one.
        run.sourceDirectory = L"C:\\Fotos \u00DCberall";
        run.targetDirectory = L"D:\\";
        run.steps = {{L"a b.jpg", L"\U0001F600.jpg", 0}, {L"c.jpg", L"d.jpg", 1}};
        MemoryJournal journal;
        ASSERT_TRUE(journal.Begin(run));
        // The time is given as low half, then high half. Read back as one number it must be 0x01D2
        // shifted up by 32 bits, joined with 0x89ABCDEF, so a swap of the halves in writing or
        // reading shows up at once because they differ.
        ASSERT_TRUE(journal.Record(0, {1234, {0x89ABCDEF, 0x01D2}}));
        Journal read;
        // One record of two is written at this point. Such a text is what a run that died leaves
        // behind, so it must parse without damage and only report itself as not complete.
        ASSERT_EQ(ParseJournal(journal.text, read), JournalDamage::none);
        EXPECT_EQ(read.version, kJournalVersion);
        EXPECT_EQ(read.copyFiles, copy);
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
}

// The plan and the records are held to different rules. A text cut inside the plan is refused as
// truncated, because nobody could tell what was meant to happen. A text cut inside the records is
// accepted up to its last whole line, since that is the normal trace of a run that was killed.
TEST(Journal, DamagedTextIsNeverRead) {
    // The cases cut this text from its end. "run" with its line end is 4 characters and the second
    // step line is 9, so removing 12 leaves a single "s" of that step, removing 4 leaves the plan
    // without its closing line, and removing 1 leaves "run" without its line end.
    const std::string head = "Tallix journal\t1\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t2\nstep\ta\tb\nstep\tc\td\nrun\n";
    // Puts another version in front of the same plan by keeping everything from the first line end
    // on. The rest is identical, so a different outcome for the same records comes from the
    // version alone.
    const std::string head3 = "Tallix journal\t3" + head.substr(head.find('\n'));
    // A removal is only valid as the undo of a named run, so the undo line belongs to it; one of
    // the cases drops just that line and expects the text to be refused.
    const std::string removal = "Tallix journal\t3\nundo\t00000001\nmode\tremove\nsource\tC:\\T\ntarget\tC:\\S\nsteps\t1\nstep\tb\ta\nrun\n";
    struct Case {
        const char* what;
        std::string text;
        JournalDamage expected;
        // How many records must have been read when the text is accepted. It is not looked at for
        // a damaged text, so those cases leave it at 0.
        std::size_t done = 0;
    };
    // Records count up without gaps, and a back block goes on with the same numbering while it
    // replaces the steps not yet done. After "done 0" and a block of one step, the record 1
    // belongs to that step and a record 2 lies beyond the end, even though the plan itself had two
    // steps. The carriage return case fails on the version, because "1\r" is not a version.
    const std::vector<Case> cases = {
        {"whole", head + "done\t0\ndone\t1\ncomplete\n", JournalDamage::none, 2},
        {"cut inside a record", head + "done\t0\ndon", JournalDamage::none, 1},
        {"empty", "", JournalDamage::notAJournal},
        {"foreign", "[journal]\nversion=1\n", JournalDamage::notAJournal},
        {"other version", "Tallix journal\t5\nmode\tmove\n", JournalDamage::badVersion},
        {"version 4 without its folders", "Tallix journal\t4" + head.substr(head.find('\n')), JournalDamage::malformed},
        // A move's records give its files from version 3 on, a removal's never.
        {"a move's records of version 3", head3 + "done\t0\t5\t7\ndone\t1\t0\t0\ncomplete\n", JournalDamage::none, 2},
        {"a move's record of version 3 without its file", head3 + "done\t0\n", JournalDamage::malformed},
        {"a file in a move's record of version 1", head + "done\t0\t5\t7\n", JournalDamage::malformed},
        {"a removal's records", removal + "done\t0\n", JournalDamage::none, 1},
        {"a file in a removal's record", removal + "done\t0\t5\t7\n", JournalDamage::malformed},
        {"a removal that undoes no run", "Tallix journal\t3" + removal.substr(removal.find("\nmode")), JournalDamage::malformed},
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
        {"steps taken back", head + "done\t0\nback\t1\nstep\tb\ta\ndone\t1\nended\n", JournalDamage::none, 2},
        {"a block of steps taken back cut short", head + "done\t0\nback\t2\nstep\tb\ta\nstep\tx", JournalDamage::none, 1},
        {"a record beyond the steps taken back", head + "done\t0\nback\t1\nstep\tb\ta\ndone\t1\ndone\t2\n",
         JournalDamage::malformed},
        {"no steps taken back", head + "done\t0\nback\t0\n", JournalDamage::malformed},
        {"steps taken back twice", head + "back\t1\nstep\tb\ta\nback\t1\nstep\tb\ta\n", JournalDamage::malformed},
        {"a step taken back that is no step", head + "done\t0\nback\t1\ndone\t1\n", JournalDamage::malformed},
        {"steps taken back after the end", head + "done\t0\nended\nback\t1\nstep\tb\ta\n", JournalDamage::malformed},
        {"a name of the folder's parent", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t1\nstep\ta\t..\nrun\n",
         JournalDamage::pathTooLong},
        {"a name of the folder itself", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t1\nstep\t.\tb\nrun\n",
         JournalDamage::pathTooLong},
        {"a name on a drive", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\nsteps\t1\nstep\ta\tD:b\nrun\n",
         JournalDamage::pathTooLong},
        // The run's own folders, as the user spelled them.
        {"a folder spelled with dots", "Tallix journal\t2\nmode\tmove\nsource\tC:\\S\\.\\..\\S\ntarget\tC:\\T\nsteps\t0\nrun\n",
         JournalDamage::none},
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
        // A new object for each text, so that records or flags read from one case cannot make the
        // next one look right.
        Journal read;
        EXPECT_EQ(ParseJournal(c.text, read), c.expected);
        if (c.expected == JournalDamage::none) {
            EXPECT_EQ(read.done.size(), c.done);
        }
    }
}

namespace {

// Overrides nothing and so takes the observer's defaults, under which a run goes on to its end.
// Tests use it when they judge the files and the journal and not what was reported on the way.
struct Quiet final : RunObserver {};

// Runs the plan with the record of step `crashAfter` failing, as if the
// process died between that step and its record; then undoes it.
struct UndoBench {
    // The file system lives as long as the bench and is shared by the run, the changes a test
    // makes afterwards and the undo. The undo therefore works on what was really left behind.
    FakeFileSystem fs;
    MemoryJournal journal;
    Quiet quiet;

    // C:\S\a, b and c ("of a" and so on), written at `made`, and an empty C:\T.
    void AddThreeFiles(FileTime made) {
        // The three files have one time and one length, four characters each. Only the content
        // tells them apart, so a test that swaps or replaces one must change the size or time
        // itself if the undo is to notice.
        for (const wchar_t* name : {L"a", L"b", L"c"})
            fs.AddFile(std::wstring(L"C:\\S\\") + name, {.lastWriteTime = made, .content = "of " + std::string(1, static_cast<char>(name[0]))});
        fs.AddFolder(L"C:\\T");
    }

    // Starts with an empty journal, so a second run on the same bench does not add to the text of
    // the first. With crashAfter = 1, steps 0 and 1 are carried out but only step 0 is recorded,
    // and the run ends there with a journal failure.
    RunReport Run(const Plan& plan, std::size_t crashAfter = kNoCrash) {
        journal = MemoryJournal{};
        journal.failRecord = crashAfter;
        return ExecutePlan(plan, fs, quiet, journal);
    }
    Journal Read() const {
        Journal read;
        // A non-fatal check, because the fatal ones of GoogleTest return without a value and so
        // work only in void functions. After a failure the caller goes on with whatever was read.
        EXPECT_EQ(ParseJournal(journal.text, read), JournalDamage::none);
        return read;
    }
    // Asks how many steps were really done, judged from the journal and the names on the disk
    // together. That can be more than the records say. The records the call fills in for those
    // steps are dropped here.
    std::size_t Completed() {
        std::vector<StepRecord> records;
        return CompletedSteps(Read(), fs, records);
    }
    // Builds the undo from the journal text and not from anything the run kept in memory, as a
    // later start of the program would have to. The run is named 00000001 and no earlier undo is
    // given.
    UndoPlan Undo() { return BuildUndoPlan({L"00000001", Read()}, {}, fs); }
};

}  // namespace

// Each case runs a plan, perhaps cut short, and then expects one undo to restore all three files,
// whatever the point at which the run ended.
TEST(Undo, MovesBackWhatTheRunDid) {
    struct Case {
        const char* what;
        bool inPlace;
        std::vector<PlannedPair> pairs;
        std::size_t crashAfter = kNoCrash;
        // Counts steps and not pairs. The cycle of three pairs takes four, since one file is
        // parked first. A run whose record 1 failed has done two, because the step comes before
        // its record.
        std::size_t completedSteps;
        bool respelled = false;  // in place, the target folder spelled through another folder
    };
    const std::vector<Case> cases = {
        {"move into another folder", false, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}}, kNoCrash, 3},
        {"shift in place", true, {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"d"}}, kNoCrash, 3},
        {"cycle in place", true, {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"a"}}, kNoCrash, 4},
        {"cycle in place, the folder spelled another way", true, {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"a"}}, kNoCrash, 4, true},
        {"killed before the second record", false, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}}, 1, 2},
        {"killed with a file parked", true, {{L"a", L"b"}, {L"b", L"a"}, {L"c", L"x"}}, 1, 2},
        {"killed before the first record of a shift", true, {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"d"}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoBench bench;
        // Each file recorded and checked again on its way back.
        bench.AddThreeFiles(FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0}));
        // The third spelling goes through C:\T and back and ends in a dot folder, yet means C:\S.
        // A cycle needs its temporary name only in place, so the expected four steps show that the
        // two spellings were taken for one folder.
        const Plan plan = MakePlan(L"C:\\S", c.respelled ? L"C:\\T\\..\\s\\.\\" : c.inPlace ? L"C:\\S" : L"C:\\T", false, c.pairs);
        bench.Run(plan, c.crashAfter);
        EXPECT_EQ(bench.Completed(), c.completedSteps);
        const UndoPlan undo = bench.Undo();
        EXPECT_TRUE(undo.leftAlone.empty());
        MemoryJournal again;
        const RunReport report = ExecutePlan(undo.plan, bench.fs, bench.quiet, again);
        EXPECT_EQ(report.result, RunResult::completed);
        EXPECT_EQ(Sorted(bench.fs.FileNames(L"C:\\S")), (Names{L"a", L"b", L"c"}));
        EXPECT_TRUE(bench.fs.FileNames(L"C:\\T").empty());
        // The right names alone would not prove much after a shift or a cycle, where each name is
        // used by some file at either end. The content shows that each file came back under its
        // own.
        for (const char name : {'a', 'b', 'c'}) EXPECT_EQ(Content(bench.fs, L"C:\\S\\" + std::wstring(1, name)), "of " + std::string(1, name));
        // The undo is a run with a journal of its own. It must be readable, be finished, and name
        // the run it undid, which is what ties the two together later.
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
        // How many records stay in the text, from the first on. The difference from stepsDone is
        // what must be found again from the names alone.
        std::size_t recordsKept;
    };
    // In place this runs from the end: d to e, c to d, b to c, a to b. After three steps the names
    // are a, c, d and e, and the gap at b tells how far the run came even without a record.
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
        // The run dies right after the record of its last step done.
        struct Dying final : RunJournal {
            MemoryJournal& text;
            std::size_t last;
            Dying(MemoryJournal& t, std::size_t l) : text(t), last(l) {}
            bool Begin(const Journal& planned) override { return text.Begin(planned); }
            // The record is written first and only then is the answer turned to false. In the
            // other order the last step's record would be missing from the text, and no case could
            // keep all the records of the steps done.
            bool Record(std::size_t step, const StepRecord& record) override { return text.Record(step, record) && step != last; }
            bool Complete() override { return text.Complete(); }
            bool TurnBack(const std::vector<RunStep>& steps) override { return text.TurnBack(steps); }
        } dying(bench.journal, c.stepsDone - 1);
        ExecutePlan(plan, bench.fs, bench.quiet, dying);
        // The plan and the records kept; whatever followed them is gone.
        std::size_t cut = bench.journal.text.find("\nrun\n") + 5;
        // Each round moves the cut past one more line. A case may not keep more records than were
        // written: a line end that is not found would turn the cut to 0 and drop the plan as well.
        for (std::size_t i = 0; i < c.recordsKept; ++i) cut = bench.journal.text.find('\n', cut) + 1;
        bench.journal.text.resize(cut);

        // The count has to come out of the folder's state now, since the text may hold no records
        // at all. The undo that follows relies on it to know which steps there are to take back.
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
    // n1 is gone and n2 has no name to go back to, which are two different reasons to leave a file
    // alone. Only n3 can return, so the plan of the undo must shrink to one pair and still run to
    // its end.
    bench.fs.RemoveFile(L"C:\\T\\n1");        // taken away
    bench.fs.AddFile(L"C:\\S\\b", {.content = "new"});  // its old name taken by another file
    const UndoPlan undo = bench.Undo();
    // Files left alone are named by the full path where the run put them, not by the old name they
    // would have gone back to.
    EXPECT_EQ(Sorted(undo.leftAlone), (Names{L"C:\\T\\n1", L"C:\\T\\n2"}));
    ASSERT_EQ(undo.plan.pairs.size(), 1u);
    MemoryJournal again;
    EXPECT_EQ(ExecutePlan(undo.plan, bench.fs, bench.quiet, again).done, 1u);
    EXPECT_TRUE(bench.fs.Exists(L"C:\\S\\c"));
    // The file the user made at the old name must come through untouched. An undo that moved n2
    // over it would destroy something the run had never owned.
    EXPECT_EQ(Content(bench.fs, L"C:\\S\\b"), "new");
}

namespace {

// A record as version 2 wrote it: no files in a move's records, no count of
// files, no count of folders.
std::string AsVersion2(const std::string& text) {
    std::string old = "Tallix journal\t2";
    // The first line is replaced as a whole, so the copying starts at its line end. From here on
    // each piece begins with a line end and stops before the next, which keeps the lines apart
    // without adding anything.
    std::size_t at = text.find('\n');
    while (at != std::string::npos) {
        const std::size_t next = text.find('\n', at + 1);
        std::string line = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
        // The prefix is six characters long, so the search starts at the step's number and finds
        // the tab behind it. A record of step 0 with 5 and 7 becomes just step 0. The record must
        // have such further fields, as those of a newer move do, or there is no tab to cut at.
        if (line.starts_with("\ndone\t")) line.resize(line.find('\t', 6));
        if (!line.starts_with("\nfiles\t") && !line.starts_with("\nfolders\t")) old += line;
        at = next;
    }
    return old;
}

}  // namespace

using Contents = std::vector<std::pair<std::wstring, std::string>>;

// Every file of C:\S and C:\T with its content, sorted.
Contents ContentsOf(const FakeFileSystem& fs) {
    Contents contents;
    for (const wchar_t* folder : {L"C:\\S\\", L"C:\\T\\"})
        for (const std::wstring& name : fs.FileNames(folder)) contents.emplace_back(folder + name, Content(fs, folder + name));
    std::sort(contents.begin(), contents.end());
    return contents;
}

namespace {

// The undo's check as it was made before it took one pass: the whole
// check again after each round of files left alone, until none is left.
Names LeftAloneByPasses(Plan plan, FileSystem& fs) {
    Names left;
    for (;;) {
        const PreflightReport check = Preflight(plan, fs);
        Plan kept = plan;
        kept.pairs.clear();
        // The records belong to the pairs by position, so both lists are emptied and filled again
        // together. If a dropped pair left its record behind, the following files would be
        // compared with the size and time of another one.
        kept.records.clear();
        for (std::size_t i = 0; i < plan.pairs.size(); ++i) {
            if (LeftAloneByUndo(check.conflicts[i])) {
                left.push_back(plan.pairs[i].oldName);
                continue;
            }
            kept.pairs.push_back(plan.pairs[i]);
            // A plan may carry fewer records than pairs, or none, and then there is nothing to
            // copy for this pair.
            if (i < plan.records.size()) kept.records.push_back(plan.records[i]);
        }
        // A round that drops nothing has reached the end. Any other round makes the list shorter,
        // so the loop comes to a stop after at most one round more than there are pairs.
        if (kept.pairs.size() == plan.pairs.size()) return left;
        plan = std::move(kept);
    }
}

Names LeftAloneInOnePass(const Plan& plan, FileSystem& fs) {
    const PreflightReport check = PreflightUndo(plan, fs);
    // Here a pair blocked only because another file stays must be marked by the same check that
    // marks the other, since there is no second round to find it.
    Names left;
    for (std::size_t i = 0; i < plan.pairs.size(); ++i)
        if (LeftAloneByUndo(check.conflicts[i])) left.push_back(plan.pairs[i].oldName);
    return left;
}

}  // namespace

// A file left alone keeps its name, so in place the file that wanted that
// name back stays too, and so on down the chain: the one pass leaves alone
// the same files as the check taken again until nothing more was left.
TEST(Undo, OneCheckLeavesAloneWhatRepeatedChecksDid) {
    const FileTime made = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0});
    const FileTime later = FakeFileSystem::TimeOf({2024, 6, 1, 0, 0, 0});
    struct Case {
        const char* what;
        bool inPlace;
        Names files;    // in the undo's source (in place its only folder), as the run left them
        Names taken;    // in its target since, by the user (in place: the same folder)
        Names changed;  // of `files`, written since
        std::vector<PlannedPair> pairs;  // the undo's, its records of `files` as made
        Names leftAlone;
    };
    // Forty pairs from f2 to f1 up to f41 to f40, with f1 taken. The repeated check needs a round
    // for each link, while the single pass must carry the first conflict through the whole chain.
    std::vector<PlannedPair> longChain;
    Names longFiles;
    Names longLeft;
    for (int i = 1; i <= 40; ++i) {
        longChain.push_back({L"f" + std::to_wstring(i + 1), L"f" + std::to_wstring(i)});
        longFiles.push_back(L"f" + std::to_wstring(i + 1));
        longLeft.push_back(L"f" + std::to_wstring(i + 1));
    }
    // A file that is gone and a file that stays have opposite effects in place. Where c is gone,
    // its name is free and d can go back to it. Where c has changed, it stays and keeps its name,
    // and d has to stay too. In another folder neither matters, because the names wanted back are
    // not those the files hold now.
    const std::vector<Case> cases = {
        {"a chain whose first old name is taken", true, {L"b", L"c", L"d"}, {L"a"}, {}, {{L"b", L"a"}, {L"c", L"b"}, {L"d", L"c"}},
         {L"b", L"c", L"d"}},
        {"the same chain in the order of the run", true, {L"b", L"c", L"d"}, {L"a"}, {}, {{L"d", L"c"}, {L"c", L"b"}, {L"b", L"a"}},
         {L"b", L"c", L"d"}},
        {"a chain of forty", true, longFiles, {L"f1"}, {}, longChain, longLeft},
        {"a chain whose middle file is gone frees its name", true, {L"b", L"d"}, {L"a"}, {},
         {{L"b", L"a"}, {L"c", L"b"}, {L"d", L"c"}}, {L"b", L"c"}},
        {"a chain whose middle file changed", true, {L"b", L"c", L"d"}, {}, {L"c"}, {{L"b", L"a"}, {L"c", L"b"}, {L"d", L"c"}},
         {L"c", L"d"}},
        {"a swap with one file changed", true, {L"a", L"b"}, {}, {L"a"}, {{L"a", L"b"}, {L"b", L"a"}}, {L"a", L"b"}},
        {"a swap untouched", true, {L"a", L"b"}, {}, {}, {{L"a", L"b"}, {L"b", L"a"}}, {}},
        {"a cycle of three whose one file is gone", true, {L"a", L"c"}, {}, {}, {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"a"}},
         {L"b"}},
        {"a cycle of three with a taken name beside it", true, {L"a", L"b", L"c", L"y"}, {L"x"}, {},
         {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"a"}, {L"y", L"x"}}, {L"y"}},
        {"two chains, one blocked", true, {L"b", L"c", L"x", L"y"}, {L"a"}, {}, {{L"b", L"a"}, {L"c", L"b"}, {L"x", L"w"}, {L"y", L"x"}},
         {L"b", L"c"}},
        {"names that differ in case alone", true, {L"B", L"C"}, {L"a"}, {}, {{L"B", L"A"}, {L"C", L"b"}}, {L"B", L"C"}},
        {"into another folder nothing stays for another", false, {L"b", L"c"}, {L"a"}, {}, {{L"b", L"a"}, {L"c", L"b"}}, {L"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        // In place the undo's source is its target folder C:\P. Otherwise the files lie in C:\T,
        // and the names taken since still go into C:\P.
        const std::wstring from = c.inPlace ? L"C:\\P\\" : L"C:\\T\\";
        const std::wstring to = L"C:\\P\\";
        fs.AddFolder(L"C:\\P");
        fs.AddFolder(L"C:\\T");
        for (const std::wstring& name : c.files) fs.AddFile(from + name, {.lastWriteTime = made, .content = "of " + std::string(name.begin(), name.end())});
        for (const std::wstring& name : c.taken) fs.AddFile(to + name, {.lastWriteTime = later, .content = "the user's"});
        // Adding a file under an existing name replaces it, here with another time and another
        // length. The record built below still describes the old file, and the mismatch is what
        // marks the file as changed.
        for (const std::wstring& name : c.changed) fs.AddFile(from + name, {.lastWriteTime = later, .content = "changed"});
        Plan plan = MakePlan(from, to, false, c.pairs);
        plan.undoes = L"00000001";
        // The content is "of " and the name, so the size is 3 more than the length of the name: 4
        // for b, 6 for f10. Each pair gets its record even if its file is gone, to keep the two
        // lists in step.
        for (const PlannedPair& pair : c.pairs) plan.records.push_back({3 + pair.oldName.size(), made});
        const Names onePass = LeftAloneInOnePass(plan, fs);
        // The repeated check gathers names round by round and the single pass in the order of the
        // pairs, so only the sets can be compared. The first comparison guards against both ways
        // being wrong together.
        EXPECT_EQ(Sorted(onePass), Sorted(c.leftAlone));
        EXPECT_EQ(Sorted(onePass), Sorted(LeftAloneByPasses(plan, fs)));
    }
}

// The undo of an in-place shift of many files whose first old name was
// taken since: every file stays where it is, each named, and nothing is
// left to run.
TEST(Undo, AShiftInPlaceWhoseFirstNameIsTakenStaysWhole) {
    constexpr int kFiles = 1000;
    UndoBench bench;
    std::vector<PlannedPair> shift;
    // From the top down, so that f1000 goes to f1001 first and each file finds the name above it
    // free. Afterwards the files are f2 to f1001 and f1 is free for the user's file.
    for (int i = kFiles; i >= 1; --i) {
        bench.fs.AddFile(L"C:\\P\\f" + std::to_wstring(i), {.content = "x"});
        shift.push_back({L"f" + std::to_wstring(i), L"f" + std::to_wstring(i + 1)});
    }
    ASSERT_EQ(bench.Run(MakePlan(L"C:\\P", L"C:\\P", false, shift)).result, RunResult::completed);
    bench.fs.AddFile(L"C:\\P\\f1", {.content = "the user's"});
    const UndoPlan undo = bench.Undo();
    EXPECT_TRUE(undo.plan.pairs.empty());
    EXPECT_EQ(undo.leftAlone.size(), static_cast<std::size_t>(kFiles));
    // Only one file is really blocked by the user's f1. The others are blocked by the neighbour
    // that stays, and they too count as having their name taken and not as gone or changed.
    EXPECT_EQ(undo.leftAloneWhy.nameTaken, static_cast<std::size_t>(kFiles));
    EXPECT_EQ(undo.leftAloneWhy.gone + undo.leftAloneWhy.changed, 0u);
    // The check kept with the plan is that of the pairs that remain. Here there are none, so it
    // must be without conflict even though a thousand files were left out.
    EXPECT_TRUE(undo.check.Ok());
}

// A file the user put under a name the run gave, in place of the run's
// own, is not the run's: undo leaves it and names it, and the others go
// back. Only the size and the time tell, so a record that holds none
// moves every file back as before.
TEST(Undo, LeavesAloneAFileReplacedUnderANameTheRunGave) {
    // The two times let the cases change one mark at once. "of x" is as long as "of b" and differs
    // in time, while the longer text is given the old time and differs in size, so either mark
    // must be enough by itself.
    const FileTime made = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0});
    const FileTime later = FakeFileSystem::TimeOf({2024, 6, 1, 0, 0, 0});
    const std::vector<PlannedPair> away = {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}};
    // c -> x, a -> ~tlx1.tmp, b -> a, ~tlx1.tmp -> b.
    const std::vector<PlannedPair> swap = {{L"a", L"b"}, {L"b", L"a"}, {L"c", L"x"}};
    struct Case {
        const char* what;
        bool inPlace;
        std::vector<PlannedPair> pairs;
        // With the swap and 2, the steps c to x, a to ~tlx1.tmp and b to a are done and the third
        // has no record. The file of a then lies under its temporary name, which is where the case
        // replaces it.
        std::size_t crashAfter;
        std::wstring replaced;  // a name in the run's target, replaced after the run
        FakeFile by;
        bool oldRecord;
        // Full paths, written in sorted order, because only the undo's own list is sorted before
        // the comparison.
        Names leftAlone;
        Contents after;
    };
    const std::vector<Case> cases = {
        {"by a file of another size", false, away, kNoCrash, L"n2", {.lastWriteTime = made, .content = "new, longer"}, false,
         {L"C:\\T\\n2"}, {{L"C:\\S\\a", "of a"}, {L"C:\\S\\c", "of c"}, {L"C:\\T\\n2", "new, longer"}}},
        {"by a file of another time", false, away, kNoCrash, L"n2", {.lastWriteTime = later, .content = "of x"}, false,
         {L"C:\\T\\n2"}, {{L"C:\\S\\a", "of a"}, {L"C:\\S\\c", "of c"}, {L"C:\\T\\n2", "of x"}}},
        // The file that passed a temporary name; the one that wants its name back then stays too.
        {"in place, a file that passed a temporary name", true, swap, kNoCrash, L"b", {.lastWriteTime = later, .content = "of x"}, false,
         {L"C:\\S\\a", L"C:\\S\\b"}, {{L"C:\\S\\a", "of b"}, {L"C:\\S\\b", "of x"}, {L"C:\\S\\c", "of c"}}},
        {"in place, the file a crash left parked", true, swap, 2, L"~tlx1.tmp", {.lastWriteTime = made, .content = "new, longer"},
         false, {L"C:\\S\\~tlx1.tmp"}, {{L"C:\\S\\b", "of b"}, {L"C:\\S\\c", "of c"}, {L"C:\\S\\~tlx1.tmp", "new, longer"}}},
        {"in a record of version 2", false, away, kNoCrash, L"n2", {.lastWriteTime = later, .content = "new, longer"}, true, {},
         {{L"C:\\S\\a", "of a"}, {L"C:\\S\\b", "new, longer"}, {L"C:\\S\\c", "of c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoBench bench;
        bench.AddThreeFiles(made);
        const std::wstring target = c.inPlace ? L"C:\\S\\" : L"C:\\T\\";
        bench.Run(MakePlan(L"C:\\S", target, false, c.pairs), c.crashAfter);
        // The name must exist before it is replaced. Otherwise the next line would only add a
        // file, and the case would test something other than a replacement.
        ASSERT_TRUE(bench.fs.Exists(target + c.replaced));
        bench.fs.AddFile(target + c.replaced, c.by);
        // Drops the sizes and times after the run, so the files on the disk are the same as in the
        // case with a full record and only the undo's knowledge differs.
        if (c.oldRecord) bench.journal.text = AsVersion2(bench.journal.text);
        const UndoPlan undo = bench.Undo();
        EXPECT_EQ(Sorted(undo.leftAlone), c.leftAlone);
        MemoryJournal again;
        // Files left alone are no failure: they are out of the plan by now, and what remains must
        // run to its end.
        EXPECT_EQ(ExecutePlan(undo.plan, bench.fs, bench.quiet, again).result, RunResult::completed);
        EXPECT_EQ(ContentsOf(bench.fs), c.after);
    }
}

// The undo's own run checks again: a file replaced after the undo was
// planned refuses the whole undo before it touches a file, and one
// replaced while it runs fails the step that would take it.
TEST(Undo, AFileReplacedAfterTheCheckIsNotMovedBack) {
    const FileTime made = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0});
    // The time is that of the original and only the size differs, so the check cannot rest on the
    // time alone.
    const FakeFile replacement = {.lastWriteTime = made, .content = "new, longer"};
    // Puts the replacement in place when the step for n2 is announced. That is after the check of
    // the whole undo and before the file is moved, which is exactly the gap the check of the
    // single step has to close.
    struct ReplaceOnStep final : RunObserver {
        FakeFileSystem& fs;
        const FakeFile& by;
        bool armed;
        ReplaceOnStep(FakeFileSystem& f, const FakeFile& b, bool a) : fs(f), by(b), armed(a) {}
        void OnStep(std::size_t, std::size_t, const PlannedPair& names) override {
            if (armed && names.oldName == L"n2") fs.AddFile(L"C:\\T\\n2", by);
        }
    };
    for (const bool whileRunning : {false, true}) {
        SCOPED_TRACE(whileRunning ? "while it runs" : "before it runs");
        UndoBench bench;
        bench.AddThreeFiles(made);
        bench.Run(MakePlan(L"C:\\S", L"C:\\T", false, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}}));
        const UndoPlan undo = bench.Undo();
        ASSERT_EQ(undo.plan.pairs.size(), 3u);
        // The plan of the undo was already made from the untouched files, so only the check at the
        // start of its run can see this replacement.
        if (!whileRunning) bench.fs.AddFile(L"C:\\T\\n2", replacement);
        ReplaceOnStep observer(bench.fs, replacement, whileRunning);
        MemoryJournal again;
        const RunReport report = ExecutePlan(undo.plan, bench.fs, observer, again);
        if (whileRunning) {
            // The last moved goes back first: n3, then n2.
            EXPECT_EQ(report.result, RunResult::fileFailed);
            // The file system itself would have moved the new file without complaint. The error
            // comes from comparing the file with its record, and the run ends there: c is back,
            // while n1 has not been touched.
            EXPECT_EQ(report.error, kErrorFileChanged);
            EXPECT_EQ(report.oldPath, L"C:\\T\\n2");
            EXPECT_EQ(bench.fs.FileNames(L"C:\\S"), Names{L"c"});
        } else {
            EXPECT_EQ(report.result, RunResult::refused);
            EXPECT_EQ(report.conflict, ConflictKind::changed);
            EXPECT_EQ(report.conflicts, 1u);
            // One changed file holds back all three. The refusal comes before the first step, so
            // the user does not end up with half an undo that could have been foreseen.
            EXPECT_TRUE(bench.fs.FileNames(L"C:\\S").empty());
        }
        EXPECT_EQ(Content(bench.fs, L"C:\\T\\n2"), "new, longer");
    }
}

TEST(Undo, RemovesOnlyCopiesStillAsTheRunMadeThem) {
    const FileTime made = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0});
    struct Case {
        const char* what;
        std::size_t crashAfter = kNoCrash;
        // An empty content stands for no change, so a case cannot ask for a replacement by an
        // empty file.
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
        bench.AddThreeFiles(made);
        bench.Run(MakePlan(L"C:\\S", L"C:\\T", true, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}}), c.crashAfter);
        if (!c.change.content.empty()) bench.fs.AddFile(L"C:\\T\\n2", c.change);
        if (c.removeN2) bench.fs.RemoveFile(L"C:\\T\\n2");
        const UndoPlan undo = bench.Undo();
        EXPECT_EQ(undo.leftAlone, c.leftAlone);
        MemoryJournal again;
        const RunReport report = ExecutePlan(undo.plan, bench.fs, bench.quiet, again);
        EXPECT_EQ(report.result, RunResult::completed);
        // The copies left alone are not part of the undo's plan, so the number done is that of the
        // copies removed and not the three of the run.
        EXPECT_EQ(report.done, c.removed.size());
        // Works out what must remain: all three copies, less the one the user took away, less n3
        // where the run died before making it, less those the undo removes. For a copy written
        // since, only n2 is left; for the run that was killed, nothing is.
        Names left = {L"n1", L"n2", L"n3"};
        if (c.removeN2) std::erase(left, L"n2");
        if (c.crashAfter == 1) std::erase(left, L"n3");
        for (const std::wstring& name : c.removed) std::erase(left, name);
        EXPECT_EQ(Sorted(bench.fs.FileNames(L"C:\\T")), left);
        // Undoing a copy may only touch the target. The originals must all still be there,
        // including the one whose copy was changed.
        EXPECT_EQ(bench.fs.FileNames(L"C:\\S").size(), 3u);
        // The removals are journalled as the undo of the run.
        Journal undone;
        ASSERT_EQ(ParseJournal(again.text, undone), JournalDamage::none);
        // The mode tells a later reader that the steps deleted files and did not move them, so
        // there is nothing at the other end to bring back.
        EXPECT_TRUE(undone.removeCopies);
        EXPECT_TRUE(undone.complete);
    }
}

// The check is made again right before each copy goes: an original
// rewritten after the whole undo was checked keeps its copy.
TEST(Undo, AnOriginalRewrittenAfterTheCheckKeepsItsCopy) {
    UndoBench bench;
    bench.AddThreeFiles(FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0}));
    bench.Run(MakePlan(L"C:\\S", L"C:\\T", true, {{L"a", L"n1"}, {L"b", L"n2"}}));
    const UndoPlan undo = bench.Undo();
    ASSERT_EQ(undo.plan.pairs.size(), 2u);
    // Rewritten as the first removal is about to start.
    struct Rewrite final : RunObserver {
        FakeFileSystem* fs;
        // Both originals are rewritten at the first announcement, so it does not matter which of
        // the two copies the undo takes first.
        void OnStep(std::size_t, std::size_t, const PlannedPair&) override {
            for (const wchar_t* name : {L"C:\\S\\a", L"C:\\S\\b"})
                fs->AddFile(name, {.lastWriteTime = FakeFileSystem::TimeOf({2024, 6, 1, 0, 0, 0}), .content = "rewritten"});
        }
    } rewrite;
    rewrite.fs = &bench.fs;
    MemoryJournal again;
    const RunReport report = ExecutePlan(undo.plan, bench.fs, rewrite, again);
    EXPECT_EQ(report.result, RunResult::fileFailed);
    EXPECT_EQ(report.error, kErrorFileChanged);
    // The first removal fails and ends the run, so the second copy stays as well. While an
    // original has changed, its copy may be the last place where the old content exists.
    EXPECT_EQ(Sorted(bench.fs.FileNames(L"C:\\T")), (Names{L"n1", L"n2"}));
}

// Two files of one size and time that the user swapped since are told
// apart by their identity: neither goes back under the other's old name.
TEST(Undo, FilesSwappedSinceAreKnownByTheirIdentity) {
    UndoBench bench;
    bench.AddThreeFiles(FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0}));
    Plan plan = MakePlan(L"C:\\S", L"C:\\T", false, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}});
    // All three files share their size and time, so those cannot tell one from another. The mark
    // is set before the run because the identity has to be taken down while the run handles the
    // files.
    plan.twins.assign(3, true);  // as BuildPlan marks files of one size and time
    bench.Run(plan);
    // Swaps n1 and n2 by way of x, with plain moves that keep size, time and identity. Afterwards
    // n1 holds the file that was b, and by its size and time it would pass for a.
    for (const auto& [from, to] : {std::pair{L"n1", L"x"}, std::pair{L"n2", L"n1"}, std::pair{L"x", L"n2"}})
        ASSERT_TRUE(bench.fs.MoveNoReplace((std::wstring(L"C:\\T\\") + from).c_str(), (std::wstring(L"C:\\T\\") + to).c_str()).Ok());
    const UndoPlan undo = bench.Undo();
    EXPECT_EQ(Sorted(undo.leftAlone), (Names{L"C:\\T\\n1", L"C:\\T\\n2"}));
    MemoryJournal again;
    EXPECT_EQ(ExecutePlan(undo.plan, bench.fs, bench.quiet, again).result, RunResult::completed);
    EXPECT_EQ(Sorted(bench.fs.FileNames(L"C:\\S")), Names{L"c"});
    EXPECT_EQ(Content(bench.fs, L"C:\\T\\n1"), "of b");
}

// Where files changed since, the count of steps done is the first that
// leaves the fewest differences: two records a power cut lost, and the last
// file moved deleted since, leave counts 2 and 3 equally near.
TEST(Undo, OfEquallyNearCountsTheFirstIsTaken) {
    UndoBench bench;
    bench.AddThreeFiles(FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0}));
    bench.Run(MakePlan(L"C:\\S", L"C:\\T", false, {{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}}));
    // As a power cut leaves it: the records after the first were never on the disk.
    bench.journal.text.resize(bench.journal.text.find("done\t1\t"));
    bench.fs.RemoveFile(L"C:\\T\\n3");
    // If two steps were done, c should still be in C:\S; if three, n3 should be in C:\T. Each
    // assumption misses one file, so neither is nearer. The lower count is the careful one: it
    // does not claim a move that left no trace.
    EXPECT_EQ(bench.Completed(), 2u);
}

// A run in place stopped between two cycles has nothing parked: both files
// of the first swap are renamed and none is taken back.
TEST(SafeRun, TwoSwapsInPlaceStoppedBetweenThemTakeNothingBack) {
    FakeFileSystem fs;
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) fs.AddFile(std::wstring(L"C:\\S\\") + name, {.content = "x"});
    const Plan plan = MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"b"}, {L"b", L"a"}, {L"c", L"d"}, {L"d", L"c"}});
    // Each swap takes three steps: park one file, move the other, bring the parked one to its new
    // name. The stop below relies on the first swap ending with the third step.
    ASSERT_EQ(OrderRun(plan, fs).steps.size(), 6u);
    struct StopAfterThree final : RunObserver {
        std::size_t seen = 0;
        // The answer is yes on the fourth call alone, which comes after three steps. One call
        // earlier or later a file would be parked, and the run would have to take steps back.
        bool ShouldStop() override { return seen++ == 3; }
    } observer;
    MemoryJournal journal;
    const RunReport report = ExecutePlan(plan, fs, observer, journal);
    EXPECT_EQ(report.result, RunResult::stopped);
    EXPECT_EQ(report.done, 2u);
    EXPECT_EQ(report.takenBack, 0u);
    // The journal must show no block of steps taken back either. Such a block would make a later
    // undo believe that part of the first swap had been reversed.
    EXPECT_EQ(journal.text.find("back\t"), std::string::npos);
}

// A shift in place undone by two undos that stop and a third that ends:
// every file is back under its own name, though all have one size and time.
TEST(Undo, AShiftInPlaceUndoneInThreeGoesIsWholeAgain) {
    UndoBench bench;
    const FileTime made = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0});
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"})
        bench.fs.AddFile(std::wstring(L"C:\\S\\") + name, {.lastWriteTime = made, .content = std::string(1, static_cast<char>(name[0]))});
    bench.Run(MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"d"}, {L"d", L"e"}}));
    // The run's own journal stays the same for all three goes. What has already been undone is
    // known from the journals of the earlier undos.
    const Journal run = bench.Read();
    std::vector<Journal> undos;
    for (int go = 0; go < 3; ++go) {
        // Built anew on each go, since adding an element to the vector may move the journals and
        // leave older pointers dangling.
        std::vector<const Journal*> earlier;
        for (const Journal& undo : undos) earlier.push_back(&undo);
        const UndoPlan undo = BuildUndoPlan({L"00000001", run}, earlier, bench.fs);
        struct StopAfterOne final : RunObserver {
            bool stop = true;
            std::size_t seen = 0;
            // Yes on the second call, so each of the first two goes carries out one step. After
            // the run the files are b, c, d and e; the first go frees b by moving it to a, the
            // second moves c to b, and the third does the rest.
            bool ShouldStop() override { return stop && seen++ == 1; }
        } observer;
        observer.stop = go < 2;
        MemoryJournal journal;
        ExecutePlan(undo.plan, bench.fs, observer, journal);
        undos.emplace_back();
        ASSERT_EQ(ParseJournal(journal.text, undos.back()), JournalDamage::none);
    }
    // With equal sizes and times a wrong count of the steps undone would go unnoticed by the
    // checks and could move a file one name too far. The single letter of content would show it.
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) EXPECT_EQ(Content(bench.fs, std::wstring(L"C:\\S\\") + name), std::string(1, static_cast<char>(name[0])));
    EXPECT_FALSE(bench.fs.Exists(L"C:\\S\\e"));
}

TEST(FormatRunMessage, NamesTheFirstConflictAndAddsTheUndoHint) {
    RunTexts texts{L"", L"", L"", L"Error moving the file", L"Error copying file", L"to"};
    texts.conflicts = L"%s names conflict, the first: %s";
    // The list is indexed by the kind's number, so the text has to be set at the place of the kind
    // the report carries.
    texts.conflictNames[static_cast<int>(ConflictKind::duplicateName)] = L"the same name twice";
    texts.undoHint = L"Undo last run restores them.";
    texts.journalFailed = L"No journal.";
    RunReport refused{.result = RunResult::refused, .oldPath = L"c:\\s\\a", .newPath = L"c:\\s\\n", .conflicts = 3,
                      .conflict = ConflictKind::duplicateName};
    EXPECT_EQ(FormatRunMessage(refused, texts), L"3 names conflict, the first: \"c:\\s\\a\" to \"c:\\s\\n\": the same name twice");
    // The text for a single conflict is used only when the count is 1. While it was empty, and
    // again later with a count of 3, the general text applies.
    texts.conflictsOne = L"%s name conflicts: %s";
    refused.conflicts = 1;
    EXPECT_EQ(FormatRunMessage(refused, texts), L"1 name conflicts: \"c:\\s\\a\" to \"c:\\s\\n\": the same name twice");
    refused.conflicts = 3;
    // Two files were moved before the failure, so there is something to undo and the hint is added
    // after the reason. With done = 0 further down, and no reason given, the message ends after
    // the two paths.
    RunReport failed{.result = RunResult::fileFailed, .done = 2, .oldPath = L"c:\\s\\a", .newPath = L"c:\\s\\n"};
    EXPECT_EQ(FormatRunMessage(failed, texts, L"Locked."),
              L"Error moving the file \"c:\\s\\a\" to \"c:\\s\\n\" !\nLocked.\n\nUndo last run restores them.");
    failed.done = 0;
    EXPECT_EQ(FormatRunMessage(failed, texts), L"Error moving the file \"c:\\s\\a\" to \"c:\\s\\n\" !");
    // A journal that failed once files were moved says how many.
    EXPECT_EQ(FormatRunMessage(RunReport{.result = RunResult::journalFailed}, texts), L"No journal.");
    texts.journalStopped = L"Stopped, see %s: %s of %s renamed.";
    texts.journalFolder = L"C:\\J";
    // One pair of three is finished after two steps. The total comes from the length of pairsDone
    // and the finished number from done, which gives "1 of 3" and not the two steps.
    RunReport midway{.result = RunResult::journalFailed, .done = 1, .pairsDone = {false, true, false}, .stepsDone = 2};
    EXPECT_EQ(FormatRunMessage(midway, texts), L"Stopped, see C:\\J: 1 of 3 renamed.");
    texts.count = [](std::size_t n) { return L"#" + std::to_wstring(n); };
    EXPECT_EQ(FormatRunMessage(midway, texts), L"Stopped, see C:\\J: #1 of #3 renamed.");
    // Still two steps done, but no pair finished, as when a file is only parked. The message must
    // stay with the text about a stopped run: choosing it by the pairs would tell the user that
    // nothing had moved.
    midway.done = 0;
    EXPECT_EQ(FormatRunMessage(midway, texts), L"Stopped, see C:\\J: #0 of #3 renamed.") << "a file parked is no file renamed, yet moved";
    EXPECT_EQ(FormatRunMessage(refused, texts), L"#3 names conflict, the first: \"c:\\s\\a\" to \"c:\\s\\n\": the same name twice")
        << "every count of a message is written alike";
    // Without a text for conflicts the message falls back to the one for a failed move, so a
    // refusal still names both paths.
    texts.conflicts = {};
    EXPECT_EQ(FormatRunMessage(refused, texts), L"Error moving the file \"c:\\s\\a\" to \"c:\\s\\n\" !");
}

TEST(Journal, CountsThePairsOfItsRunAndThoseDone) {
    struct Case {
        const char* what;
        std::string text;  // after the header's folders
        JournalPairs expected;
    };
    // The target differs from the source in letter case and a trailing backslash. It must count as
    // in place, because only then are the two steps through a temporary name joined to one pair.
    const std::string inPlace = "Tallix journal\t1\nmode\tmove\nsource\tC:\\S\ntarget\tc:\\s\\\n";
    // One folder by its identity, under a spelling no text rule takes for it.
    const std::string dotted = "Tallix journal\t1\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\S\\.\n";
    const std::string away = "Tallix journal\t1\nmode\tmove\nsource\tC:\\S\ntarget\tC:\\T\n";
    const std::string copies = "Tallix journal\t1\nmode\tcopy\nsource\tC:\\S\ntarget\tC:\\S\n";
    // a <-> b through ~t, and c -> d.
    const std::string swap = "steps\t4\nstep\tc\td\nstep\ta\t~t\nstep\tb\ta\nstep\t~t\tb\nrun\n";
    const std::vector<Case> cases = {
        {"nothing done", inPlace + swap, {2 + 1, 0}},
        {"a file parked", inPlace + swap + "done\t0\ndone\t1\n", {3, 1}},
        {"a cycle closed", inPlace + swap + "done\t0\ndone\t1\ndone\t2\ndone\t3\n", {3, 3}},
        {"a cycle closed, the folder spelled with a dot", dotted + swap + "done\t0\ndone\t1\ndone\t2\ndone\t3\n", {3, 3}},
        {"a cycle taken back", inPlace + swap + "done\t0\ndone\t1\ndone\t2\nback\t2\nstep\ta\tb\nstep\t~t\ta\ndone\t3\ndone\t4\nended\n",
         {3, 1}},
        {"one name into another folder", away + "steps\t2\nstep\ta\ta\nstep\tb\tb\nrun\ndone\t0\n", {2, 1}},
        {"copies in place", copies + "steps\t2\nstep\ta\tx\nstep\tb\ty\nrun\ndone\t0\t1\t2\ndone\t1\t1\t2\ncomplete\n", {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal read;
        ASSERT_EQ(ParseJournal(c.text, read), JournalDamage::none);
        FakeFileSystem fs;
        fs.AddFolder(L"C:\\S");
        fs.AddFolder(L"C:\\T");
        // Whether the run was in place is asked of the file system, which knows both folders as
        // one whatever their spelling. Without that answer a chain of steps through one name could
        // not be told from separate moves between two folders.
        const JournalPairs counted = CountPairs(read, MovesInPlace(read, fs), read.done.size());
        EXPECT_EQ(counted.pairs, c.expected.pairs);
        EXPECT_EQ(counted.done, c.expected.done);
    }
}

namespace {

// The pairs as the observer is told of them, and a stop after a number of
// steps done.
struct PairMarks final : RunObserver {
    explicit PairMarks(std::size_t pairs, std::size_t stopAfter) : marks(pairs, false), stopAfter(stopAfter) {}
    // A pair can be told as not done after it was done, when a step takes its file back, so the
    // mark is set to the value given and not just switched on. Steps taken back are counted too.
    void OnDone(std::size_t /*step*/, std::size_t pair, bool pairDone) override {
        ++steps;
        marks[pair] = pairDone;
    }
    // Compared with "at least", so 0 stops the run before its first step, and the answer stays yes
    // for as long as it is asked.
    bool ShouldStop() override { return steps >= stopAfter; }
    std::vector<bool> marks;
    std::size_t stopAfter;
    std::size_t steps = 0;
};

bool Has(const Names& names, const std::wstring& name) { return std::find(names.begin(), names.end(), name) != names.end(); }

}  // namespace

// Stopped after any step, or failing at any step, a run in place leaves
// every file under its old or its new name and none under a temporary
// one: the file parked in a cycle is taken back, journalled. The report,
// the observer and the journal count the pairs whose file is under its
// new name, and undoing the journal brings every file back.
TEST(SafeRun, InPlaceRunsThatEndEarlyCountPairsAndLeaveNoTemporaryName) {
    struct Case {
        const char* what;
        std::vector<PlannedPair> pairs;
    };
    const std::vector<Case> cases = {
        {"a swap", {{L"a", L"b"}, {L"b", L"a"}}},
        {"a cycle of three", {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"a"}}},
        {"a shift", {{L"a", L"b"}, {L"b", L"c"}, {L"c", L"d"}}},
        {"a change of letter case", {{L"a.txt", L"A.TXT"}}},
        {"two swaps beside a chain", {{L"x", L"y"}, {L"a", L"b"}, {L"b", L"a"}, {L"c", L"d"}, {L"d", L"c"}}},
    };
    for (const Case& c : cases) {
        const Plan plan = MakePlan(L"C:\\S", L"C:\\S", false, c.pairs);
        const auto fill = [&](FakeFileSystem& fs) {
            for (const PlannedPair& pair : c.pairs) fs.AddFile(L"C:\\S\\" + pair.oldName, {.content = "of " + std::string(pair.oldName.begin(), pair.oldName.end())});
        };
        FakeFileSystem planned;
        fill(planned);
        // Ordered on a separate file system, so that the count of steps is known before the runs
        // start and every stop and failure can be tried. A swap has 3 steps, the two swaps beside
        // a chain have 7.
        const std::size_t steps = OrderRun(plan, planned).steps.size();
        for (const bool failing : {false, true}) {
            // Stopping after the last step is no stop at all, so that round must complete. For
            // failures the range is one shorter, since there is no step behind the last that could
            // fail.
            for (std::size_t at = 0; at <= steps; ++at) {
                if (failing && at == steps) continue;
                SCOPED_TRACE(testing::Message() << c.what << (failing ? ", failing at step " : ", stopped after step ") << at);
                FakeFileSystem fs;
                fill(fs);
                // Moves are counted from 1 and steps from 0. Only that one move fails, so the
                // moves that take a parked file back afterwards can succeed.
                if (failing) fs.FailNth(FakeOperation::move, static_cast<int>(at) + 1);
                PairMarks observer(c.pairs.size(), failing ? kNoCrash : at);
                MemoryJournal journal;
                const RunReport report = ExecutePlan(plan, fs, observer, journal);
                const bool completed = !failing && at == steps;
                EXPECT_EQ(report.result, completed ? RunResult::completed : failing ? RunResult::fileFailed : RunResult::stopped);

                const Names names = fs.FileNames(L"C:\\S");
                EXPECT_EQ(names.size(), c.pairs.size());
                for (const std::wstring& name : names) EXPECT_FALSE(name.starts_with(L"~tlx")) << "left under a temporary name";
                ASSERT_EQ(report.pairsDone.size(), c.pairs.size());
                for (std::size_t i = 0; i < c.pairs.size(); ++i) {
                    const PlannedPair& pair = c.pairs[i];
                    const std::string content = "of " + std::string(pair.oldName.begin(), pair.oldName.end());
                    // Needs both the name and the content. In a swap each old name is also another
                    // pair's new name, so the name alone would show both pairs as finished from
                    // the start.
                    const bool atNew = Has(names, pair.newName) && Content(fs, L"C:\\S\\" + pair.newName) == content;
                    const bool atOld = Has(names, pair.oldName) && Content(fs, L"C:\\S\\" + pair.oldName) == content;
                    EXPECT_TRUE(atNew || atOld) << "pair " << i;
                    EXPECT_EQ(report.pairsDone[i], atNew) << "pair " << i;
                }
                EXPECT_EQ(report.done, static_cast<std::size_t>(std::count(report.pairsDone.begin(), report.pairsDone.end(), true)));
                // The observer was told step by step while the report is made at the end. They
                // agree only if the steps taken back were reported to it as well.
                EXPECT_EQ(observer.marks, report.pairsDone);

                Journal read;
                ASSERT_EQ(ParseJournal(journal.text, read), JournalDamage::none);
                EXPECT_EQ(read.complete, completed);
                // A run that stopped or failed in good order closes its journal as ended. That
                // differs from a text that just breaks off, where steps beyond the last record
                // have to be looked for.
                EXPECT_EQ(read.ended, !completed);
                // Steps taken back have records of their own and count as steps done. A cycle that
                // is reversed therefore makes both numbers larger, although it lowers the number
                // of pairs.
                EXPECT_EQ(read.done.size(), report.stepsDone);
                // Steps taken back stand for the steps of the plan they did not reach.
                if (report.takenBack == 0) {
                    EXPECT_EQ(CountPairs(read, true, read.done.size()).pairs, c.pairs.size());
                }
                EXPECT_EQ(CountPairs(read, true, read.done.size()).done, report.done);

                MemoryJournal again;
                Quiet quiet;
                // The undo starts from the journal as it was read back, with the steps taken back
                // in it, and must end at the old names from each of the states tried here.
                ExecutePlan(BuildUndoPlan({L"00000001", read}, {}, fs).plan, fs, quiet, again);
                for (const PlannedPair& pair : c.pairs)
                    EXPECT_EQ(Content(fs, L"C:\\S\\" + pair.oldName), "of " + std::string(pair.oldName.begin(), pair.oldName.end()));
                EXPECT_EQ(fs.FileNames(L"C:\\S").size(), c.pairs.size());
            }
        }
    }
}

// The move that takes the parked file back may fail too: the file stays
// under its temporary name, the message names it, and the journal still
// brings it back.
TEST(SafeRun, ATakeBackThatFailsNamesTheFileLeftUnderItsTemporaryName) {
    FakeFileSystem fs;
    fs.AddFile(L"C:\\S\\a", {.content = "of a"});
    fs.AddFile(L"C:\\S\\b", {.content = "of b"});
    const Plan plan = MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"b"}, {L"b", L"a"}});
    // a -> ~tlx1.tmp, b -> a, stop; back: a -> b fails, ~tlx1.tmp -> a is not tried.
    fs.FailNth(FakeOperation::move, 3);
    PairMarks observer(2, 2);
    MemoryJournal journal;
    const RunReport report = ExecutePlan(plan, fs, observer, journal);
    EXPECT_EQ(report.result, RunResult::fileFailed);
    EXPECT_EQ(report.oldPath, L"C:\\S\\a");
    EXPECT_EQ(report.newPath, L"C:\\S\\b");
    EXPECT_EQ(report.takenBack, 0u);
    // The file of b is under its new name a and stays counted. Nothing was taken back, so the file
    // of a is the one left behind under the temporary name.
    EXPECT_EQ(report.done, 1u);
    EXPECT_EQ(Sorted(fs.FileNames(L"C:\\S")), (Names{L"a", L"~tlx1.tmp"}));

    Journal read;
    ASSERT_EQ(ParseJournal(journal.text, read), JournalDamage::none);
    EXPECT_TRUE(read.ended);
    MemoryJournal again;
    Quiet quiet;
    // The undo does what the failed take-back could not: a goes back to b, which frees the name
    // for ~tlx1.tmp to return to a.
    EXPECT_EQ(ExecutePlan(BuildUndoPlan({L"00000001", read}, {}, fs).plan, fs, quiet, again).result, RunResult::completed);
    EXPECT_EQ(Content(fs, L"C:\\S\\a"), "of a");
    EXPECT_EQ(Content(fs, L"C:\\S\\b"), "of b");
}

// A journal that cannot take a record stops the run before its next step;
// the step whose record failed is done, and recovery finds it by the names
// on the disk.
TEST(SafeRun, AJournalThatFailsMidwayStopsTheRunThere) {
    struct Case {
        const char* what;
        bool copy;
        bool inPlace;
        // The record with this index fails after its step was carried out. So the steps done are
        // one more than the records in the text, as with failRecord = 2, where three files have
        // moved and two are on record.
        std::size_t failRecord;
        std::size_t done;  // pairs
    };
    const std::vector<Case> cases = {
        {"moves, the first record", false, false, 0, 1},
        {"moves, the third record", false, false, 2, 3},
        {"copies, the second record", true, false, 1, 2},
        {"a shift in place, the second record", false, true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoBench bench;
        for (const wchar_t* name : {L"a", L"b", L"c", L"d"})
            bench.fs.AddFile(std::wstring(L"C:\\S\\") + name, {.lastWriteTime = FakeFileSystem::TimeOf({2024, 5, 1, 12, 0, 0}),
                                                               .content = "of " + std::string(1, static_cast<char>(name[0]))});
        bench.fs.AddFolder(L"C:\\T");
        const std::vector<PlannedPair> pairs = c.inPlace ? std::vector<PlannedPair>{{L"a", L"b"}, {L"b", L"c"}, {L"c", L"d"}, {L"d", L"e"}}
                                                         : std::vector<PlannedPair>{{L"a", L"n1"}, {L"b", L"n2"}, {L"c", L"n3"}, {L"d", L"n4"}};
        const RunReport report = bench.Run(MakePlan(L"C:\\S", c.inPlace ? L"C:\\S" : L"C:\\T", c.copy, pairs), c.failRecord);
        EXPECT_EQ(report.result, RunResult::journalFailed);
        EXPECT_EQ(report.stepsDone, c.failRecord + 1);
        EXPECT_EQ(report.done, c.done);
        // The number of calls shows that the run stopped at once. A further step, or an attempt to
        // take something back, would change files that the journal can no longer describe.
        EXPECT_EQ(bench.fs.Calls(c.copy ? FakeOperation::copy : FakeOperation::move), static_cast<int>(c.failRecord) + 1);
        Journal read;
        ASSERT_EQ(ParseJournal(bench.journal.text, read), JournalDamage::none);
        EXPECT_FALSE(read.ended) << "nothing more is written to a journal that failed";
        EXPECT_EQ(read.done.size(), c.failRecord);
        std::vector<StepRecord> records;
        // The one step without a record is found from the folder, where its file has its new name
        // already. The undo built next depends on this, or that file would be left behind.
        EXPECT_EQ(CompletedSteps(read, bench.fs, records), c.failRecord + 1);
        const UndoPlan undo = BuildUndoPlan({L"00000001", read}, {}, bench.fs);
        MemoryJournal again;
        EXPECT_EQ(ExecutePlan(undo.plan, bench.fs, bench.quiet, again).result, RunResult::completed);
        EXPECT_EQ(Sorted(bench.fs.FileNames(L"C:\\S")), (Names{L"a", L"b", L"c", L"d"}));
        EXPECT_TRUE(bench.fs.FileNames(L"C:\\T").empty());
    }

    // Before the first step nothing is touched.
    UndoBench bench;
    bench.fs.AddFile(L"C:\\S\\a");
    // Here the plan itself cannot be written. A run that went on regardless would have no journal
    // to undo it from, so the file must still be under its old name.
    bench.journal.failBegin = true;
    const RunReport report = ExecutePlan(MakePlan(L"C:\\S", L"C:\\S", false, {{L"a", L"b"}}), bench.fs, bench.quiet, bench.journal);
    EXPECT_EQ(report.result, RunResult::journalFailed);
    EXPECT_EQ(report.stepsDone, 0u);
    EXPECT_EQ(bench.fs.FileNames(L"C:\\S"), Names{L"a"});
}
