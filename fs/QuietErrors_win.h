#pragma once
#include <windows.h>

// While it lives, a drive without a medium fails the calling thread's file
// calls quietly instead of raising the system's error box. The mode is the
// thread's own: the process-wide one, saved and restored from several
// threads at once, could be left set or cleared by whichever restored last.
class QuietErrors {
public:
    QuietErrors() { quiet_ = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previous_) != 0; }
    ~QuietErrors() {
        if (quiet_) SetThreadErrorMode(previous_, nullptr);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    DWORD previous_ = 0;
    bool quiet_ = false;
};
