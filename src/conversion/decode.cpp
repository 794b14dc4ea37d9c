#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "conversion/conversion.h"
#include "conversion/index.h"
#include "conversion/output_block.h"
#include "conversion/sign_words.h"

namespace kirune {

namespace {

using detail::BytesBeforeSpace;
using detail::LoadEight;
using detail::OutputBlock;
using detail::ReadWholeSigns;
using detail::UpToLastSpace;

// The letter of the sign in the first `length` bytes of the word, or 0 for none.
char LetterOf(std::uint64_t word, unsigned length) {
    return detail::kLetterBySignKey[detail::SignKeyOf(word, length)];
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

constexpr std::size_t kBlockBytes = 64;

// Where the letters read go: each of these is kept apart from the block it writes into, so
// that its fields can live in registers (stores of bytes through a pointer into the same
// object would have to be assumed to change them), and is passed by value.
//
// Pairs letters from the first one read, as they come, and writes each pair's kana at
// `out`.
struct LetterPairs {
    // A kana takes two bytes, and at most 33 letters come from a block with the carried one.
    static constexpr std::size_t kRoomPerBlock = 32;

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

    // The letter that goes before the next block's letters.
    char TakeCarried() {
        const char carried = pending;
        pending = '\0';
        return carried;
    }

    // Pairs the letters from `first` to `last` as they come; a last letter without a
    // partner is left pending.
    void AddBlock(const char* first, const char* last) {
        for (; last - first >= 2; first += 2) {
            const std::uint16_t kana = kKanaByCodes[detail::PairKey(first[0], first[1])];
            std::memcpy(out, &kana, sizeof kana);
            out += kana != 0 ? sizeof kana : 0;
        }
        pending = first != last ? *first : '\0';
    }
};

// Writes the letters at `out` as they are, to be paired later.
struct LetterCopies {
    static constexpr std::size_t kRoomPerBlock = kBlockBytes / 2;

    char* out;

    // Needs room for one letter at `out`.
    void Add(char letter) {
        *out = letter;
        out += letter != '\0' ? 1 : 0;
    }

    char TakeCarried() { return '\0'; }

    void AddBlock(const char* first, const char* last) {
        const auto size = static_cast<std::size_t>(last - first);
        std::memcpy(out, first, size);
        out += size;
    }
};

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
template <typename Letters>
Letters ReadSignsOneByOne(std::string_view signs, std::size_t at, Letters pairs,
                          OutputBlock& block) {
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

// Letters written one after another, each 0 (no letter) left out without a branch. Kept
// apart from the array it writes into, as LetterPairs is, so that its end can live in a
// register.
struct LetterList {
    char* end;

    void Add(char letter) {
        *end = letter;
        end += letter != '\0' ? 1 : 0;
    }
};

// A block holds at most 32 signs, and the letter left unpaired from the block before comes
// first.
using BlockLetters = std::array<char, kBlockBytes / 2 + 1>;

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

// The letter of the sign that ends before a space, by which of the seven bytes before the
// space are spaces and which dashes (bit 6 of each for the byte just before it); the others
// are dots. 0 when none of the seven is a space, as a sign of seven symbols or more has no
// letter.
constexpr auto kLetterBySevenBytes = [] {
    std::array<char, 1u << 14> letters{};
    for (unsigned spaces = 1; spaces < 0x80; ++spaces) {
        const unsigned length = static_cast<unsigned>(std::countl_zero(spaces << 25));
        for (unsigned dashes = 0; dashes < 0x80; ++dashes) {
            const unsigned key = (dashes >> (7 - length)) | (1u << length);
            letters[(spaces << 7) | dashes] = detail::kLetterBySignKey[key];
        }
    }
    return letters;
}();

char LetterBefore(std::uint64_t spacesBefore, std::uint64_t dashesBefore) {
    return kLetterBySevenBytes[((spacesBefore & 0x7F) << 7) | (dashesBefore & 0x7F)];
}

// Reads the signs of a block of dots, dashes and spaces only, whose signs that began in the
// block before hold no other byte either: each sign by the seven bytes before its space,
// without knowing where the sign before it ended.
LetterList ReadCleanBlock(const BlockBytes& bytes, const BlockBytes& previous, LetterList letters) {
    constexpr std::uint64_t kFirstSeven = 0x7F;
    const std::uint64_t carriedSpaces = (bytes.spaces << 7) | (previous.spaces >> 57);
    const std::uint64_t carriedDashes = (bytes.dashes << 7) | (previous.dashes >> 57);
    for (std::uint64_t spaces = bytes.spaces & kFirstSeven; spaces != 0; spaces &= spaces - 1) {
        const int space = std::countr_zero(spaces);
        letters.Add(LetterBefore(carriedSpaces >> space, carriedDashes >> space));
    }
    for (std::uint64_t spaces = bytes.spaces & ~kFirstSeven; spaces != 0; spaces &= spaces - 1) {
        const int space = std::countr_zero(spaces);
        letters.Add(LetterBefore(bytes.spaces >> (space - 7), bytes.dashes >> (space - 7)));
    }
    return letters;
}

// Reads the signs of any block: each from the end of the one before, a sign that began in
// an earlier block by its eight-byte load from `signStart`.
LetterList ReadBlock(const BlockBytes& bytes, const char* signStart, std::size_t carried,
                     LetterList letters) {
    std::uint64_t spaces = bytes.spaces;
    std::size_t space = static_cast<std::size_t>(std::countr_zero(spaces));
    const std::size_t length = carried + space;
    letters.Add(length <= detail::kMaxSignLength
                    ? LetterOf(LoadEight(signStart), static_cast<unsigned>(length))
                    : '\0');
    for (spaces &= spaces - 1; spaces != 0; spaces &= spaces - 1) {
        const std::size_t first = space + 1;
        space = static_cast<std::size_t>(std::countr_zero(spaces));
        letters.Add(LetterInBlock(bytes, first, space));
    }
    return letters;
}

// Reads the letters of `signs`, which end with a space (or are empty) and hold no line
// break, into `letters`, writing in `block`. The spaces, dashes and other bytes of 64 bytes
// are found at once, and the letters of the block are found before any goes on, so that
// reading a sign waits neither on the sign before it nor on pairing. The last bytes, where
// a 64-byte load could run past the end, are read one sign after another.
template <typename Letters>
Letters ReadSigns(std::string_view signs, Letters letters, OutputBlock& block) {
    std::size_t signStart = 0;
    std::size_t start = 0;
    // The text starts after a space.
    BlockBytes previous{.spaces = std::uint64_t{1} << 63};
    for (; start + kBlockBytes + sizeof(std::uint64_t) <= signs.size(); start += kBlockBytes) {
        const BlockBytes bytes = Classify(signs.data() + start);
        if (bytes.spaces != 0) {
            BlockLetters blockLetters;
            LetterList list{blockLetters.data()};
            list.Add(letters.TakeCarried());
            list = (bytes.others | (previous.others >> 57)) == 0
                       ? ReadCleanBlock(bytes, previous, list)
                       : ReadBlock(bytes, signs.data() + signStart, start - signStart, list);
            signStart =
                start + kBlockBytes - static_cast<std::size_t>(std::countl_zero(bytes.spaces));
            letters.out = block.MakeRoom(letters.out, Letters::kRoomPerBlock);
            letters.AddBlock(blockLetters.data(), list.end);
        }
        previous = bytes;
    }
    return ReadSignsOneByOne(signs, signStart, letters, block);
}

void AppendKana(std::string_view signs, char& unpaired, SjisText& kana) {
    OutputBlock block(kana);
    const LetterPairs pairs = ReadSigns(signs, LetterPairs{unpaired, block.Begin()}, block);
    block.Finish(pairs.out);
    unpaired = pairs.pending;
}

void AppendKanaOfLetters(std::string_view letters, char& unpaired, SjisText& kana) {
    OutputBlock block(kana);
    LetterPairs pairs{unpaired, block.Begin()};
    for (std::size_t at = 0; at < letters.size(); at += kBlockBytes) {
        const std::string_view some = letters.substr(at, kBlockBytes);
        pairs.out = block.MakeRoom(pairs.out, kBlockBytes);
        const char* first = some.data();
        // A pending letter pairs with the first one; the rest pair among themselves.
        if (pairs.pending != '\0') {
            pairs.Add(*first++);
        }
        pairs.AddBlock(first, some.data() + some.size());
    }
    block.Finish(pairs.out);
    unpaired = pairs.pending;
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

void MorseDecoder::Add(std::string_view morse, SjisText& kana) {
    ReadWholeSigns(morse, kept_, joined_,
                   [this, &kana](std::string_view signs) { AppendKana(signs, unpaired_, kana); });
}

void MorseDecoder::ReadLetters(std::string_view morse, SjisText& letters) {
    SjisText joined;
    OutputBlock block(letters);
    block.Finish(
        ReadSigns(WithoutLineBreaks(morse, joined), LetterCopies{block.Begin()}, block).out);
}

void MorseDecoder::AddLetters(std::string_view letters, SjisText& kana) {
    if (!kept_.empty()) {
        throw std::logic_error("letters read ahead of an unfinished sign");
    }
    AppendKanaOfLetters(letters, unpaired_, kana);
}

void MorseDecoder::Finish(SjisText&) {
    kept_.clear();
    unpaired_ = '\0';
}

}  // namespace kirune
