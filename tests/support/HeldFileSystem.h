#pragma once
// Another file system held as it begins its `held`-th call of one kind (a
// file opened for reading, a move, a copy) until the test lets it go, so a test
// that stops a run or a reading midway knows where it stands instead of
// racing it. Let go, the held call and those after it either go on or
// fail as a file another program holds would.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "tests/support/ForwardingFileSystem.h"

class HeldFileSystem final : public ForwardingFileSystem {
public:
    enum class Call { read, move, copy };
    // 0 holds no call.
    HeldFileSystem(FileSystem& inner, Call call, int held) : ForwardingFileSystem(inner), call_(call), held_(held) {}

    std::unique_ptr<FileReader> OpenForReading(const wchar_t* path) override {
        if (!Pass(Call::read)) return nullptr;
        return ForwardingFileSystem::OpenForReading(path);
    }
    FileResult MoveNoReplace(const wchar_t* from, const wchar_t* to) override {
        if (!Pass(Call::move)) return {kSharingViolation};
        return ForwardingFileSystem::MoveNoReplace(from, to);
    }

    using FileSystem::CopyNoReplace;
    FileResult CopyNoReplace(const wchar_t* from, const wchar_t* to, CopyProgress* progress) override {
        if (!Pass(Call::copy)) return {kSharingViolation};
        return ForwardingFileSystem::CopyNoReplace(from, to, progress);
    }

    // True once the held call has begun (within `limit`).
    bool WaitUntilHeld(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, limit, [this] { return calls_ >= held_; });
    }
    // The held call and every later one go on.
    void Release() { LetGo(false); }
    // The held call and every later one of its kind fail.
    void FailFromHere() { LetGo(true); }
    // Calls of the kind begun so far, the held one included.
    int Calls() {
        const std::lock_guard guard(lock_);
        return calls_;
    }

private:
    static constexpr std::uint32_t kSharingViolation = 32;

    bool Pass(Call call) {
        if (call != call_) return true;
        std::unique_lock guard(lock_);
        if (++calls_ == held_) {
            changed_.notify_all();
            changed_.wait(guard, [this] { return released_; });
        }
        return !(failing_ && calls_ >= held_);
    }
    void LetGo(bool fail) {
        {
            const std::lock_guard guard(lock_);
            released_ = true;
            failing_ = fail;
        }
        changed_.notify_all();
    }

    const Call call_;
    const int held_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool released_ = false;
    bool failing_ = false;
    int calls_ = 0;
};
