#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Plan.h"
#include "engine/RenameOptions.h"
#include "engine/SourceListing.h"
#include "engine/SourceView.h"
#include "engine/TakenTimes.h"
#include "fs/FileSystem.h"

// What the main dialog holds and shows, without the dialog: the options,
// one listing of each folder, and what follows from them. A folder is
// listed when it changes (typed, picked, copied over, or changed on disk)
// and right before a run; every other edit works on the listings held.
// The file types offered are the source folder's, taken at the start and
// whenever the source folder itself is chosen; the found count and the
// preview follow every change, and are always of the listing held and the
// values shown.
class MainModel {
public:
    // A folder's listing is waited for at most `listingWait` (without it, as
    // long as it takes); a large one goes on behind the dialog, which takes
    // it once it is in. The source is listed on a thread of its own, which
    // also makes what the dialog shows of it; the target is counted a slice
    // at a time once its listing is open.
    MainModel(RenameOptions options, FileSystem& fs, std::optional<std::chrono::milliseconds> listingWait = std::nullopt);

    const RenameOptions& Options() const { return options_; }
    const SourceListing& Source() const { return source_; }

    // Lists the source, then opens the target's count. The wait for the
    // target's listing is what the source's listing left of it, and at
    // least kLeastTargetOpenWait, in which a target of some thousand files
    // opens. A source not listed within the wait is listed alone: the
    // target's count opens once the source's listing is taken, and until
    // then counts as a listing still opening. A file type the source folder
    // does not offer becomes ".*" once its listing is in.
    void Start();
    static constexpr std::chrono::milliseconds kLeastTargetOpenWait{20};

    // A typed directory is resolved to the nearest existing one and listed
    // when that differs from the one held; a picked one is always listed.
    void EditDirectory(bool source, std::wstring_view typed);
    void PickDirectory(bool source, std::wstring_view picked);
    void CopySourceToTarget();
    void CopyTargetToSource();
    // After a run or a change on disk: the counts follow the folder's files,
    // while the file types offered and the one chosen stay, even when no
    // file of that type is left.
    void RelistSource();
    void RelistTarget();

