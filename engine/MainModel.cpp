#include "engine/MainModel.h"

#include <algorithm>
#include <utility>

#include "base/Text.h"
#include "engine/SeriesContinuation.h"
#include "fs/DirectoryPath.h"

namespace {

constexpr std::wstring_view kAllFileTypes = L".*";

bool SetText(std::wstring& option, std::wstring_view text, std::size_t capacity) {
    // The capacity leaves one place unused: with a capacity of 8, the longest text taken has 7
    // characters. False covers both a refused text and an unchanged one, so callers skip the
    // recount either way.
    if (text.size() >= capacity || option == text) return false;
    option = text;
    return true;
}

}  // namespace

// Until the source's listing is in, the file type the user chose is
// offered as it stands.
MainModel::MainModel(RenameOptions options, FileSystem& fs, std::optional<std::chrono::milliseconds> listingWait)
    : options_(std::move(options)), fs_(fs), listingWait_(listingWait), startUsed_(options_.counterStart) {
    fileTypes_.assign(1, std::wstring(kAllFileTypes));
    if (options_.fileType != kAllFileTypes) fileTypes_.push_back(options_.fileType);
}

// The source first: listings of two large folders at once slow each other
// (under Wine a source of 100,000 files was in after 1.4 s beside the
// listing of a target as large, against 0.8 s alone).
void MainModel::Start() {
    const auto begun = std::chrono::steady_clock::now();
    ListSource(true);
    if (!SourceListed()) {
        targetAfterSource_ = true;
        return;
    }
    // The source's listing has used its share of the wait: a large source
    // does not keep the window back for the target's count as well.
    std::optional<std::chrono::milliseconds> wait = listingWait_;
    if (wait) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
        wait = std::max(*wait - spent, std::min(*wait, kLeastTargetOpenWait));
    }
    CountTarget(wait);
}

// A listing under way is given up for the new one, which does what either
// was to do.
void MainModel::ListSource(bool offerTypes) {
    offerTypes_ = offerTypes || (sourceTask_ && offerTypes_);
    givenUp_.Add(std::move(sourceTask_));
    givenUp_.Reap();
    sourceTask_ = std::make_unique<BackgroundTask<SourceView>>(
        [&fs = fs_, naming = Naming(), offer = offerTypes_](TaskProgress& progress) { return ViewSource(fs, naming, offer, progress); },
        listed_);
    WaitForSource(listingWait_);
}

bool MainModel::WaitForSource(std::optional<std::chrono::milliseconds> limit) {
    if (!sourceTask_ || !sourceTask_->Wait(limit)) return false;
    SourceView view = sourceTask_->Take();
    sourceTask_.reset();
    TakeSourceView(std::move(view), std::exchange(offerTypes_, false));
    CountTargetAfterSource();
    return true;
}

// The count and the preview made with the listing stand unless a value
// they were made for has changed meanwhile; then both are made again from
// it. Both are always of the listing taken: a preview kept from the folder
// before would show its extensions, and not say that the counter is too
// small for the new one.
void MainModel::TakeSourceView(SourceView view, bool offerTypes) {
    source_ = std::move(view.listing);
    extensions_ = std::move(view.extensions);
    if (offerTypes) OfferFileTypes();
    const RenameOptions naming = Naming();
    // Names of a series with date fields look for their numbers among the
    // target's names, which the listing's thread does not hold.
    if (view.naming != naming || (NamesDates(naming) && naming.continueNumbering)) {
        Renumber();
    } else {
        foundCount_ = view.foundCount;
        preview_ = std::move(view.preview);
    }
}

// A listing of the source is in: the target's count a large source put
// off (Start) opens now.
void MainModel::CountTargetAfterSource() {
    if (targetAfterSource_) CountTarget(std::chrono::milliseconds(0));
}

bool MainModel::ContinueSourceListing(std::chrono::milliseconds wait) {
    givenUp_.Reap();
    return WaitForSource(wait);
}

std::size_t MainModel::FilesListedSoFar() const {
    if (planTask_) return planTask_->Files();
    return sourceTask_ ? sourceTask_->Files() : source_.files.size();
}

