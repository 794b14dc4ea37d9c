#include "win32/text_edge.h"

#include "text/cp932.h"

namespace kirune::win32 {

namespace {

bool IsHighSurrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

char32_t Combined(wchar_t high, wchar_t low) {
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
           (static_cast<char32_t>(low) - 0xDC00);
}

bool IsTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

}  // namespace

SjisText ToSjis(std::wstring_view text) {
    const text::Cp932Codes& codes = text::Cp932CodesByCharacter();
    SjisText sjis;
    sjis.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // A character outside the BMP is one "?", as on the other platform, or nothing
            // for those that encode to no byte at all.
            if (!text::Cp932Drops(Combined(unit, text[++i]))) {
                sjis += '?';
            }
            continue;
        }
        const std::uint16_t code = codes[static_cast<char16_t>(unit)];
        if (code == 0 && unit != L'\0') {
            sjis += '?';
        } else if (code > 0xFF) {
            sjis += static_cast<char>(code >> 8);
            sjis += static_cast<char>(code & 0xFF);
        } else {
            sjis += static_cast<char>(code);
        }
    }
    return sjis;
}

// An undefined double-byte code becomes one replacement character, as does each other stray
// byte.
std::wstring FromSjis(std::string_view text) {
    std::wstring utf16;
    utf16.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            utf16 += static_cast<wchar_t>(byte);
            continue;
        }
        if (IsLeadByte(byte) && i + 1 < text.size() &&
            IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
            const char16_t character =
                text::Cp932DoubleByte(byte, static_cast<unsigned char>(text[++i]));
            utf16 += character != 0 ? static_cast<wchar_t>(character) : L'\uFFFD';
            continue;
        }
        const char16_t character = text::Cp932SingleByte(byte);
        utf16 += character != 0 ? static_cast<wchar_t>(character) : L'\uFFFD';
    }
    return utf16;
}

}  // namespace kirune::win32
