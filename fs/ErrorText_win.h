#pragma once
#include <cstdint>
#include <string>

// The platform's own text for a GetLastError code in the user's language,
// without its trailing line break; empty when the code has none.
std::wstring SystemErrorText(std::uint32_t code);
