#pragma once
// The comparison dialog's check of its plan on a thread of its own: with a
// hundred thousand names in the target folder its listing takes a second or
// more, and the dialog answers meanwhile.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/Plan.h"
#include "engine/Preflight.h"
#include "fs/FileSystem.h"

class PreflightCheck {
public:
    // Starts the check. `checked` is called on the check's thread as its
    // last act and must not block; `plan` and `fs` must outlive the check.
    PreflightCheck(const Plan& plan, FileSystem& fs, SourceCheck sourceCheck, std::function<void()> checked);
    // A check still working is stopped and waited for.
    ~PreflightCheck();
    PreflightCheck(const PreflightCheck&) = delete;
    PreflightCheck& operator=(const PreflightCheck&) = delete;

    // Waits at most `limit`; true once the check has ended.
    bool WaitFor(std::chrono::milliseconds limit);
    // The check's report; only once WaitFor has said it ended.
    const PreflightReport& Report() const { return report_; }

private:
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::condition_variable ended_;
    bool done_ = false;
    PreflightReport report_;
    std::thread thread_;
};
