#pragma once
#include <windows.h>

inline constexpr wchar_t kInstanceMutexName[] = L"Tallix by Brevanta x.x.x";

// The whole life of the program; returns the process's exit code.
int RunTallix(HINSTANCE instance);
