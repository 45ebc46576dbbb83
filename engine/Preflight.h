#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Plan.h"
#include "fs/FileSystem.h"

// Why one pair of a plan cannot run. The order is the order of the checks:
// a pair shows the first that applies.
enum class ConflictKind {
    none,
    unknownDateField,  // the begin or end text holds a field that names no date (the plan's)
    invalidName,    // not a plain name the platform keeps as given
    reservedName,   // a device name such as CON or LPT1, with or without extension
    pathTooLong,    // the old or the new path does not fit
    duplicateName,  // two new names (or two old names) that the file system takes as one
    targetExists,   // the new name is taken in the target and not moved away by the run
    sourceMissing,  // the file to rename is gone
    sourceFolder,   // a folder has taken the name of the file to rename
    changed,        // an undo's file, or a copy's original, is no longer as the run left it
};
// Every kind, none included: the size of a table by kind.
inline constexpr std::size_t kConflictKinds = static_cast<std::size_t>(ConflictKind::changed) + 1;

struct PreflightReport {
    std::vector<ConflictKind> conflicts;  // one per pair of the plan
    std::size_t count = 0;                // pairs with a conflict
    std::size_t first = 0;                // the first such pair, when count > 0
    ConflictKind firstKind = ConflictKind::none;
    bool stopped = false;                 // a stop ended the check early; nothing is marked
    bool Ok() const { return !stopped && count == 0; }
};

// Where the preflight learns which old names the source folder holds.
enum class SourceCheck {
    list,       // a listing of its own
    asPlanned,  // the plan was made from a listing just taken: its old names are there
};

// Checks every pair of the plan against the folders as they are now,
// without touching a file. The directory texts themselves are the run's
// concern (ExecutePlan checks them first, and lists the source itself).
// A stop (from another thread) ends the listings early, and the report then
// says only that it stopped.
PreflightReport Preflight(const Plan& plan, FileSystem& fs, SourceCheck sourceCheck = SourceCheck::list,
                          const std::atomic<bool>* stop = nullptr);

// Whether an undo leaves the file of a pair with this conflict where it is
// (gone, changed, another in its place, or its old name taken since) rather
// than refuse to run.
bool LeftAloneByUndo(ConflictKind kind);

// The check of an undo, as Preflight, where a file left alone keeps its
// name taken: in place the pair that would take that name back is marked
// as taken too, and so on along the chain.
PreflightReport PreflightUndo(const Plan& plan, FileSystem& fs, const std::atomic<bool>* stop = nullptr);

// CON, PRN, AUX, NUL, COM0-9, LPT0-9 (and the superscript 1-3 forms), as
// the whole name or before its first dot, case-blind, trailing spaces of
// that part ignored as the platform ignores them.
bool IsReservedDeviceName(std::wstring_view name);
