#pragma once
// The task bar button's share of a run's progress, where the platform has
// it. The button is driven from a thread of its own: starting COM takes a
// few hundred milliseconds on some systems, and the dialog that starts a
// run must answer at once.

#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class TaskbarProgress {
public:
    explicit TaskbarProgress(HWND window);
    // Clears the button and waits for the thread, which then leaves COM:
    // under Wine that takes long enough to be felt, so the owner finishes
    // first and destroys the object when its window is gone.
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    // Never blocks for the button: only the latest value is shown.
    void Show(ULONGLONG position, ULONGLONG range);
    // Clears the button and lets the thread end, without waiting for it.
    void Finish();

private:
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        ULONGLONG position = 0;
        ULONGLONG range = 0;
        bool fresh = false;  // a value not shown yet
        bool stop = false;
    };
    static void Drive(HWND window, Shared& shared);

    std::unique_ptr<Shared> shared_;
    std::thread thread_;
};
