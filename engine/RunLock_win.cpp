#include "engine/RunLock_win.h"

namespace {

constexpr wchar_t kRunLockName[] = L"Tallix run by Brevanta";

}  // namespace

bool RunLock::Take() {
    if (held_) return true;
    if (!mutex_) mutex_.Reset(CreateMutexW(nullptr, FALSE, kRunLockName));
    if (!mutex_) return false;
    // An abandoned lock was held by a process that ended: it is free now.
    const DWORD waited = WaitForSingleObject(mutex_.Get(), 0);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    return held_;
}

void RunLock::Release() {
    if (held_) ReleaseMutex(mutex_.Get());
    held_ = false;
}
