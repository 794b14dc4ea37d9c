#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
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

std::uint64_t LittleEndian(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// Eight bytes from `at`, fewer at the end of the text with zeros after them.
std::uint64_t LoadEight(std::string_view text, std::size_t at) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, std::min<std::size_t>(8, text.size() - at));
    return LittleEndian(word);
}

std::uint64_t LoadEight(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return LittleEndian(word);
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

// The kana of each pair of code letters as its two bytes in text order (0 for none), found
// with one lookup.
constexpr auto kKanaByCodes = [] {
    std::array<std::uint16_t, 0x10000> kana{};
    for (std::size_t row = 0; row < KanaCodes.size(); ++row) {
        const auto bytes =
            static_cast<std::uint16_t>(static_cast<unsigned char>(KanaChars[row][0]) |
                                       (static_cast<unsigned char>(KanaChars[row][1]) << 8));
        kana[detail::PairKey(KanaCodes[row][0], KanaCodes[row][1])] =
            std::endian::native == std::endian::little
                ? bytes
                : static_cast<std::uint16_t>((bytes >> 8) | (bytes << 8));
    }
    return kana;
}();

// Pairs letters from the first one read, as they come, and writes each pair's kana at
// `out`. Kept apart from the block it writes into, so that both fields can live in
// registers: stores of bytes through a pointer into the same object would have to be
// assumed to change them.
struct LetterPairs {
    char pending;
    char* out;

    // Needs room for one kana at `out`.
    void Add(char letter) {
        if (letter == '\0') {
            return;
        }
        if (pending == '\0') {
            pending = letter;
            return;
        }
        const std::uint16_t kana = kKanaByCodes[detail::PairKey(pending, letter)];
        pending = '\0';
        std::memcpy(out, &kana, sizeof kana);
        out += kana != 0 ? sizeof kana : 0;
    }
};

// Kana gathered in a block that stays in cache, appended to the result when full.
class KanaBlock {
  public:
    explicit KanaBlock(SjisText& kana) : kana_(kana) {}

    char* Begin() { return block_.data(); }

    // Where to write `bytes` more, the block written so far up to `out`.
    char* MakeRoom(char* out, std::size_t bytes) {
        if (out + bytes <= block_.data() + block_.size()) {
            return out;
        }
        Finish(out);
        return block_.data();
    }

    void Finish(const char* out) {
        kana_.append(block_.data(), static_cast<std::size_t>(out - block_.data()));
    }

  private:
    SjisText& kana_;
    std::array<char, 4096> block_;
};

constexpr std::size_t kBlockBytes = 64;

// What each of 64 bytes is, one bit a byte (bit i for byte i).
struct BlockBytes {
    std::uint64_t spaces = 0;
    std::uint64_t dashes = 0;
    std::uint64_t others = 0;  // neither a dot nor a dash nor a space
};

BlockBytes Classify(const char* bytes) {
    BlockBytes block;
    std::uint64_t dots = 0;
#ifdef __SSE2__
    const auto mask = [](__m128i v, char byte) {
        return static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(byte)))));
    };
    for (std::size_t i = 0; i < kBlockBytes; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        block.spaces |= mask(v, ' ') << i;
        block.dashes |= mask(v, '-') << i;
        dots |= mask(v, '.') << i;
    }
#else
    for (std::size_t i = 0; i < kBlockBytes; ++i) {
        block.spaces |= static_cast<std::uint64_t>(bytes[i] == ' ') << i;
        block.dashes |= static_cast<std::uint64_t>(bytes[i] == '-') << i;
        dots |= static_cast<std::uint64_t>(bytes[i] == '.') << i;
    }
#endif
    block.others = ~(block.spaces | block.dashes | dots);
    return block;
}

