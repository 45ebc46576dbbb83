#include "engine/SourceView.h"

#include <algorithm>
#include <utility>

#include "engine/SeriesContinuation.h"

namespace {

constexpr std::wstring_view kAllFileTypes = L".*";
constexpr std::size_t kTargetSlice = 2000;  // entries between two looks at a stop

SourceView MakeView(SourceListing listing, RenameOptions naming, bool offerTypes, bool withPreview) {
    SourceView view;
    view.extensions = FileExtensions(listing);
    if (offerTypes) naming.fileType = OfferedFileType(view.extensions, naming.fileType);
    view.foundCount = static_cast<std::int32_t>(MatchingFiles(listing, naming.filter, naming.fileType).size());
    if (withPreview) view.preview = BuildPreview(naming, listing, view.extensions);
    view.listing = std::move(listing);
    view.naming = std::move(naming);
    return view;
}

}  // namespace

std::wstring OfferedFileType(const std::vector<std::wstring>& extensions, std::wstring_view fileType) {
    return std::find(extensions.begin(), extensions.end(), fileType) != extensions.end() ? std::wstring(fileType)
                                                                                        : std::wstring(kAllFileTypes);
}

SourceView ViewSource(FileSystem& fs, RenameOptions naming, bool offerTypes, bool withPreview, TaskProgress& progress) {
    SourceListing listing = ListFolder(fs, naming.sourceDirectory, false, &progress);
    return MakeView(std::move(listing), std::move(naming), offerTypes, withPreview);
}

RunPlanning PlanRun(FileSystem& fs, RenameOptions options, bool offerTypes, TaskProgress& progress) {
    RunPlanning planning;
    SourceListing listing = ListFolder(fs, options.sourceDirectory, options.sortOrder == kSortByDate, &progress);
    std::wstring holder;
    if (options.continueNumbering) {
        // The whole target: a start taken from part of it could clash.
        FolderCount target(fs, options.targetDirectory, true);
        target.WaitOpen();
        while (!progress.Stopped() && !target.Continue(kTargetSlice)) {}
        options.counterStart = ContinuedCounterStart(options, target.Names(), &holder);
    }
    if (progress.Stopped()) return planning;
    const bool newStart = options.continueNumbering;
    planning.source = MakeView(std::move(listing), std::move(options), offerTypes, newStart);
    planning.plan = BuildPlan(planning.source.naming, planning.source.listing);
    if (planning.plan.error == PlanError::counterOverflow) planning.plan.continuedAfter = std::move(holder);
    return planning;
}
