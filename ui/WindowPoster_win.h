#pragma once
// The worker's posts to the window that follows its run: the comparison
// dialog, or any window that handles the two messages.

#include <windows.h>

#include "engine/RunWorker.h"

// wParam pairs done, lParam parts of the next one copied (of kFileParts).
inline constexpr UINT kRunProgressMessage = WM_APP + 1;
// The worker's last post: its report can be taken.
inline constexpr UINT kRunFinishedMessage = WM_APP + 2;

class WindowPoster final : public ProgressPoster {
public:
    explicit WindowPoster(HWND window) : window_(window) {}
    void PostProgress(std::size_t done, std::uint32_t fileParts) override {
        PostMessageW(window_, kRunProgressMessage, done, fileParts);
    }
    void PostFinished() override { PostMessageW(window_, kRunFinishedMessage, 0, 0); }

private:
    HWND window_;
};
