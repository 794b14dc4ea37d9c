#pragma once

#include <iconv.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "shared/sjis_text.h"

namespace kirune::test {

// Converts a UTF-8 literal to the Shift_JIS bytes the boxes hold, so tables can be written
// in readable kana. Throws on anything CP932 cannot hold: a test table must be exact.
inline SjisText Sjis(std::string_view utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv cannot convert UTF-8 to CP932");
    }
    std::string in(utf8);
    std::string out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1)) {
        throw std::runtime_error("not CP932: " + in);
    }
    out.resize(out.size() - outLeft);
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
