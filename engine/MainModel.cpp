#include "engine/MainModel.h"

#include <algorithm>

#include "base/Text.h"
#include "engine/SeriesContinuation.h"
#include "fs/DirectoryPath.h"

namespace {

constexpr std::wstring_view kAllFileTypes = L".*";

bool SetText(std::wstring& option, std::wstring_view text, std::size_t capacity) {
    if (text.size() >= capacity || option == text) return false;
    option = text;
    return true;
}

}  // namespace

MainModel::MainModel(RenameOptions options, FileSystem& fs, std::optional<std::chrono::milliseconds> targetOpenWait)
    : options_(std::move(options)), fs_(fs), targetOpenWait_(targetOpenWait) {}

// The source first: listings of two large folders at once slow each other.
void MainModel::Start() {
    const auto begun = std::chrono::steady_clock::now();
    TakeSourceListing(false);
    OfferFileTypes();
    // The source's listing has used its share of the wait: a large source
    // does not keep the window back for the target's count as well.
    std::optional<std::chrono::milliseconds> wait = targetOpenWait_;
    if (wait) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
        wait = std::max(*wait - spent, std::min(*wait, kLeastTargetOpenWait));
    }
    CountTarget(wait);
    Rename();  // counts the source's files too
}

void MainModel::TakeSourceListing(bool withDateKeys) {
    source_ = ListFolder(fs_, options_.sourceDirectory, withDateKeys);
    extensions_ = FileExtensions(source_);
}

// Only a folder the user chose reconciles the file type: after a run that
// moved the last file of it, ".*" would plan the files the user never chose.
void MainModel::OfferFileTypes() {
    fileTypes_.assign(1, std::wstring(kAllFileTypes));
    fileTypes_.insert(fileTypes_.end(), extensions_.begin(), extensions_.end());
    if (FileTypeIndex() == 0) options_.fileType = kAllFileTypes;
}

void MainModel::ChooseSource() {
    TakeSourceListing(false);
    OfferFileTypes();
    Recount();
}

void MainModel::RelistSource(bool withDateKeys) {
    TakeSourceListing(withDateKeys);
    Recount();
}

// The target is only counted: its names and times are never shown.
void MainModel::RelistTarget() { CountTarget(targetOpenWait_); }

void MainModel::CountTarget(std::optional<std::chrono::milliseconds> wait) {
    targetCount_ = FolderCount(fs_, options_.targetDirectory, options_.continueNumbering);
    if (wait)
        targetCount_.WaitOpen(*wait);
    else
        targetCount_.WaitOpen();
    ContinueTargetCount();
}

void MainModel::Recount() {
    foundCount_ = static_cast<std::int32_t>(MatchingFiles(source_, options_.filter, options_.fileType).size());
}

bool MainModel::ContinueTargetCount() {
    const bool done = targetCount_.Continue(kTargetSlice);
    if (options_.continueNumbering && ContinuedCounterStart(options_, targetCount_.Names()) != startUsed_) Rename();
    return done;
}

void MainModel::Rename() {
    Recount();
    startUsed_ = options_.continueNumbering ? ContinuedCounterStart(options_, targetCount_.Names()) : options_.counterStart;
    preview_ = BuildPreview(Naming(), source_, extensions_);
}

RenameOptions MainModel::Naming() const {
    RenameOptions naming = options_;
    naming.counterStart = startUsed_;
    return naming;
}

bool MainModel::SetContinueNumbering(bool on) {
    if (options_.continueNumbering == on) return false;
    options_.continueNumbering = on;
    if (on) CountTarget(targetOpenWait_);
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

bool MainModel::SetFilter(std::wstring_view text) {
    if (!SetText(options_.filter, text, kNameTextCapacity)) return false;
    Recount();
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
    for (std::size_t i = 1; i < fileTypes_.size(); ++i)
        if (fileTypes_[i] == options_.fileType) return i;
    return 0;
}

bool MainModel::SourceExists() const { return DirectoryPath::IsDirectory(fs_, options_.sourceDirectory); }

Plan MainModel::PlanForRun() {
    RelistSource(options_.sortOrder == kSortByDate);
    if (options_.continueNumbering) {
        CountTarget(std::nullopt);  // waits for the listing to open
        targetCount_.Continue(static_cast<std::size_t>(-1));
        Rename();
    }
    return BuildPlan(Naming(), source_);
}

std::int32_t ParseDialogNumber(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i, ++digits) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - L'0');
        if (value > 0xFFFFFFFFull) return 0;
    }
    if (digits == 0) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}
