#include "engine/SourceView.h"

#include <algorithm>
#include <utility>

#include "engine/SeriesContinuation.h"
#include "fs/WildcardPattern.h"
#include "engine/TakenTimes.h"

namespace {

constexpr std::wstring_view kAllFileTypes = L".*";
constexpr std::size_t kTargetSlice = 2000;  // entries between two looks at a stop

SourceView MakeView(FileSystem& fs, SourceListing listing, RenameOptions naming, bool offerTypes,
                    const SourceListing* target = nullptr) {
    SourceView view;
    view.extensions = FileExtensions(listing);
    if (offerTypes) naming.fileType = OfferedFileType(view.extensions, naming.fileType);
    view.foundCount = static_cast<std::int32_t>(MatchingFiles(listing, naming.filter, naming.fileType).size());
    view.preview = MakePreview(fs, naming, listing, view.extensions, target);
    view.listing = std::move(listing);
    view.naming = std::move(naming);
    return view;
}

}  // namespace

std::wstring OfferedFileType(const std::vector<std::wstring>& extensions, std::wstring_view fileType) {
    return std::find(extensions.begin(), extensions.end(), fileType) != extensions.end() ? std::wstring(fileType)
                                                                                        : std::wstring(kAllFileTypes);
}

std::vector<std::wstring> MakePreview(FileSystem& fs, const RenameOptions& naming, const SourceListing& listing,
                                      const std::vector<std::wstring>& extensions, const SourceListing* target) {
    if (!NamesDates(naming)) return BuildPreview(naming, listing, extensions);
    const PreviewDates dates = ReadPreviewDates(fs, naming, listing, naming.continueNumbering ? target : nullptr);
    return BuildPreview(naming, listing, extensions, &dates);
}

SourceView ViewSource(FileSystem& fs, RenameOptions naming, bool offerTypes, TaskProgress& progress) {
    SourceListing listing = ListFolder(fs, naming.sourceDirectory, false, &progress);
    return MakeView(fs, std::move(listing), std::move(naming), offerTypes);
}

RunPlanning PlanRun(FileSystem& fs, RenameOptions options, bool offerTypes, TaskProgress& progress) {
    RunPlanning planning;
    std::wstring names = offerTypes ? std::wstring() : MatchPattern(options.filter, options.fileType);
    if (SearchPattern(names).find_first_not_of(L'*') == std::wstring::npos) names.clear();
    planning.wholeListing = names.empty();
    SourceListing listing = ListFolder(fs, options.sourceDirectory, options.sortOrder == kSortByDate, &progress, names);
    std::wstring holder;
    if (options.continueNumbering) {
        // The whole target: a start taken from part of it could clash.
        FolderCount target(fs, options.targetDirectory, true);
        target.WaitOpen();
        while (!progress.Stopped() && !target.Continue(kTargetSlice)) {}
        options.counterStart = ContinuedCounterStart(options, target.Names(), &holder);
        if (NamesDates(options)) planning.target = target.Names();
    }
    if (progress.Stopped()) return planning;
    planning.source = MakeView(fs, std::move(listing), std::move(options), offerTypes, &planning.target);
    planning.plan = BuildPlan(planning.source.naming, planning.source.listing, &planning.target);
    if (planning.plan.error == PlanError::counterOverflow) planning.plan.continuedAfter = std::move(holder);
    return planning;
}
