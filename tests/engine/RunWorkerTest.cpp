// The hand-over between a run's worker thread and the dialog, without a
// window: what is posted, a stop asked for from the other thread between
// files and within a copy, and the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/FakeFileSystem.h"
#include "engine/Journal.h"
#include "engine/RunWorker.h"

namespace {

struct Post {
    std::size_t done;
    std::uint32_t fileParts;
};

// Records the posts; `hold` may keep the worker at a post until the test
// thread has acted, which makes a stop from outside land at a known place.
class RecordingPoster final : public ProgressPoster {
public:
    void PostProgress(std::size_t done, std::uint32_t fileParts) override {
        std::unique_lock lock(mutex_);
        posts_.push_back({done, fileParts});
        if (hold && hold(posts_.back())) {
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
        }
    }
    void PostFinished() override {
        std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    // On the test thread: waits until the worker is held, runs `act`, lets it go on.
    void WhenHeld(const std::function<void()>& act) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_ || finished_; });
        act();
        released_ = true;
        changed_.notify_all();
    }
    void WaitFinished() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return finished_; });
    }
    bool Finished() {
        std::lock_guard lock(mutex_);
        return finished_;
    }
    std::vector<Post> Posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }

    std::function<bool(const Post&)> hold;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Post> posts_;
    bool held_ = false;
    bool released_ = false;
    bool finished_ = false;
};

// n files a0.txt... in C:\Src, each holding `content`, planned into C:\Dst.
Plan MakePlan(FakeFileSystem& fs, std::size_t n, bool copy, const std::string& content = "x") {
    fs.AddFolder(L"C:\\Src");
    fs.AddFolder(L"C:\\Dst");
    Plan plan;
    plan.sourceDirectory = L"C:\\Src";
    plan.targetDirectory = L"C:\\Dst";
    plan.copyFiles = copy;
    for (std::size_t i = 0; i < n; ++i) {
        const std::wstring name = L"a" + std::to_wstring(i) + L".txt";
        fs.AddFile(L"C:\\Src\\" + name, {.content = content});
        plan.pairs.push_back({name, L"n" + std::to_wstring(i) + L".txt"});
    }
    return plan;
}

bool NeverGoesBack(const std::vector<Post>& posts) {
    for (std::size_t i = 1; i < posts.size(); ++i) {
        const Post& a = posts[i - 1];
        const Post& b = posts[i];
        if (b.done < a.done || (b.done == a.done && b.fileParts < a.fileParts)) return false;
    }
    return true;
}

