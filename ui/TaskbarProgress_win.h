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
    // Clears the button; waits for the thread, so at most for COM to start.
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    // Never blocks for the button: only the latest value is shown.
    void Show(ULONGLONG position, ULONGLONG range);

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
