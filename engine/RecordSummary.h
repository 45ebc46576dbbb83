#pragma once
// A record summed up from its first and last bytes alone: what the history
// needs of each record to know its state, without reading its steps.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Journal.h"
#include "fs/FileTime.h"

// How many bytes of a record's start a summary needs: up to and including
// its "steps" line; npos when `head` does not hold all of it yet.
std::size_t RecordHeaderEnd(std::string_view head);

// How far a record got, by its last lines.
enum class RecordEnd { open, ended, complete };

// A record as the list shows it, read without its steps.
struct RecordSummary {
    std::wstring id;
    bool damaged = false;
    std::wstring undoes;
    std::wstring finishes;    // a run that finished the rest of a run cut short: that run's id
    bool copyFiles = false;
    bool removeCopies = false;
    std::wstring sourceDirectory;
    std::wstring targetDirectory;
    std::size_t planned = 0;  // steps
    std::size_t done = 0;
    // The files its plan renames and those it did. Where steps went through
    // temporary names or took files back, only the whole record tells
    // (`filesCounted` false until CountFilesOf has read it).
    std::size_t files = 0;
    std::size_t filesDone = 0;
    bool filesCounted = true;
    RecordEnd end = RecordEnd::open;
    FileTime lastWrite;       // when the record was last written
    std::uint64_t bytes = 0;  // the record's size
    // The last bytes end inside a "back" block that began before them: only
    // the whole record tells (SummarizeJournal).
    bool needsWhole = false;
};

// `head` holds the record's start through its "steps" line, `tail` its last
// bytes; `tailAt` is where the tail starts in the record (0: the tail is the
// whole record). The head is read as strictly as a whole journal is.
RecordSummary SummarizeRecord(std::string_view head, std::string_view tail, std::size_t tailAt);
// The summary of a whole record read, its files counted.
RecordSummary SummarizeJournal(const Journal& whole, JournalDamage damage, bool inPlace);
// The files of the summary counted from its whole record.
void CountFilesOf(RecordSummary& summary, const Journal& whole, bool inPlace);


// Reads `count` bytes of a record from `at` into `out`; false when it cannot.
using RecordRead = std::function<bool(std::uint64_t at, std::size_t count, std::string& out)>;
// The summary of a record of `size` bytes from its ends alone: its first
// `block` bytes (more where its folders need them) and its last `block`,
// twice as many each time while a "back" block begins before them. It
// `needsWhole` only where that tail became the whole record.
RecordSummary SummarizeEnds(std::uint64_t size, const RecordRead& read, std::size_t block);