    // Called on the listing's own thread whenever a listing of the source or
    // a plan has ended, so a window can take it at once instead of looking
    // now and then. It must not block.
    void NotifyWhenListed(std::function<void()> ended) { listed_ = std::move(ended); }
    // False while the source's listing is still being made; until it is in,
    // the counts and the preview are those of the listing before it.
    bool SourceListed() const { return !sourceTask_; }
    // Takes the source's listing once it is in, waiting at most `wait` for
    // it; true when it came now.
    bool ContinueSourceListing(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    // The files the listing under way has found so far.
    std::size_t FilesListedSoFar() const;

    // Each returns true when the option changed. A text longer than its
    // field is refused and leaves the option as it was.
    bool SetFilter(std::wstring_view text);
    bool SetBeginText(std::wstring_view text);
    bool SetEndText(std::wstring_view text);
    bool SetFileType(std::wstring_view text);
    bool SetCounterPattern(std::wstring_view text);
    bool SetCounterStart(std::int32_t value);
    bool SetCounterStep(std::int32_t value);
    void SetCopyFiles(bool copy) { options_.copyFiles = copy; }
    void SetSortOrder(std::int32_t order) { options_.sortOrder = order; }
    // Turned on, the target is listed again with its names. The typed
    // start stays in the options; the one the names take is
    // CounterStartUsed, which follows the target's listing as it is counted.
    bool SetContinueNumbering(bool on);
    bool SetCountPerName(bool on);
    std::int32_t CounterStartUsed() const { return startUsed_; }

    // ".*" first, then the source folder's extensions.
    const std::vector<std::wstring>& FileTypes() const { return fileTypes_; }
    std::size_t FileTypeIndex() const;
    std::int32_t FoundCount() const { return foundCount_; }
    // The target is counted a slice at a time: a listing of a large target
    // would otherwise hold up the window. The first slice is counted when
    // the folder's listing opens in time, so a folder of up to kTargetSlice
    // files is counted at once; the count grows with each further slice.
    std::int32_t TargetCount() const { return static_cast<std::int32_t>(targetCount_.Count()); }
    bool TargetCounted() const { return !targetAfterSource_ && targetCount_.Done(); }
    // Counts a further slice; true once the count is whole. Counts nothing
    // while the listing opens or a plan is made. A series that goes on
    // follows each slice.
    bool ContinueTargetCount();
    // True once the target's listing is open, or could not be opened.
    bool TargetOpen() { return !targetAfterSource_ && targetCount_.WaitOpen(std::chrono::milliseconds(0)); }
    static constexpr std::size_t kTargetSlice = 2000;
    // Six sample names, or none when they cannot be generated.
    const std::vector<std::wstring>& Preview() const { return preview_; }

    // True when the source directory text names an existing folder.
    bool SourceExists() const;
    // Lists the source folder again and plans from that listing, on a thread
    // of its own; a series that goes on lists the whole target again first.
    // The plan's found count (and a series' start and preview) is the one
    // shown once the plan is taken; where the plan listed the whole folder,
    // so is its listing, else the one held stays for the edits after it.
    void BeginRunPlan();
    bool Planning() const { return planTask_ != nullptr; }
    // The plan, once made within `limit` (without it, as long as it takes).
    std::optional<Plan> TakeRunPlan(std::optional<std::chrono::milliseconds> limit);
    void StopRunPlan();
    // All of it at once.
    Plan PlanForRun();
    // The listing the last plan was made from, for the capture times, and those
    // read so far, kept over the listings of the source.
    SourceListing& SourceForDates() { return planListedWhole_ ? source_ : planListing_; }
    // The whole target's names the last plan of a series with date fields
    // was made with, where each name looks for its own numbers.
    const SourceListing& TargetForDates() const { return runTarget_; }
    TakenTimeCache& TakenTimes() { return takenTimes_; }
    // The options the plans are made with: the counter starts where CounterStartUsed says.
    RenameOptions Naming() const;

private:
    void ListSource(bool offerTypes);
    bool WaitForSource(std::optional<std::chrono::milliseconds> limit);
    void TakeSourceView(SourceView view, bool offerTypes);
    void OfferFileTypes();
    void ChooseSource();
    void CountTarget(std::optional<std::chrono::milliseconds> wait);
    void CountTargetAfterSource();
    void Rename();
    void Renumber();

    RenameOptions options_;
    FileSystem& fs_;
    std::optional<std::chrono::milliseconds> listingWait_;
    SourceListing source_;
    std::function<void()> listed_;
    std::unique_ptr<BackgroundTask<SourceView>> sourceTask_;
    bool offerTypes_ = false;  // the listing under way is of a folder just chosen
    std::unique_ptr<BackgroundTask<RunPlanning>> planTask_;
    bool planOffersTypes_ = false;
    // The last plan's listing, where it held only the names the plan could
    // take; kept for a plan by date taken alone.
    bool planListedWhole_ = true;
    SourceListing planListing_;
    FolderCount targetCount_;
    bool targetAfterSource_ = false;  // the target's count opens once the source is in (Start)
    std::vector<std::wstring> extensions_;
    std::vector<std::wstring> fileTypes_;
    std::int32_t foundCount_ = 0;
    std::vector<std::wstring> preview_;
    std::int32_t startUsed_ = 0;
    // The highest counter among the target's names counted so far, and how
    // many of them were looked at.
    std::optional<std::uint64_t> seriesHighest_;
    std::size_t seriesScanned_ = 0;
    TakenTimeCache takenTimes_;
    SourceListing runTarget_;
    GivenUpTasks givenUp_;
};

// An unsigned decimal number as a dialog's integer read takes it: leading
// blanks skipped, digits up to the first other character. No digit, a sign
// or a value beyond 32 bits reads as 0; the bits of the value are kept, so
// 4294967295 becomes -1.
std::int32_t ParseDialogNumber(std::wstring_view text);
