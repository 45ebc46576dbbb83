#pragma once
// Work that would hold up a window for long (a listing of a folder of a
// million files, a plan of them), done on a thread of its own while the
// window answers and shows how far it has come.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// What the work and the window share: how many files the work has been
// through, and whether it is still wanted.
struct TaskProgress {
    std::atomic<std::size_t> files{0};
    std::atomic<bool> stop{false};
    bool Stopped() const { return stop.load(std::memory_order_relaxed); }
};

// Any task, as a window that no longer wants it keeps it until it ends.
class EndingTask {
public:
    virtual ~EndingTask() = default;
    virtual void Stop() = 0;
    virtual bool Ended() = 0;
};

template <typename Result>
class BackgroundTask final : public EndingTask {
public:
    // Starts `work` at once; it should look at Stopped() now and then.
    // `ended`, if any, is called on the task's thread as its last act, once
    // Wait says it has ended, and must not block.
    explicit BackgroundTask(std::function<Result(TaskProgress&)> work, std::function<void()> ended = {}) {
        std::packaged_task<Result()> task([progress = progress_, work = std::move(work)] { return work(*progress); });
        result_ = task.get_future();
        thread_ = std::thread([task = std::move(task), ended = std::move(ended)]() mutable {
            task();
            if (ended) ended();
        });
    }
    // A task still working is asked to stop and waited for.
    ~BackgroundTask() override {
        progress_->stop = true;
        if (thread_.joinable()) thread_.join();
    }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Asks the work to stop without waiting for it.
    void Stop() override { progress_->stop = true; }
    bool Ended() override { return Wait(std::chrono::milliseconds(0)); }
    // Waits at most `limit` (without it, as long as the work takes); true
    // once the work has ended.
    bool Wait(std::optional<std::chrono::milliseconds> limit) {
        if (taken_) return true;
        if (!limit) result_.wait();
        return !limit || result_.wait_for(*limit) == std::future_status::ready;
    }
    std::size_t Files() const { return progress_->files.load(std::memory_order_relaxed); }
    // The result, once Wait has said the work ended; only once.
    Result Take() {
        taken_ = true;
        return result_.get();
    }

private:
    std::shared_ptr<TaskProgress> progress_ = std::make_shared<TaskProgress>();
    std::future<Result> result_;
    bool taken_ = false;
    std::thread thread_;
};

// Tasks given up, each asked to stop and kept until its thread has ended:
// a listing that is still opening a huge folder cannot stop at once, and
// waiting for it would hold up the window. The last ones are waited for
// when the keeper goes.
class GivenUpTasks {
public:
    void Add(std::unique_ptr<EndingTask> task) {
        if (!task) return;
        task->Stop();
        tasks_.push_back(std::move(task));
    }
    // Lets go of those that have ended.
    void Reap() {
        std::erase_if(tasks_, [](const std::unique_ptr<EndingTask>& task) { return task->Ended(); });
    }

private:
    std::vector<std::unique_ptr<EndingTask>> tasks_;
};