TEST(RunWorker, PostsProgressInOrderAtMostOncePerIntervalThenFinishes) {
    struct Case {
        const char* what;
        bool copy;
        std::chrono::steady_clock::duration interval;
        std::size_t expectedPosts;  // 0: not fixed
    };
    constexpr std::size_t kFiles = 50;
    const Case cases[] = {
        // Every step and every finished pair.
        {"moves, no interval", false, std::chrono::steady_clock::duration::zero(), 2 * kFiles},
        // Start and one progress per chunk of each 10-byte copy (0, 4, 8, 10), a step and a done per pair.
        {"copies, no interval", true, std::chrono::steady_clock::duration::zero(), 6 * kFiles},
        // Only the first post falls inside an hour.
        {"moves, an hour apart", false, std::chrono::hours(1), 1},
        {"copies, an hour apart", true, std::chrono::hours(1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileSystem fs;
        const Plan plan = MakePlan(fs, kFiles, c.copy, "0123456789");
        RecordingPoster poster;
        MemoryJournal journal;  // outlives the worker that writes it
        RunWorker worker(poster, c.interval);
        worker.Start(plan, fs, journal);
        poster.WaitFinished();
        const RunReport report = worker.Wait();
        EXPECT_FALSE(worker.Running());
        EXPECT_EQ(report.result, RunResult::completed);
        EXPECT_EQ(report.done, kFiles);
        EXPECT_EQ(fs.FileNames(L"C:\\Dst").size(), kFiles);
        const std::vector<Post> posts = poster.Posts();
        EXPECT_EQ(posts.size(), c.expectedPosts);
        ASSERT_FALSE(posts.empty());
        EXPECT_EQ(posts.front().done, 0u);
        EXPECT_TRUE(NeverGoesBack(posts));
        if (c.interval == std::chrono::steady_clock::duration::zero()) {
            EXPECT_EQ(posts.back().done, kFiles);
        }
    }
}

TEST(RunWorker, AStopFromTheDialogThreadEndsTheRunAfterTheCurrentFile) {
    FakeFileSystem fs;
    const Plan plan = MakePlan(fs, 10, false);
    RecordingPoster poster;
    poster.hold = [](const Post& post) { return post.done == 4; };
    MemoryJournal journal;  // outlives the worker that writes it
    RunWorker worker(poster, std::chrono::steady_clock::duration::zero());
    worker.Start(plan, fs, journal);
    poster.WhenHeld([&] { worker.RequestStop(); });
    poster.WaitFinished();
    const RunReport report = worker.Wait();
    EXPECT_EQ(report.result, RunResult::stopped);
    EXPECT_EQ(report.done, 4u);
    EXPECT_EQ(fs.FileNames(L"C:\\Dst"), (std::vector<std::wstring>{L"n0.txt", L"n1.txt", L"n2.txt", L"n3.txt"}));
    EXPECT_EQ(fs.FileNames(L"C:\\Src").size(), 6u);
}

TEST(RunWorker, AStopDuringACopyAbortsItAndLeavesNoPartialTarget) {
    FakeFileSystem fs;
    const Plan plan = MakePlan(fs, 3, true, std::string(40, 'c'));
    RecordingPoster poster;
    // Held once the second file is partly copied.
    poster.hold = [](const Post& post) { return post.done == 1 && post.fileParts > 0; };
    MemoryJournal journal;  // outlives the worker that writes it
    RunWorker worker(poster, std::chrono::steady_clock::duration::zero());
    worker.Start(plan, fs, journal);
    poster.WhenHeld([&] { worker.RequestStop(); });
    poster.WaitFinished();
    const RunReport report = worker.Wait();
    EXPECT_EQ(report.result, RunResult::stopped);
    EXPECT_EQ(report.done, 1u);
    EXPECT_EQ(fs.FileNames(L"C:\\Dst"), (std::vector<std::wstring>{L"n0.txt"}));
    const std::vector<Post> posts = poster.Posts();
    EXPECT_TRUE(NeverGoesBack(posts));
    EXPECT_EQ(posts.back().done, 1u);
    EXPECT_LT(posts.back().fileParts, kFileParts);
}

// In place the steps need not follow the plan: the worker marks the pairs
// the run finished, as its report does, and its posts count pairs. A stop
// with a file parked takes the cycle back, so the count goes down again.
TEST(RunWorker, MarksThePairsAnInPlaceRunFinished) {
    FakeFileSystem fs;
    for (const wchar_t* name : {L"a", L"b", L"c"}) fs.AddFile(std::wstring(L"C:\\S\\") + name);
    Plan plan;
    plan.sourceDirectory = L"C:\\S";
    plan.targetDirectory = L"C:\\S";
    plan.copyFiles = false;
    // c -> d, a -> ~tlx1.tmp, b -> a, stop; back: a -> b, ~tlx1.tmp -> a.
    plan.pairs = {{L"a", L"b"}, {L"b", L"a"}, {L"c", L"d"}};
    RecordingPoster poster;
    poster.hold = [](const Post& post) { return post.done == 2; };
    MemoryJournal journal;  // outlives the worker that writes it
    RunWorker worker(poster, std::chrono::steady_clock::duration::zero());
    worker.Start(plan, fs, journal);
    poster.WhenHeld([&] {
        EXPECT_FALSE(worker.PairDone(0));
        EXPECT_TRUE(worker.PairDone(1));
        EXPECT_TRUE(worker.PairDone(2));
        worker.RequestStop();
    });
    poster.WaitFinished();
    const RunReport report = worker.Wait();
    EXPECT_EQ(report.result, RunResult::stopped);
    EXPECT_EQ(report.pairsDone, (std::vector<bool>{false, false, true}));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(worker.PairDone(i), report.pairsDone[i]) << i;
    EXPECT_FALSE(worker.PairDone(3));
    EXPECT_EQ(poster.Posts().back().done, 1u);
    std::vector<std::wstring> names = fs.FileNames(L"C:\\S");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b", L"d"}));
}

TEST(RunWorker, ReportsAFailingFileAsTheRunDoes) {
    FakeFileSystem fs;
    const Plan plan = MakePlan(fs, 5, false);
    fs.FailNth(FakeOperation::move, 3);
    RecordingPoster poster;
    MemoryJournal journal;  // outlives the worker that writes it
    RunWorker worker(poster, std::chrono::steady_clock::duration::zero());
    worker.Start(plan, fs, journal);
    poster.WaitFinished();
    const RunReport report = worker.Wait();
    EXPECT_EQ(report.result, RunResult::fileFailed);
    EXPECT_EQ(report.done, 2u);
    EXPECT_EQ(report.oldPath, L"C:\\Src\\a2.txt");
}

TEST(RunWorker, LeavingAWorkingRunStopsItAndWaitsForIt) {
    FakeFileSystem fs;
    const Plan plan = MakePlan(fs, 2000, false);
    RecordingPoster poster;
    {
        MemoryJournal journal;  // outlives the worker that writes it
        RunWorker worker(poster, std::chrono::steady_clock::duration::zero());
        worker.Start(plan, fs, journal);
    }
    EXPECT_TRUE(poster.Finished());
    // Whatever was done is done completely: each file is in one place only.
    EXPECT_EQ(fs.FileNames(L"C:\\Src").size() + fs.FileNames(L"C:\\Dst").size(), 2000u);
}

}  // namespace
