#include "win32/text_edge.h"

#include "text/text_encoding.h"

namespace kirune::win32 {

// wchar_t holds UTF-16 on Windows, as char16_t does.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

SjisText ToSjis(std::wstring_view text) {
    return text::PlainTextToSjis(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring FromSjis(std::string_view text) {
    std::wstring utf16(text.size(), L'\0');
    utf16.resize(text::FromSjisInto(text, reinterpret_cast<char16_t*>(utf16.data())));
    return utf16;
}

}  // namespace kirune::win32