// Reads the signs from `at` on one after another, each ending at its space.
LetterPairs ReadSignsOneByOne(std::string_view signs, std::size_t at, LetterPairs pairs,
                              KanaBlock& block) {
    while (at < signs.size()) {
        pairs.out = block.MakeRoom(pairs.out, sizeof(std::uint16_t));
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
    return pairs;
}

// The letters of a 64-byte block, found before any is paired so that reading a sign never
// waits on the pairing of the one before. A block holds at most 32 signs, and the letter left
// unpaired from the block before comes first.
struct BlockLetters {
    std::array<char, kBlockBytes / 2 + 1> letters;
    std::size_t count = 0;

    // Keeps `letter` unless it is 0 (no letter), without a branch.
    void Add(char letter) {
        letters[count] = letter;
        count += letter != '\0' ? 1 : 0;
    }
};

// The letter of the sign in bits `first` to `space` (not included) of the block, or 0.
char LetterInBlock(const BlockBytes& bytes, std::size_t first, std::size_t space) {
    const std::size_t length = space - first;
    const std::uint64_t symbols = ((std::uint64_t{1} << length) - 1) << first;
    const bool readable = length <= detail::kMaxSignLength && (bytes.others & symbols) == 0;
    // An unreadable sign looks up the key of the empty sign, which has no letter.
    const auto key =
        static_cast<unsigned>(((bytes.dashes & symbols) >> first) | (std::uint64_t{1} << length));
    return detail::kLetterBySignKey[readable ? key : 1u];
}

// Appends the kana of `signs`, which end with a space (or are empty) and hold no line break.
// The spaces, dashes and other bytes of 64 bytes are found at once, so that where each sign
// starts does not wait for the sign before it to be read, and a sign within the block is
// its bits of the dashes. A sign that began in an earlier block is read by its eight-byte
// load; the last bytes, where such a load could run past the end, one sign after another.
void AppendKana(std::string_view signs, char& unpaired, SjisText& kana) {
    KanaBlock block(kana);
    LetterPairs pairs{unpaired, block.Begin()};
    std::size_t signStart = 0;
    std::size_t start = 0;
    for (; start + kBlockBytes + sizeof(std::uint64_t) <= signs.size(); start += kBlockBytes) {
        const BlockBytes bytes = Classify(signs.data() + start);
        std::uint64_t spaces = bytes.spaces;
        if (spaces == 0) {
            continue;
        }
        BlockLetters letters;
        letters.Add(pairs.pending);
        std::size_t space = static_cast<std::size_t>(std::countr_zero(spaces));
        const std::size_t length = start + space - signStart;
        letters.Add(length <= detail::kMaxSignLength ? LetterOf(LoadEight(signs.data() + signStart),
                                                                static_cast<unsigned>(length))
                                                     : '\0');
        for (spaces &= spaces - 1; spaces != 0; spaces &= spaces - 1) {
            const std::size_t first = space + 1;
            space = static_cast<std::size_t>(std::countr_zero(spaces));
            letters.Add(LetterInBlock(bytes, first, space));
        }
        signStart = start + space + 1;
        // A letter takes two bytes at least, a kana two letters: 2 bytes for every 4.
        pairs.out = block.MakeRoom(pairs.out, kBlockBytes / 2);
        std::size_t i = 0;
        for (; i + 1 < letters.count; i += 2) {
            const std::uint16_t kana =
                kKanaByCodes[detail::PairKey(letters.letters[i], letters.letters[i + 1])];
            std::memcpy(pairs.out, &kana, sizeof kana);
            pairs.out += kana != 0 ? sizeof kana : 0;
        }
        pairs.pending = i < letters.count ? letters.letters[i] : '\0';
    }
    pairs = ReadSignsOneByOne(signs, signStart, pairs, block);
    block.Finish(pairs.out);
    unpaired = pairs.pending;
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
    if (!kept_.empty()) {
        // The kept sign is finished by the piece's first space; the rest is read in place.
        const std::size_t firstSpace = morse.find(' ');
        kept_.append(morse.substr(0, firstSpace + 1));
        AppendKana(WithoutLineBreaks(kept_, joined_), unpaired_, kana);
        kept_.clear();
        morse.remove_prefix(firstSpace + 1);
    }
    const std::size_t end = morse.rfind(' ') + 1;
    AppendKana(WithoutLineBreaks(morse.substr(0, end), joined_), unpaired_, kana);
    kept_.assign(morse.substr(end));
}

void MorseDecoder::Finish(SjisText&) {
    kept_.clear();
    unpaired_ = '\0';
}

}  // namespace kirune
