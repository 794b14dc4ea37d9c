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
    SjisText joined;
    const std::string_view text = WithoutLineBreaks(hiragana, joined);

    std::size_t size = 0;
    ForEachKanaWindow(text, [&](std::uint8_t row) { size += kEncodedKana[row].size; });

    SjisText morse;
    ReserveText(morse, size + 1);
    // Signs are gathered in a small buffer that stays in cache and appended in blocks, so
    // the large result is written once.
    std::array<char, 4096> block;
    std::size_t used = 0;
    ForEachKanaWindow(text, [&](std::uint8_t row) {
        if (used + sizeof(EncodedKana::bytes) > block.size()) {
            morse.append(block.data(), used);
            used = 0;
        }
        std::memcpy(block.data() + used, kEncodedKana[row].bytes.data(),
                    sizeof(EncodedKana::bytes));
        used += kEncodedKana[row].size;
    });
    morse.append(block.data(), used);
    morse += '/';
    return morse;
}

}  // namespace kirune
