#pragma once
// Bounded text helpers. Every text lives in a buffer of fixed capacity that
// counts the terminating zero; nothing here ever writes past it.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

inline constexpr std::size_t kPathCapacity = 260;
inline constexpr std::size_t kFileTypeCapacity = 256;
inline constexpr std::size_t kShortTextCapacity = 100;
inline constexpr std::size_t kNumberCapacity = 10;

// Only 'A'..'Z' fold; every other code unit stays as it is.
constexpr wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + (L'a' - L'A')) : c; }
constexpr bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Length of a zero-terminated text, never looking further than `capacity` units.
std::size_t BoundedLength(const wchar_t* text, std::size_t capacity);

// The text from its last '.' to its end; empty when it has no '.'.
std::wstring_view ExtensionPart(std::wstring_view text);

// A UTF-16 lead surrogate, the first half of a character beyond U+FFFF.
constexpr bool IsLeadSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsTrailSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The longest start of `text` of at most `length` units that does not end
// between the two halves of a surrogate pair.
std::wstring_view CutAtCharacter(std::wstring_view text, std::size_t length);

// Copies into a raw buffer. Returns false (and leaves the buffer untouched)
// when the text with its terminator does not fit.
[[nodiscard]] bool CopyText(wchar_t* out, std::size_t capacity, std::wstring_view text);
// Copies as much as fits without splitting a character; the result is
// always terminated.
void CopyTextCut(wchar_t* out, std::size_t capacity, std::wstring_view text);

// The format with its %s, %u and %d filled by the values in order; those
// left over once the values run out stay as they are.
std::wstring FilledText(std::wstring_view format, std::initializer_list<std::wstring_view> values);

// One argument of FormatText: an integer or a text.
struct FormatArg {
    FormatArg(int v) : isText(false), number(v) {}
    FormatArg(long v) : isText(false), number(v) {}
    FormatArg(long long v) : isText(false), number(v) {}
    FormatArg(unsigned v) : isText(false), number(static_cast<long long>(v)) {}
    FormatArg(unsigned long v) : isText(false), number(static_cast<long long>(v)) {}
    FormatArg(unsigned long long v) : isText(false), number(static_cast<long long>(v)) {}
    FormatArg(const wchar_t* t) : isText(true), text(t ? std::wstring_view(t) : std::wstring_view()) {}
    FormatArg(std::wstring_view t) : isText(true), text(t) {}
    bool isText;
    long long number = 0;
    std::wstring_view text;
};

// printf-style formatting of %d, %u, %X/%x, %s and %% with an optional '0'
// flag and width ("%02d", "%04X"). Always terminates the output. Returns
// false when the result had to be cut or an argument was missing.
[[nodiscard]] bool FormatTextList(wchar_t* out, std::size_t capacity, const wchar_t* format, std::initializer_list<FormatArg> args);
template <typename... Args>
[[nodiscard]] bool FormatText(wchar_t* out, std::size_t capacity, const wchar_t* format, const Args&... args) {
    return FormatTextList(out, capacity, format, {FormatArg(args)...});
}

template <std::size_t N>
class FixedText {
    static_assert(N >= 1);

public:
    static constexpr std::size_t kCapacity = N;

    FixedText() { data_[0] = 0; }
    explicit FixedText(std::wstring_view text) { CopyTextCut(data_, N, text); }

    const wchar_t* Data() const { return data_; }
    std::wstring_view View() const { return {data_, Length()}; }
    std::size_t Length() const { return BoundedLength(data_, N); }
    bool IsEmpty() const { return data_[0] == 0; }
    wchar_t operator[](std::size_t i) const { return data_[i]; }
    bool operator==(std::wstring_view other) const { return View() == other; }

    void Clear() { data_[0] = 0; }
    [[nodiscard]] bool Assign(std::wstring_view text) { return CopyText(data_, N, text); }
    void AssignCut(std::wstring_view text) { CopyTextCut(data_, N, text); }
    [[nodiscard]] bool Append(std::wstring_view text) {
        const std::size_t len = Length();
        return CopyText(data_ + len, N - len, text);
    }
    [[nodiscard]] bool Append(wchar_t c) { return Append(std::wstring_view(&c, 1)); }
    void Truncate(std::size_t length) {
        if (length < N) data_[length] = 0;
    }
    void FoldLower() {
        for (std::size_t i = 0; i < N && data_[i]; ++i) data_[i] = FoldAscii(data_[i]);
    }
    template <typename... Args>
    [[nodiscard]] bool Format(const wchar_t* format, const Args&... args) {
        return FormatText(data_, N, format, args...);
    }

    // For platform calls that fill the buffer themselves; they receive N as
    // the capacity, and SealAfterWrite guards against a missing terminator.
    wchar_t* Buffer() { return data_; }
    void SealAfterWrite() { data_[N - 1] = 0; }

private:
    wchar_t data_[N];
};

using PathText = FixedText<kPathCapacity>;
