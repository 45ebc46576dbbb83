#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

enum class FileNameFor { open, save };

// The Open or Save As dialog for one kind of file: `filterText` names the
// resource string of its filter, `extension` is added to a name typed
// without one, `suggested` fills the name field. Saving asks before a file
// is replaced; opening takes only a file that exists. The path chosen, or
// none.
std::optional<std::wstring> AskFileName(HWND owner, UINT filterText, const wchar_t* extension, FileNameFor purpose,
                                        std::wstring_view suggested = {});
