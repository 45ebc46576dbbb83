/*
 * Loads string-table texts from the module that the current AppState names and shows message boxes
 * captioned with them.
 */
#include "app/Strings_win.h"

#include "app/AppState.h"
#include "res/resource.h"

HINSTANCE ModuleInstance() {
    const AppState* state = CurrentAppState();
    // With no state set, or a null instance in it, texts come from the process's executable.
    if (state && state->moduleInstance) return static_cast<HINSTANCE>(state->moduleInstance);
    return GetModuleHandleW(nullptr);
}

void LoadText(UINT id, wchar_t* out, int capacity) {
    if (capacity <= 0) return;
    out[0] = 0;
    // A missing entry leaves an empty text, so a caption is blank rather than undefined.
    if (LoadStringW(ModuleInstance(), id, out, capacity) <= 0) out[0] = 0;
}

namespace {
int ShowMessage(HWND owner, const wchar_t* text, UINT captionId, UINT icon) {
    FixedText<kShortTextCapacity> caption;
    LoadText(captionId, caption);
    return MessageBoxW(owner, text, caption.Data(), icon);
}
}  // namespace

int ShowWarning(HWND owner, const wchar_t* text) { return ShowMessage(owner, text, IDS_CAPTION_WARNING, MB_ICONWARNING); }
int ShowError(HWND owner, const wchar_t* text) { return ShowMessage(owner, text, IDS_CAPTION_ERROR, MB_ICONERROR); }
