/*
 * Converts text at the edge between the window's UTF-16 and the program's other encodings: to and
 * from Shift_JIS through the text module's own conversion, and to and from UTF-8 through the
 * Windows API.
 */
#include "win32/text_edge.h"

#include "text/text_encoding.h"
#include "win32/windows_api.h"

namespace kirune::win32 {

// wchar_t holds UTF-16 on Windows, as char16_t does.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

SjisText ToSjis(std::wstring_view text) {
    return text::PlainTextToSjis(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring FromSjis(std::string_view text) {
    // One UTF-16 unit is reserved for each Shift_JIS byte, and the string is then cut to the count
    // that FromSjisInto returns.
    std::wstring utf16(text.size(), L'\0');
    utf16.resize(text::FromSjisInto(text, reinterpret_cast<char16_t*>(utf16.data())));
    return utf16;
}

std::string Utf8(std::wstring_view text) {
    // The first call has no buffer and only measures the UTF-8 length; the second fills a string
    // of that length. An empty input gives an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::wstring Utf16(std::string_view text) {
    // The same two-pass measure and fill as Utf8, in the other direction.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring utf16(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf16.data(), size);
    return utf16;
}

}  // namespace kirune::win32
