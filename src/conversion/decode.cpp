#include <bit>
#include <cstdint>
#include <cstring>

#include "conversion/conversion.h"
#include "conversion/index.h"

namespace kirune {

namespace {

// Signs are read eight bytes at a time: one load finds the space that ends the sign, checks
// that every byte before it is a dot or a dash and gathers the dashes into the sign's key.
// Byte i of the text is byte i of the word (little-endian).
constexpr std::uint64_t Repeated(std::uint8_t byte) {
    return 0x0101010101010101u * byte;
}

std::uint64_t LoadEight(std::string_view text, std::size_t at) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, std::min<std::size_t>(8, text.size() - at));
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// Number of bytes before the first space in the word, 8 when there is none.
unsigned BytesBeforeSpace(std::uint64_t word) {
    const std::uint64_t x = word ^ Repeated(' ');
    // Marks zero bytes of x; a mark can be wrong only above the lowest true one.
    const std::uint64_t zeros = (x - Repeated(0x01)) & ~x & Repeated(0x80);
    return zeros == 0 ? 8 : std::countr_zero(zeros) / 8;
}

// The letter of the sign in the first `length` bytes of the word, or 0 for none.
char LetterOf(std::uint64_t word, unsigned length) {
    if (length == 0 || length > detail::kMaxSignLength) {
        return '\0';
    }
    const std::uint64_t symbols = (std::uint64_t{1} << (8 * length)) - 1;
    // A dash becomes 0x00 and a dot 0x03; anything else sets another bit or only one of two.
    const std::uint64_t y = word ^ Repeated('-');
    const std::uint64_t stray = (y & Repeated(0xFC)) | ((y ^ (y >> 1)) & Repeated(0x01));
    if ((stray & symbols) != 0) {
        return '\0';
    }
    const std::uint64_t dashes = ~y & Repeated(0x01) & symbols;
    // Moves bit 0 of byte i to bit i of the top byte.
    const auto bits = static_cast<unsigned>((dashes * 0x0102040810204080u) >> 56);
    return detail::kLetterBySignKey[(1u << length) | bits];
}

// Pairs letters from the first one read, as they come; a letter left unpaired stays in
// `unpaired` for the next.
class LetterPairs {
  public:
    LetterPairs(SjisText& kana, char& unpaired) : kana_(kana), pending_(unpaired) {}

    void Add(char letter) {
        if (letter == '\0') {
            return;
        }
        if (pending_ == '\0') {
            pending_ = letter;
            return;
        }
        const auto row = detail::kKanaRowByCode[detail::PairKey(pending_, letter)];
        if (row != detail::kNoRow) {
            kana_.push_back(KanaChars[row][0]);
            kana_.push_back(KanaChars[row][1]);
        }
        pending_ = '\0';
    }

  private:
    SjisText& kana_;
    char& pending_;
};

// Appends the kana of `signs`, which end with a space (or are empty) and hold no line break.
void AppendKana(std::string_view signs, char& unpaired, SjisText& kana) {
    LetterPairs pairs(kana, unpaired);
    for (std::size_t at = 0; at < signs.size();) {
        const std::uint64_t word = LoadEight(signs, at);
        const unsigned length = BytesBeforeSpace(word);
        if (length == 8) {
            // Too long for any sign: read nothing up to its space.
            at = signs.find(' ', at) + 1;
            continue;
        }
        pairs.Add(LetterOf(word, length));
        at += length + 1;
    }
}

// The text up to its last space, whatever follows that is never read.
std::string_view UpToLastSpace(std::string_view text) {
    return text.substr(0, text.rfind(' ') + 1);
}

}  // namespace

SjisText DecodeMorse(const SjisText& morse) {
    SjisText joined;
    const std::string_view signs = UpToLastSpace(WithoutLineBreaks(morse, joined));
    SjisText kana;
    // A kana takes at least two one-symbol signs with their spaces: 4 bytes for 2.
    ReserveText(kana, signs.size() / 2);
    char unpaired = '\0';
    AppendKana(signs, unpaired, kana);
    return kana;
}

// A cut right after a space is a character start (a space is never a trail byte that
// could change that) and a sign start, and no line break straddles it.
void MorseDecoder::Add(std::string_view morse, SjisText& kana) {
    const std::size_t lastSpace = morse.rfind(' ');
    if (lastSpace == std::string_view::npos) {
        kept_.append(morse);
        return;
    }
    if (kept_.empty()) {
        AppendKana(WithoutLineBreaks(morse.substr(0, lastSpace + 1), joined_), unpaired_, kana);
    } else {
        kept_.append(morse.substr(0, lastSpace + 1));
        AppendKana(WithoutLineBreaks(kept_, joined_), unpaired_, kana);
        kept_.clear();
    }
    kept_.append(morse.substr(lastSpace + 1));
}

void MorseDecoder::Finish(SjisText&) {
    kept_.clear();
    unpaired_ = '\0';
}

}  // namespace kirune
