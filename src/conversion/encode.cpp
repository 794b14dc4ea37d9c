#include <cstring>

#include "conversion/conversion.h"
#include "conversion/index.h"

namespace kirune {

namespace {

using detail::kKanaRowByChar;
using detail::kNoRow;

// What one kana becomes: its two letters' signs, each with its space. At most 14 bytes
// (、 and 。), padded so that it can always be copied as one 16-byte block.
struct EncodedKana {
    std::array<char, 16> bytes{};
    std::size_t size = 0;
};

constexpr auto kEncodedKana = [] {
    std::array<EncodedKana, KanaCodes.size()> encoded{};
    for (std::size_t row = 0; row < KanaCodes.size(); ++row) {
        for (const char letter : KanaCodes[row]) {
            for (const char symbol : detail::kSignByLetter[static_cast<unsigned char>(letter)]) {
                encoded[row].bytes[encoded[row].size++] = symbol;
            }
            encoded[row].bytes[encoded[row].size++] = ' ';
        }
    }
    return encoded;
}();

// Every byte starts a two-byte window, so a kana that straddles two characters (or a
// removed line break) still matches; the last byte alone never does.
template <typename OnKana>
void ForEachKanaWindow(std::string_view text, OnKana onKana) {
    for (std::size_t p = 0; p + 1 < text.size(); ++p) {
        const auto row = kKanaRowByChar[detail::PairKey(text[p], text[p + 1])];
        if (row != kNoRow) {
            onKana(row);
        }
    }
}

}  // namespace

SjisText EncodeKana(const SjisText& hiragana) {
    const SjisText text = ReplaceAll(hiragana, "\r\n", "");

    std::size_t size = 0;
    ForEachKanaWindow(text, [&](std::uint8_t row) { size += kEncodedKana[row].size; });

    SjisText morse(size + sizeof(EncodedKana::bytes), '\0');
    char* out = morse.data();
    ForEachKanaWindow(text, [&](std::uint8_t row) {
        std::memcpy(out, kEncodedKana[row].bytes.data(), sizeof(EncodedKana::bytes));
        out += kEncodedKana[row].size;
    });
    morse.resize(size);
    morse += '/';
    return morse;
}

}  // namespace kirune
