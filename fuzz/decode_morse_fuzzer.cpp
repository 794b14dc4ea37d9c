// DecodeMorse: its output is kana-table characters only, and it agrees with a plain
// reading that cuts signs off the front of the text.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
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

// Deletes one sign and its space at a time from the front of the text; what is left when
// no space remains is never read. The letters are then paired from the first one, each
// pair compared with every code of the kana table.
KIRUNE_REFERENCE SjisText ReferenceDecode(const SjisText& morse) {
    std::string text = kirune::ReplaceAll(morse, "\r\n", "");
    std::string letters;
    for (std::size_t space = text.find(' '); space != std::string::npos; space = text.find(' ')) {
        const std::string_view sign = std::string_view(text).substr(0, space);
        for (std::size_t row = 0; row < MorseCodes.size(); ++row) {
            if (SameBytes(sign, MorseCodes[row])) {
                letters += CodeLetters[row];
            }
        }
        text.erase(0, space + 1);
    }
    SjisText kana;
    for (std::size_t i = 1; i <= letters.size() / 2; ++i) {
        const std::string_view pair = std::string_view(letters).substr(2 * i - 2, 2);
        for (std::size_t row = 0; row < KanaCodes.size(); ++row) {
            if (SameBytes(pair, KanaCodes[row])) {
                kana += KanaChars[row];
            }
        }
    }
    return kana;
}

KIRUNE_REFERENCE bool IsKanaTableText(std::string_view text) {
    if (text.size() % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); i += 2) {
        bool found = false;
        for (const auto kana : KanaChars) {
            found = found || SameBytes(text.substr(i, 2), kana);
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

// The symbols, the separator, the end mark, line-break bytes and a letter that is no sign.
constexpr std::string_view kAlphabet = ".- .- .-/\r\na";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    TextSource source(data, kAlphabet);
    const SjisText morse = source.TakeRest();

    const SjisText kana = kirune::DecodeMorse(morse);
    if (!IsKanaTableText(kana)) {
        Fail("the result holds only kana-table characters",
             {Bytes("morse", morse), Bytes("kana", kana)});
    }
    const SjisText expected = ReferenceDecode(morse);
    if (kana != expected) {
        Fail("DecodeMorse agrees with cutting signs off the front",
             {Bytes("morse", morse), Bytes("expected", expected), Bytes("actual", kana)});
    }
    return 0;
}
