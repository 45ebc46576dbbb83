#pragma once
// The journal of a run: what it is going to do, written before the first
// file is touched, and each step as it completes, so that a run cut short
// by a crash can still be undone.
//
// Format, version 4. UTF-8 text, one record per line, each line ended by
// LF, fields separated by TAB (a character no Windows path can hold):
//
//   Tallix journal<TAB>3
//   undo<TAB>00000007        only in the record of an undo: the run it undoes
//   finish<TAB>00000005      only in a run that finishes a run cut short
//   mode<TAB>move            or copy, or remove (an undo of copies)
//   source<TAB>C:\Photos     the source folder as the plan gave it
//   target<TAB>C:\Photos     the target folder
//   folders<TAB>one          one folder (as the platform identified both at
//                            run time) or two
//   files<TAB>2              the files its plan renames
//   steps<TAB>3              how many step lines follow
//   step<TAB>a.jpg<TAB>~tlx1.tmp     old name in source, new name in target
//   step<TAB>b.jpg<TAB>a.jpg
//   step<TAB>~tlx1.tmp<TAB>b.jpg
//   run                      the plan is whole; the steps start after this
//   done<TAB>0<TAB>1234<TAB>133579...<TAB>3054...<TAB>2814...
//                            step 0 completed: its file's size, last write
//                            time (100 ns units since 1601), volume serial
//                            and file index (0 0: not known) under the
//                            step's new name; a removal's line ends after
//                            the index
//   complete                 every step completed (or "ended": stopped or
//                            failed, and said so)
//
// A removal's step names the copy in the source folder and, after it, the
// original it was made from in the target folder. Version 1 had no undo
// line, no removals and no "back" blocks, before version 3 a move's
// "done" lines held the index alone and there was no files line, and before
// version 4 no folders line; their records are still read.
//
// A run in place that stops or fails with a file parked under a temporary
// name takes the steps since the parking back before it ends:
//
//   back<TAB>2               the steps after the records are these 2
//   step<TAB>a.jpg<TAB>b.jpg         (each an earlier step the other way)
//   step<TAB>~tlx1.tmp<TAB>a.jpg
//   done<TAB>2<TAB>...       and are recorded as ever
//   done<TAB>3<TAB>...
//   ended
//
// Steps run in the order written and are recorded in that order. Reading
// is strict: anything else (another first line, another version, a field
// that is no number, a path that does not fit or leaves its folders, a
// folder that is no full path, bytes that are not UTF-8
// text, lines out of order, no "run" line) makes the journal damaged, and a
// damaged journal is never acted on. The one allowance is a last line
// without its LF after "run", or a "back" block that ends with the text: a
// record cut off by the crash, read as not written (the steps of a block
// start only once it is on the disk).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf8.h"
#include "engine/RunOrder.h"
#include "fs/FileTime.h"

inline constexpr int kJournalVersion = 4;

struct Journal {
    int version = kJournalVersion;  // as read; a journal written is always of this version
    std::wstring undoes;            // the record of an undo: the id of the run it undoes
    std::wstring finishes;          // a run of the rest of a run cut short: that run's id
    bool copyFiles = false;
    bool removeCopies = false;      // an undo of copies: each step removes `from`
    std::wstring sourceDirectory;
    std::wstring targetDirectory;
    // One folder or two, as the run found them; a record before version 4
    // does not say, and then the folders are identified when it is read.
    enum class Folders { unknown, one, two } folders = Folders::unknown;
    std::size_t files = 0;          // the files its plan renames (from version 3; 0 where not recorded)
    std::vector<RunStep> steps;     // as they ran, a "back" block's included; `pair` holds the step's own index
    std::vector<StepRecord> done;   // the steps [0, done.size()) completed; with RecordsFiles their files
    std::size_t turnedBackAt = kNoStep;  // the first step of a "back" block
    bool complete = false;
    bool ended = false;             // the run stopped or failed before its last step, and said so

    static constexpr std::size_t kNoStep = static_cast<std::size_t>(-1);
};

enum class JournalDamage {
    none,
    notAJournal,  // the first line is not ours
    badVersion,
    notText,      // not UTF-8, or control characters other than TAB and LF
    truncated,    // ends before its plan is whole
    malformed,    // a line that is not one this version writes, or out of order
    pathTooLong,  // a folder or name that does not make a path the platform takes
    missing,      // no record of that id is there (any more)
};

// Whether its "done" lines give each file's size and last write time: a
// copy's always, a move's from version 3 on, a removal's never.
bool RecordsFiles(const Journal& journal);

// The text of the journal up to and including its "run" line; false when a
// name cannot be written as UTF-8 (half of a surrogate pair).
bool FormatJournalStart(const Journal& journal, std::string& out);
std::string FormatJournalRecord(std::size_t step, bool withFile, const StepRecord& record);
// The "back" block; false as above.
bool FormatJournalTurnBack(const std::vector<RunStep>& steps, std::string& out);
inline constexpr std::string_view kJournalCompleteLine = "complete\n";
inline constexpr std::string_view kJournalEndedLine = "ended\n";

JournalDamage ParseJournal(std::string_view text, Journal& out);


// Whether the run's two folders are one: as its record says, or for an
// older record as the platform identifies them now.
bool OneFolder(const Journal& journal, FileSystem& fs);
// Whether the run moved files within one folder, where a file passes on
bool MovesInPlace(const Journal& journal, FileSystem& fs);

// By step: the records before it must be on the disk before it starts. In
// place, a step that takes a file off a name an earlier step gave it.
std::vector<bool> StepsToFlushBefore(const Journal& planned);

// The files of a run followed through its steps: in place a file passes on
// from step to step (through a temporary name, or back to its old name in
// a "back" block); otherwise each step moves or copies a file of its own.
struct FollowedFile {
    std::size_t first = 0;                // its first step: its old name
    std::size_t last = 0;                 // its last step: its name once all ran
    std::size_t at = Journal::kNoStep;    // the last of the steps done that moved it
    bool parked = false;                  // that step left it under a temporary name
    // Under a new name after the steps done: neither under its old one nor parked.
    bool Done(const Journal& journal) const;
};
std::vector<FollowedFile> FollowFiles(const Journal& journal, bool inPlace, std::size_t stepsDone);

// The files of a run and those of them under their new names after the
// steps done.
struct JournalPairs {
    std::size_t pairs = 0;
    std::size_t done = 0;
};
JournalPairs CountPairs(const Journal& journal, bool inPlace, std::size_t stepsDone);

// Where a run writes its journal. Each call returns false when the record
// could not be made durable; the run then stops before its next step.
class RunJournal {
public:
    virtual bool Begin(const Journal& planned) = 0;
    virtual bool Record(std::size_t step, const StepRecord& record) = 0;
    virtual bool Complete() = 0;
    // The steps after those recorded are these, which take files back; on
    // the disk before the first of them starts.
    virtual bool TurnBack(const std::vector<RunStep>& steps) = 0;
    // The run stopped or failed before its last step: it was not cut short
    // by a crash, so nothing is to be recovered at the next start.
    virtual bool End() { return true; }

protected:
    ~RunJournal() = default;
};

// The journal as text in memory, with failures on demand.
class MemoryJournal final : public RunJournal {
public:
    bool Begin(const Journal& planned) override;
    bool Record(std::size_t step, const StepRecord& record) override;
    bool Complete() override;
    bool TurnBack(const std::vector<RunStep>& steps) override;
    bool End() override;

    std::string text;
    bool failBegin = false;
    std::size_t failRecord = static_cast<std::size_t>(-1);  // the record of this step fails
    bool withFiles = true;
};
