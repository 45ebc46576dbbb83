/*
 * A worker thread feeds the task bar button from a small block of values under a mutex. Show
 * overwrites the position there and Finish sets the stop flag; both then wake the thread, which
 * does all the COM work. Values are not queued, so one that arrives before the last was picked up
 * replaces it.
 */
#include "ui/TaskbarProgress_win.h"

#include <shobjidl.h>

TaskbarProgress::TaskbarProgress(HWND window)
    : shared_(std::make_unique<Shared>()), thread_([window, shared = shared_.get()] { Drive(window, *shared); }) {}

TaskbarProgress::~TaskbarProgress() {
    Finish();
    thread_.join();
}

void TaskbarProgress::Finish() {
    {
        const std::lock_guard guard(shared_->lock);
        shared_->stop = true;
    }
    shared_->changed.notify_one();
}

void TaskbarProgress::Show(ULONGLONG position, ULONGLONG range) {
    {
        const std::lock_guard guard(shared_->lock);
        shared_->position = position;
        shared_->range = range;
        shared_->fresh = true;
    }
    shared_->changed.notify_one();
}

// The list lives and dies in this thread's apartment; nothing calls into
// it from outside, so the thread needs no message loop.
void TaskbarProgress::Drive(HWND window, Shared& shared) {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ITaskbarList3* list = nullptr;
    void* made = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &made))) {
        list = static_cast<ITaskbarList3*>(made);
        // The list needs HrInit before its other methods. If it fails, the loop still runs without
        // a list, taking values and dropping them until stop.
        if (FAILED(list->HrInit())) {
            list->Release();
            list = nullptr;
        }
    }
    std::unique_lock guard(shared.lock);
    for (;;) {
        shared.changed.wait(guard, [&] { return shared.fresh || shared.stop; });
        if (shared.stop) break;
        const ULONGLONG position = shared.position;
        const ULONGLONG range = shared.range;
        shared.fresh = false;
        // The lock is let go during the call, so Show waits for a copy of two numbers at most, not
        // for the shell.
        guard.unlock();
        if (list) list->SetProgressValue(window, position, range);
        guard.lock();
    }
    guard.unlock();
    if (list) {
        list->SetProgressState(window, TBPF_NOPROGRESS);
        list->Release();
    }
    if (SUCCEEDED(init)) CoUninitialize();
}
