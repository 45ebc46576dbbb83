#include "engine/RunWorker.h"

void RunProgress::Prepare(std::size_t pairs) {
    marks_ = std::make_unique<std::atomic<bool>[]>(pairs);
    pairs_ = pairs;
    done_ = 0;
    current_.store(0, std::memory_order_relaxed);
}

void RunProgress::OnStep(std::size_t /*step*/, std::size_t pair, const PlannedPair& /*names*/) {
    current_.store(pair, std::memory_order_relaxed);
    PostWhenDue(0);
}

void RunProgress::OnDone(std::size_t /*step*/, std::size_t pair, bool pairDone) {
    if (pair < pairs_ && marks_[pair].exchange(pairDone, std::memory_order_release) != pairDone) pairDone ? ++done_ : --done_;
    PostWhenDue(0);
}

CopyProgress* RunProgress::CopyProgressFor(std::size_t /*step*/) { return this; }

// The platform reports a copy every few kilobytes: the stop is answered at
// once, the post only when due.
bool RunProgress::OnCopied(std::uint64_t copiedBytes, std::uint64_t totalBytes) {
    if (ShouldStop()) return false;
    if (totalBytes > 0) PostWhenDue(static_cast<std::uint32_t>(copiedBytes * kFileParts / totalBytes));
    return true;
}

// The first step always shows; then no faster than the dialog can draw.
void RunProgress::PostWhenDue(std::uint32_t fileParts) {
    const auto now = std::chrono::steady_clock::now();
    if (posted_ && now - lastPost_ < interval_) return;
    posted_ = true;
    lastPost_ = now;
    poster_.PostProgress(done_, fileParts);
}

RunWorker::~RunWorker() {
    if (!Running()) return;
    RequestStop();
    thread_.join();
}

void RunWorker::Start(const Plan& plan, FileSystem& fs, RunJournal& journal) {
    if (Running()) return;
    progress_.Prepare(plan.pairs.size());
    thread_ = std::thread([this, &plan, &fs, &journal] {
        report_ = ExecutePlan(plan, fs, progress_, journal);
        poster_.PostFinished();
    });
}

RunReport RunWorker::Wait() {
    if (Running()) thread_.join();
    return report_;
}
