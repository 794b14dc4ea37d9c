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

// Appends the signs of the kana in `text`, line breaks already removed. Signs are gathered
// in a small buffer that stays in cache and appended in blocks, so a large result is
// written once.
void AppendSigns(std::string_view text, SjisText& morse) {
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
}

// The last place at or after `from` where the text can be cut so that its two sides
// encode apart as they do together: at a character start, with no kana window and no line
// break across it. 0 for none; the last byte always waits for the next.
std::size_t LastEncodingCut(std::string_view text, std::size_t from) {
    for (std::size_t at = text.size() > 0 ? text.size() - 1 : 0; at > 0 && at >= from; --at) {
        if (!IsLineBreakByte(text[at]) && !IsLineBreakByte(text[at - 1]) &&
            kKanaRowByChar[detail::PairKey(text[at - 1], text[at])] == kNoRow &&
            StartsCharacter(text, at)) {
            return at;
        }
    }
    return 0;
}

}  // namespace

SjisText EncodeKana(const SjisText& hiragana) {
    SjisText joined;
    const std::string_view text = WithoutLineBreaks(hiragana, joined);

    std::size_t size = 0;
    ForEachKanaWindow(text, [&](std::uint8_t row) { size += kEncodedKana[row].size; });

    SjisText morse;
    ReserveText(morse, size + 1);
    AppendSigns(text, morse);
    morse += '/';
    return morse;
}

void KanaEncoder::Add(std::string_view hiragana, SjisText& morse) {
    if (!kept_.empty()) {
        // The kept bytes are joined with the start of the piece only, up to a cut there if
        // one comes soon, so that the whole piece is not copied behind them.
        const std::size_t from = kept_.size();
        const std::size_t joined = std::min(hiragana.size(), kJoinedBytes);
        kept_.append(hiragana.substr(0, joined));
        const std::size_t cut = LastEncodingCut(kept_, from);
        if (cut == 0) {
            kept_.append(hiragana.substr(joined));
            const std::size_t lastCut = LastEncodingCut(kept_, from + joined);
            AppendSigns(WithoutLineBreaks(std::string_view(kept_).substr(0, lastCut), joined_),
                        morse);
            kept_.erase(0, lastCut);
            return;
        }
        AppendSigns(WithoutLineBreaks(std::string_view(kept_).substr(0, cut), joined_), morse);
        hiragana.remove_prefix(cut - from);
        kept_.clear();
    }
    const std::size_t cut = LastEncodingCut(hiragana, 0);
    AppendSigns(WithoutLineBreaks(hiragana.substr(0, cut), joined_), morse);
    kept_.assign(hiragana.substr(cut));
}

void KanaEncoder::Finish(SjisText& morse) {
    AppendSigns(WithoutLineBreaks(kept_, joined_), morse);
    kept_.clear();
    morse += '/';
}

}  // namespace kirune
