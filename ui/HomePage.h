#pragma once
// The program's home page, shown and opened by the About box; the help
// command opens it followed by "\Tallix".
inline constexpr wchar_t kHomePageAddress[] = L"https://brevanta.example";