// Only a folder the user chose reconciles the file type: after a run that
// moved the last file of it, ".*" would plan the files the user never chose.
void MainModel::OfferFileTypes() {
    fileTypes_.assign(1, std::wstring(kAllFileTypes));
    fileTypes_.insert(fileTypes_.end(), extensions_.begin(), extensions_.end());
    options_.fileType = OfferedFileType(extensions_, options_.fileType);
}

void MainModel::ChooseSource() { ListSource(true); }

void MainModel::RelistSource() { ListSource(false); }

// The target is only counted: its names and times are never shown.
void MainModel::RelistTarget() { CountTarget(listingWait_); }

// A count whose listing still opens is given up like a source listing: a
// slow folder's open would otherwise hold up the window until it ends.
void MainModel::CountTarget(std::optional<std::chrono::milliseconds> wait) {
    targetAfterSource_ = false;
    givenUp_.Add(targetCount_.GiveUpOpening());
    givenUp_.Reap();
    targetCount_ = FolderCount(fs_, options_.targetDirectory, options_.continueNumbering);
    seriesHighest_.reset();
    seriesScanned_ = 0;
    if (wait)
        targetCount_.WaitOpen(*wait);
    else
        targetCount_.WaitOpen();
    ContinueTargetCount();
}

// Only the names of the new slice are looked at: the highest counter of
// the ones before stands.
bool MainModel::ContinueTargetCount() {
    // While a plan is made its listing has the folder reading to itself:
    // under Wine a slice read meanwhile waits until a listing of a large
    // source is in (0.37 s at 1,000,000 files), and with it the window.
    if (targetAfterSource_ || planTask_) return false;
    const bool done = targetCount_.Continue(kTargetSlice);
    if (options_.continueNumbering) {
        const SourceListing& names = targetCount_.Names();
        const std::optional<std::uint64_t> highest = HighestCounter(options_, names, seriesScanned_);
        seriesScanned_ = names.files.size();
        if (highest && (!seriesHighest_ || *highest > *seriesHighest_)) seriesHighest_ = highest;
        // Names with date fields each look at the names counted so far.
        if (StartAfter(options_, seriesHighest_) != startUsed_ || NamesDates(options_)) Renumber();
    }
    return done;
}

// A naming value changed: the target's names are looked at anew.
void MainModel::Rename() {
    if (options_.continueNumbering) {
        seriesHighest_ = HighestCounter(options_, targetCount_.Names());
        seriesScanned_ = targetCount_.Names().files.size();
    }
    Renumber();
}

void MainModel::Renumber() {
    foundCount_ = static_cast<std::int32_t>(MatchingFiles(source_, options_.filter, options_.fileType).size());
    startUsed_ = options_.continueNumbering ? StartAfter(options_, seriesHighest_) : options_.counterStart;
    preview_ = MakePreview(fs_, Naming(), source_, extensions_, &targetCount_.Names());
}

RenameOptions MainModel::Naming() const {
    RenameOptions naming = options_;
    naming.counterStart = startUsed_;
    return naming;
}

bool MainModel::SetCountPerName(bool on) {
    if (options_.countPerName == on) return false;
    options_.countPerName = on;
    Rename();
    return true;
}

bool MainModel::SetContinueNumbering(bool on) {
    if (options_.continueNumbering == on) return false;
    options_.continueNumbering = on;
    if (on) CountTarget(listingWait_);
    Rename();
    return true;
}

void MainModel::EditDirectory(bool source, std::wstring_view typed) {
    std::wstring& stored = source ? options_.sourceDirectory : options_.targetDirectory;
    // A text longer than the field names no folder the user could see whole.
    if (typed.size() >= kDirectoryCapacity) return;
    DirectoryPath path(typed);
    const std::wstring_view resolved = path.ResolveExisting(fs_);
    if (stored == resolved) return;
    stored = resolved;
    source ? ChooseSource() : RelistTarget();
}

void MainModel::PickDirectory(bool source, std::wstring_view picked) {
    DirectoryPath path(picked);
    (source ? options_.sourceDirectory : options_.targetDirectory) = path.ResolveExisting(fs_);
    source ? ChooseSource() : RelistTarget();
}

