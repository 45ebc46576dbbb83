#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BackgroundTask.h"
#include "engine/Plan.h"
#include "engine/RenameOptions.h"
#include "engine/SourceListing.h"
#include "fs/FileSystem.h"

// What the main dialog shows of a source folder, made together with its
// listing on the listing's thread: with a million files the extensions,
// the count and the preview each take longer than a window may wait.
struct SourceView {
    SourceListing listing;
    std::vector<std::wstring> extensions;
    RenameOptions naming;  // the values the count and the preview were made for
    std::int32_t foundCount = 0;
    std::vector<std::wstring> preview;
};

// The file type a folder with these extensions offers for `fileType`: the
// type itself where it is one of them, else ".*".
std::wstring OfferedFileType(const std::vector<std::wstring>& extensions, std::wstring_view fileType);

// The preview of the listing: with date fields, the names of its first
// files with their dates read (and a series that goes on after the
// target's numbers where `target` holds them).
std::vector<std::wstring> MakePreview(FileSystem& fs, const RenameOptions& naming, const SourceListing& listing,
                                      const std::vector<std::wstring>& extensions, const SourceListing* target = nullptr);

// Lists the source folder of `naming` and makes its view. `offerTypes`: the
// folder was chosen, and the file type is the one it offers.
SourceView ViewSource(FileSystem& fs, RenameOptions naming, bool offerTypes, TaskProgress& progress);

// The listing and the plan a Start runs, made from the folders as they are
// now: the source listed again (with date keys for a plan by date), and a
// series that goes on after the whole target's numbers (`options` hold the
// start the user typed).
// The source is listed whole only where the folder was just chosen and
// offers its types from this listing, or where every name may match;
// otherwise the system is asked for the names the plan can take, and the
// view's listing and extensions are of those alone. A stopped planning
// holds no plan.
// A series that goes on keeps the whole target's names, where date fields
// find each name's numbers once the dates are read.
struct RunPlanning {
    SourceView source;
    bool wholeListing = true;
    Plan plan;
    SourceListing target;
};
RunPlanning PlanRun(FileSystem& fs, RenameOptions options, bool offerTypes, TaskProgress& progress);
