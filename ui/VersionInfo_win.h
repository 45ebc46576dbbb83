#pragma once
#include <windows.h>

#include "base/Text.h"

inline constexpr wchar_t kFallbackVersionText[] = L"1.x.x.x";
inline constexpr wchar_t kFallbackLegalNotice[] = L"Copyright (c) Brevanta";

// The file of a loaded module (GetModuleFileNameW); empty when unknown.
PathText ModuleFilePath(HMODULE module);

// Read from the version block of a file. Without a block, memory for it or
// the value asked for, the fallback texts above come back.
// The first three numbers of the fixed file version, e.g. "1.2.3".
PathText ReadVersionText(const wchar_t* filePath);
// The LegalCopyright string of the block's first translation.
PathText ReadLegalNotice(const wchar_t* filePath);