void MainModel::CopySourceToTarget() {
    options_.targetDirectory = options_.sourceDirectory;
    RelistTarget();
}

void MainModel::CopyTargetToSource() {
    options_.sourceDirectory = options_.targetDirectory;
    ChooseSource();
}

// The filter decides which files the preview's check names.
bool MainModel::SetFilter(std::wstring_view text) {
    if (!SetText(options_.filter, text, kNameTextCapacity)) return false;
    Renumber();
    return true;
}

bool MainModel::SetBeginText(std::wstring_view text) {
    if (!SetText(options_.beginText, text, kNameTextCapacity)) return false;
    Rename();
    return true;
}

bool MainModel::SetEndText(std::wstring_view text) {
    if (!SetText(options_.endText, text, kNameTextCapacity)) return false;
    Rename();
    return true;
}

bool MainModel::SetFileType(std::wstring_view text) {
    if (!SetText(options_.fileType, text, kFileTypeTextCapacity)) return false;
    Rename();
    return true;
}

bool MainModel::SetCounterPattern(std::wstring_view text) {
    if (!SetText(options_.counterPattern, text, kCounterPatternCapacity)) return false;
    Rename();
    return true;
}

bool MainModel::SetCounterStart(std::int32_t value) {
    if (options_.counterStart == value) return false;
    options_.counterStart = value;
    Rename();
    return true;
}

bool MainModel::SetCounterStep(std::int32_t value) {
    if (options_.counterStep == value) return false;
    options_.counterStep = value;
    Rename();
    return true;
}

std::size_t MainModel::FileTypeIndex() const {
    // Starts at 1 because entry 0, ".*", is also the answer when nothing matches.
    for (std::size_t i = 1; i < fileTypes_.size(); ++i)
        if (fileTypes_[i] == options_.fileType) return i;
    return 0;
}

bool MainModel::SourceExists() const { return DirectoryPath::IsDirectory(fs_, options_.sourceDirectory); }

// A listing under way is given up: the plan's own listing is newer, and
// offers the file types in its place when that one was to.
void MainModel::BeginRunPlan() {
    planOffersTypes_ = sourceTask_ && offerTypes_;
    givenUp_.Add(std::move(sourceTask_));
    offerTypes_ = false;
    givenUp_.Add(std::move(planTask_));
    planTask_ = std::make_unique<BackgroundTask<RunPlanning>>(
        [&fs = fs_, options = options_, offer = planOffersTypes_](TaskProgress& progress) { return PlanRun(fs, options, offer, progress); },
        listed_);
}

std::optional<Plan> MainModel::TakeRunPlan(std::optional<std::chrono::milliseconds> limit) {
    if (!planTask_ || !planTask_->Wait(limit)) return std::nullopt;
    RunPlanning planning = planTask_->Take();
    planTask_.reset();
    runTarget_ = std::move(planning.target);
    // The start the plan's names take is the one shown.
    if (options_.continueNumbering) startUsed_ = planning.source.naming.counterStart;
    planListedWhole_ = planning.wholeListing;
    planListing_ = SourceListing();
    if (planning.wholeListing) {
        TakeSourceView(std::move(planning.source), planOffersTypes_);
    } else {
        // The values stay while a plan is made, so the view was made for those shown.
        foundCount_ = planning.source.foundCount;
        preview_ = std::move(planning.source.preview);
        // The dates a plan by date taken or with date fields reads are of the files listed.
        if (options_.sortOrder == kSortByDateTaken || NamesDates(Naming())) planListing_ = std::move(planning.source.listing);
    }
    CountTargetAfterSource();
    return std::move(planning.plan);
}

void MainModel::StopRunPlan() { givenUp_.Add(std::move(planTask_)); }

Plan MainModel::PlanForRun() {
    BeginRunPlan();
    return *TakeRunPlan(std::nullopt);
}

std::int32_t ParseDialogNumber(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i, ++digits) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - L'0');
        // Checked after each digit, so value is at most 4294967295 before the next multiplication
        // and cannot overflow 64 bits. "4294967296" gives 0 at its tenth digit.
        if (value > 0xFFFFFFFFull) return 0;
    }
    if (digits == 0) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}
