#include "engine/RunWorker.h"

void RunProgress::OnStep(std::size_t index, const PlannedPair& /*pair*/) { PostWhenDue(index, 0); }

void RunProgress::OnDone(std::size_t index) { PostWhenDue(index + 1, 0); }

CopyProgress* RunProgress::CopyProgressFor(std::size_t index) {
    current_ = index;
    return this;
}

// The platform reports a copy every few kilobytes: the stop is answered at
// once, the post only when due.
bool RunProgress::OnCopied(std::uint64_t copiedBytes, std::uint64_t totalBytes) {
    if (ShouldStop()) return false;
    if (totalBytes > 0) PostWhenDue(current_, static_cast<std::uint32_t>(copiedBytes * kFileParts / totalBytes));
    return true;
}

// The first step always shows; then no faster than the dialog can draw.
void RunProgress::PostWhenDue(std::size_t done, std::uint32_t fileParts) {
    const auto now = std::chrono::steady_clock::now();
    if (posted_ && now - lastPost_ < interval_) return;
    posted_ = true;
    lastPost_ = now;
    poster_.PostProgress(done, fileParts);
}

RunWorker::~RunWorker() {
    if (!Running()) return;
    RequestStop();
    thread_.join();
}

void RunWorker::Start(const Plan& plan, FileSystem& fs, RunJournal& journal) {
    if (Running()) return;
    thread_ = std::thread([this, &plan, &fs, &journal] {
        report_ = ExecutePlan(plan, fs, progress_, journal);
        poster_.PostFinished();
    });
}

RunReport RunWorker::Wait() {
    if (Running()) thread_.join();
    return report_;
}
