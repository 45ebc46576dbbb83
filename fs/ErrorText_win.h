#pragma once
#include <cstdint>
#include <string>

// The platform's own text for an error code, in the user's language,
// without its line end; empty when the platform has none.
std::wstring SystemErrorText(std::uint32_t code);
