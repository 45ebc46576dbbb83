#pragma once
// A run on a thread of its own, so the dialog that started it keeps
// answering. The worker reaches the dialog only through a poster that must
// not block; the dialog asks it to stop at any time and waits for it only
// once it has said it is finished.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/Journal.h"
#include "engine/Plan.h"
#include "engine/RunExecution.h"
#include "fs/FileSystem.h"

// How far into the current copy a progress post is, in these parts.
inline constexpr std::uint32_t kFileParts = 100;

// The comparison dialog's pace: about 30 posts a second at most, since
// more would not be seen.
inline constexpr auto kProgressInterval = std::chrono::milliseconds(33);

class ProgressPoster {
public:
    // On the worker thread: `done` pairs are finished, and the one under
    // way is `fileParts` of kFileParts copied.
    virtual void PostProgress(std::size_t done, std::uint32_t fileParts) = 0;
    // On the worker thread, as its last act: the report is ready to take.
    virtual void PostFinished() = 0;

protected:
    ~ProgressPoster() = default;
};

// The worker's observer: forwards progress at most once per interval and
// answers the stop asked for from the dialog's thread, between files and
// within a copy. It marks each pair of the plan done as the run tells, for
// the dialog to read at any time: in place the steps need not follow the
// plan's order.
class RunProgress final : public RunObserver, private CopyProgress {
public:
    RunProgress(ProgressPoster& poster, std::chrono::steady_clock::duration interval) : poster_(poster), interval_(interval) {}

    // Before the run: one mark per pair of its plan, none done.
    void Prepare(std::size_t pairs);
    void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
    // On any thread; false for a pair beyond the plan.
    bool PairDone(std::size_t pair) const { return pair < pairs_ && marks_[pair].load(std::memory_order_acquire); }
    // The pair of the latest step, on any thread.
    std::size_t CurrentPair() const { return current_.load(std::memory_order_relaxed); }

    void OnStep(std::size_t step, std::size_t pair, const PlannedPair& names) override;
    void OnDone(std::size_t step, std::size_t pair, bool pairDone) override;
    bool ShouldStop() override { return stop_.load(std::memory_order_relaxed); }
    CopyProgress* CopyProgressFor(std::size_t step) override;

private:
    bool OnCopied(std::uint64_t copiedBytes, std::uint64_t totalBytes) override;
    void PostWhenDue(std::uint32_t fileParts);

    ProgressPoster& poster_;
    const std::chrono::steady_clock::duration interval_;
    std::atomic<bool> stop_{false};
    std::unique_ptr<std::atomic<bool>[]> marks_;
    std::size_t pairs_ = 0;
    std::size_t done_ = 0;  // pairs marked, on the worker's thread
    std::atomic<std::size_t> current_{0};
    std::chrono::steady_clock::time_point lastPost_{};
    bool posted_ = false;
};

class RunWorker {
public:
    RunWorker(ProgressPoster& poster, std::chrono::steady_clock::duration interval) : poster_(poster), progress_(poster, interval) {}
    // A worker still running is asked to stop and waited for.
    ~RunWorker();
    RunWorker(const RunWorker&) = delete;
    RunWorker& operator=(const RunWorker&) = delete;

    // Runs the plan once with its journal; `plan`, `fs` and `journal` must
    // outlive the run, and only the worker may use them until Wait returns.
    void Start(const Plan& plan, FileSystem& fs, RunJournal& journal);
    void RequestStop() { progress_.RequestStop(); }
    bool Running() const { return thread_.joinable(); }
    // Whether the run has put pair `pair` of its plan under its new name,
    // as far as it has got; at the end, as its report says.
    bool PairDone(std::size_t pair) const { return progress_.PairDone(pair); }
    std::size_t CurrentPair() const { return progress_.CurrentPair(); }
    // Blocks until the worker has ended; quick once it posted PostFinished.
    RunReport Wait();

private:
    ProgressPoster& poster_;
    RunProgress progress_;
    RunReport report_;
    std::thread thread_;
};
