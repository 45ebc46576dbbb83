#pragma once
// A run on a thread of its own, so the dialog that started it keeps
// answering. The worker reaches the dialog only through a poster that must
// not block; the dialog asks it to stop at any time and waits for it only
// once it has said it is finished.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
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
    // On the worker thread: `done` pairs are finished, and the next one is
    // `fileParts` of kFileParts copied.
    virtual void PostProgress(std::size_t done, std::uint32_t fileParts) = 0;
    // On the worker thread, as its last act: the report is ready to take.
    virtual void PostFinished() = 0;

protected:
    ~ProgressPoster() = default;
};

// The worker's observer: forwards progress at most once per interval and
// answers the stop asked for from the dialog's thread, between files and
// within a copy.
class RunProgress final : public RunObserver, private CopyProgress {
public:
    RunProgress(ProgressPoster& poster, std::chrono::steady_clock::duration interval) : poster_(poster), interval_(interval) {}

    void RequestStop() { stop_.store(true, std::memory_order_relaxed); }

    void OnStep(std::size_t index, const PlannedPair& pair) override;
    void OnDone(std::size_t index) override;
    bool ShouldStop() override { return stop_.load(std::memory_order_relaxed); }
    CopyProgress* CopyProgressFor(std::size_t index) override;

private:
    bool OnCopied(std::uint64_t copiedBytes, std::uint64_t totalBytes) override;
    void PostWhenDue(std::size_t done, std::uint32_t fileParts);

    ProgressPoster& poster_;
    const std::chrono::steady_clock::duration interval_;
    std::atomic<bool> stop_{false};
    std::chrono::steady_clock::time_point lastPost_{};
    bool posted_ = false;
    std::size_t current_ = 0;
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
    // Blocks until the worker has ended; quick once it posted PostFinished.
    RunReport Wait();

private:
    ProgressPoster& poster_;
    RunProgress progress_;
    RunReport report_;
    std::thread thread_;
};
