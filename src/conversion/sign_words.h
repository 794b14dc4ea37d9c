#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "conversion/index.h"
#include "shared/sjis_text.h"

namespace kirune::detail {

// Signs are read eight bytes at a time: one load finds the space that ends the sign, checks
// that every byte before it is a dot or a dash and gathers the dashes into the sign's key.
// Byte i of the text is byte i of the word (little-endian).
constexpr std::uint64_t Repeated(std::uint8_t byte) {
    return 0x0101010101010101u * byte;
}

inline std::uint64_t LittleEndian(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// Eight bytes from `at`, fewer at the end of the text with zeros after them.
inline std::uint64_t LoadEight(std::string_view text, std::size_t at) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, std::min<std::size_t>(8, text.size() - at));
    return LittleEndian(word);
}

inline std::uint64_t LoadEight(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return LittleEndian(word);
}

// Number of bytes before the first space in the word, 8 when there is none.
inline unsigned BytesBeforeSpace(std::uint64_t word) {
    const std::uint64_t x = word ^ Repeated(' ');
    // Marks zero bytes of x; a mark can be wrong only above the lowest true one.
    const std::uint64_t zeros = (x - Repeated(0x01)) & ~x & Repeated(0x80);
    return zeros == 0 ? 8 : std::countr_zero(zeros) / 8;
}

// The SignKey of the sign in the first `length` bytes of the word, or 0 when they are not
// one to six dots and dashes.
inline unsigned SignKeyOf(std::uint64_t word, unsigned length) {
    if (length == 0 || length > kMaxSignLength) {
        return 0;
    }
    const std::uint64_t symbols = (std::uint64_t{1} << (8 * length)) - 1;
    // A dash becomes 0x00 and a dot 0x03; anything else sets another bit or only one of two.
    const std::uint64_t y = word ^ Repeated('-');
    const std::uint64_t stray = (y & Repeated(0xFC)) | ((y ^ (y >> 1)) & Repeated(0x01));
    if ((stray & symbols) != 0) {
        return 0;
    }
    const std::uint64_t dashes = ~y & Repeated(0x01) & symbols;
    // Moves bit 0 of byte i to bit i of the top byte.
    const auto bits = static_cast<unsigned>((dashes * 0x0102040810204080u) >> 56);
    return (1u << length) | bits;
}

// The text up to its last space, whatever follows that is never read.
inline std::string_view UpToLastSpace(std::string_view text) {
    return text.substr(0, text.rfind(' ') + 1);
}

// Streamed Morse text is read up to its last space: a cut right after a space is a
// character start (a space is never a trail byte that could change that) and a sign start,
// and no line break straddles it. `read` gets whole signs with line breaks removed; the
// rest waits in `kept` for the next piece, which finishes it with its first space.
template <typename Read>
void ReadWholeSigns(std::string_view morse, SjisText& kept, SjisText& joined, Read read) {
    if (morse.rfind(' ') == std::string_view::npos) {
        kept.append(morse);
        return;
    }
    if (!kept.empty()) {
        const std::size_t firstSpace = morse.find(' ');
        kept.append(morse.substr(0, firstSpace + 1));
        read(WithoutLineBreaks(kept, joined));
        kept.clear();
        morse.remove_prefix(firstSpace + 1);
    }
    const std::size_t end = morse.rfind(' ') + 1;
    read(WithoutLineBreaks(morse.substr(0, end), joined));
    kept.assign(morse.substr(end));
}

}  // namespace kirune::detail
