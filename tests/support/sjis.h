#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "shared/sjis_text.h"
#include "text/cp932.h"

namespace kirune::test {

// Converts a UTF-8 literal to the Shift_JIS bytes the boxes hold, so tables can be written
// in readable kana; through the program's code page 932 table, which is checked against
// glibc's iconv on its own. Throws on anything CP932 cannot hold: a test table must be exact.
inline SjisText Sjis(std::string_view utf8) {
    SjisText out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t character = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < utf8.size(); ++k) {
            character = character << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += static_cast<std::size_t>(length);
        const std::uint16_t code =
            character < 0x10000 ? text::Cp932CodesByCharacter()[character] : 0;
        if (code == 0 && character != 0) {
            throw std::runtime_error("not CP932: " + std::string(utf8));
        }
        if (code > 0xFF) {
            out += static_cast<char>(code >> 8);
        }
        out += static_cast<char>(code & 0xFF);
    }
    return out;
}

// n copies of a piece, for texts whose length matters.
inline std::string Repeat(std::string_view piece, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        text += piece;
    }
    return text;
}

}  // namespace kirune::test
