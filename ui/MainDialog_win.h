#pragma once
#include <windows.h>

#include <chrono>
#include <string>

#include "engine/MainModel.h"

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
};

// Runs the main dialog (template 101) modally with no owner and returns
// DialogBoxParamW's result: 2 after cancel/close/Escape, 105 after Exit.
INT_PTR RunMainDialog(HINSTANCE instance, MainDialogContext& context);
