#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

// A small file written in one piece, replacing what was there; false with
// the platform's error code.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes, DWORD& error);

enum class WholeFileRead { ok, failed, tooLarge };
// A small file read in one piece, never more than `maxBytes` of it.
WholeFileRead ReadWholeFile(const std::wstring& path, std::size_t maxBytes, std::string& bytes, DWORD& error);
