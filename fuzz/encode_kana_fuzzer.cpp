// EncodeKana: the shape of its output, agreement with a plain reading of the two-stage
// table lookup, and the round trip of kana-table text through DecodeMorse.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/conversion.h"
#include "conversion/tables.h"
#include "support/check.h"
#include "support/input.h"
#include "support/reference.h"

namespace {

using kirune::CodeLetters;
using kirune::KanaChars;
using kirune::KanaCodes;
using kirune::MorseCodes;
using kirune::SjisText;
using namespace kirune::fuzz;

// Every byte position starts a two-byte window (the last one a single byte) that is
// compared with every kana of the table; then every letter is compared with every letter
// of the Morse table.
KIRUNE_REFERENCE SjisText ReferenceEncode(const SjisText& hiragana) {
    const std::string text = kirune::ReplaceAll(hiragana, "\r\n", "");
    std::string letters;
    for (std::size_t p = 1; p <= text.size(); ++p) {
        const std::string_view window = std::string_view(text).substr(p - 1, 2);
        for (std::size_t row = 0; row < KanaChars.size(); ++row) {
            if (SameBytes(window, KanaChars[row])) {
                letters += KanaCodes[row];
            }
        }
    }
    SjisText morse;
    for (const char letter : letters) {
        for (std::size_t row = 0; row < CodeLetters.size(); ++row) {
            if (SameBytes(std::string_view(&letter, 1), CodeLetters[row])) {
                morse += MorseCodes[row];
                morse += ' ';
            }
        }
    }
    return morse + "/";
}

KIRUNE_REFERENCE std::optional<char> LetterOfSign(std::string_view sign) {
    for (std::size_t row = 0; row < MorseCodes.size(); ++row) {
        if (SameBytes(sign, MorseCodes[row])) {
            return CodeLetters[row][0];
        }
    }
    return std::nullopt;
}

KIRUNE_REFERENCE bool IsKanaCode(std::string_view pair) {
    for (const auto code : KanaCodes) {
        if (SameBytes(pair, code)) {
            return true;
        }
    }
    return false;
}

// True for a run of Morse-table signs, each followed by one space, then "/", whose signs
// read two by two spell codes of the kana table.
KIRUNE_REFERENCE bool IsEncoderOutput(std::string_view morse) {
    if (!morse.ends_with('/')) {
        return false;
    }
    std::string_view signs = morse.substr(0, morse.size() - 1);
    std::string letters;
    while (!signs.empty()) {
        const std::size_t space = signs.find(' ');
        if (space == std::string_view::npos) {
            return false;
        }
        const auto letter = LetterOfSign(signs.substr(0, space));
        if (!letter) {
            return false;
        }
        letters += *letter;
        signs.remove_prefix(space + 1);
    }
    if (letters.size() % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < letters.size(); i += 2) {
        if (!IsKanaCode(std::string_view(letters).substr(i, 2))) {
            return false;
        }
    }
    return true;
}

// Bytes of kana-table characters (both lead bytes, trail bytes of several rows), a byte of
// the lead range that is in no kana, a half-width katakana, CR, LF and a space: enough for
// windows that straddle characters and line breaks.
constexpr std::string_view kAlphabet = "\x81\x82\xA0\xA9\xC8\x41\x42\x9F\xB1\xE0\r\n ";

// The data read as kana-table rows, with every byte that names no row kept as an ASCII
// byte between them (CR and LF included), and the kana alone.
struct KanaWithNoise {
    SjisText text;
    SjisText kana;
};

KanaWithNoise KanaTextFrom(std::string_view bytes) {
    KanaWithNoise result;
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < KanaChars.size()) {
            result.text += KanaChars[byte];
            result.kana += KanaChars[byte];
        } else {
            result.text += static_cast<char>(byte & 0x7F);
        }
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    TextSource source(data, kAlphabet);
    const SjisText hiragana = source.TakeRest();

    const SjisText morse = kirune::EncodeKana(hiragana);
    if (morse.find_first_of("\r\n") != SjisText::npos) {
        Fail("the Morse text holds no line break",
             {Bytes("hiragana", hiragana), Bytes("morse", morse)});
    }
    if (!IsEncoderOutput(morse)) {
        Fail("the Morse text is table signs, each with one space, then /",
             {Bytes("hiragana", hiragana), Bytes("morse", morse)});
    }
    const SjisText expected = ReferenceEncode(hiragana);
    if (morse != expected) {
        Fail("EncodeKana agrees with the table-by-table reading",
             {Bytes("hiragana", hiragana), Bytes("expected", expected), Bytes("actual", morse)});
    }

    // ASCII bytes between kana-table characters never form a window with them, so decoding
    // gives back exactly the kana.
    const KanaWithNoise input =
        KanaTextFrom(std::string_view(reinterpret_cast<const char*>(bytes), size));
    const SjisText roundTrip = kirune::DecodeMorse(kirune::EncodeKana(input.text));
    if (roundTrip != input.kana) {
        Fail(
            "kana-table characters survive encoding and decoding",
            {Bytes("text", input.text), Bytes("expected", input.kana), Bytes("actual", roundTrip)});
    }
    return 0;
}
