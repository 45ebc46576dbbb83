#pragma once
#include <windows.h>

#include <chrono>
#include <string>

#include "engine/MainModel.h"
#include "ui/StartRequest.h"

// How long the main dialog waits for a folder's listing to be made; a
// larger folder is read behind the answering dialog, which takes it as soon
// as it is in. A plan is never waited for.
inline constexpr std::chrono::milliseconds kListingAtOnce{50};

// What the main dialog works with: the model it shows and edits, and the
// names it is shown and stored under.
struct MainDialogContext {
    MainModel& model;
    std::wstring windowTitle;
    std::wstring registryAppName;
    // The switches of this start; its source is in the model's options
    // already, and a setup is opened once the dialog shows.
    StartRequest request;
};

// Runs the main dialog (template 101) modally with no owner and returns
// DialogBoxParamW's result: 2 after cancel/close/Escape, 105 after Exit.
INT_PTR RunMainDialog(HINSTANCE instance, MainDialogContext& context);

// Opens the setup at `path` in the main dialog as File, Open setup does:
// its values fill the dialog as if typed, and nothing runs. A file that is
// not a setup, or cannot be read, changes nothing and says why.
void OpenSetup(HWND mainDialog, const std::wstring& path);

// A second start hands its switches to the running main dialog, which takes
// them only while it is idle (no run, no dialog of its own open) and then
// comes to the front. False when there is none to take them, or it is busy.
bool HandToRunningMainDialog(const std::wstring& windowTitle, const StartRequest& request);
