#pragma once
#include <windows.h>

#include <chrono>
#include <string>

#include "engine/MainModel.h"

// How long the main dialog's model waits for a target folder's listing to
// open; a larger folder opens behind the answering dialog.
inline constexpr std::chrono::milliseconds kTargetOpenAtOnce{100};

// What the main dialog works with: the model it shows and edits, and the
// names it is shown and stored under.
struct MainDialogContext {
    MainModel& model;
    std::wstring windowTitle;
    std::wstring registryAppName;
};

// Runs the main dialog (template 101) modally with no owner and returns
// DialogBoxParamW's result: 2 after cancel/close/Escape, 105 after Exit.
INT_PTR RunMainDialog(HINSTANCE instance, MainDialogContext& context);
