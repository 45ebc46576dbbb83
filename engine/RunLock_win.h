#pragma once
#include "base/ScopedHandle_win.h"

// Held by whatever runs or undoes files, the main dialog's comparison
// dialog and tlx alike, for as long as the run works: two runs at once
// could each pass their check and then take the same names. A named mutex
// of the session, so a process that ends without letting go frees it.
class RunLock {
public:
    // False when another run holds it; this one then holds nothing.
    bool Take();
    // Lets go; also when the lock goes.
    void Release();
    ~RunLock() { Release(); }

private:
    KernelHandle mutex_;
    bool held_ = false;
};
