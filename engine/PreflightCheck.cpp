/*
 * Runs one Preflight on a worker thread and publishes its report under a lock, where done_ tells
 * waiters it is complete.
 */
#include "engine/PreflightCheck.h"

#include <utility>

// thread_ is the last member declared, so the lock, flags and report exist before the thread uses
// them.
PreflightCheck::PreflightCheck(const Plan& plan, FileSystem& fs, SourceCheck sourceCheck, std::function<void()> checked)
    : thread_([this, &plan, &fs, sourceCheck, checked = std::move(checked)] {
          PreflightReport report = Preflight(plan, fs, sourceCheck, &stop_);
          {
              const std::lock_guard guard(lock_);
              report_ = std::move(report);
              done_ = true;
          }
          ended_.notify_all();
          checked();
      }) {}

PreflightCheck::~PreflightCheck() {
    stop_.store(true, std::memory_order_relaxed);
    thread_.join();
}

bool PreflightCheck::WaitFor(std::chrono::milliseconds limit) {
    std::unique_lock guard(lock_);
    // Testing done_ also catches a check that ended before this wait began.
    return ended_.wait_for(guard, limit, [this] { return done_; });
}
