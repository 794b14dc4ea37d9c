/*
 * Checks DecodeMorse against rows of Morse text and the Shift JIS hiragana each must give, one
 * parameterized instance per row. A sign is read only once a space ends it, so a last sign with no
 * space after it is lost. A line break followed by a space separates signs, while a break without
 * one joins them. Signs become letters, and letters are paired into kana, so a pair with no kana
 * or a lone last letter gives nothing.
 */
#include <gtest/gtest.h>

#include "conversion/conversion.h"
#include "support/case_name.h"
#include "support/sjis.h"

namespace kirune {
namespace {

using test::Sjis;

// One row: the row's name, the Morse input and the hiragana expected back.
struct DecodeCase {
    const char* name;
    SjisText morse;
    SjisText hiragana;
    // Prints only the name, so a failure names its row instead of dumping raw bytes.
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

// For instance, "-.- .- -. .- /" reads the letters k, a, n and a, which are paired as ka and na to
// give かな.
const DecodeCase kDecodeCases[] = {
    {"kana", "-.- .- -. .- /", Sjis("かな")},
    {"no end mark", "-.- .- -. .- ", Sjis("かな")},
    {"last sign without space is not read", "-.- .- -. .-", Sjis("か")},
    {"empty", "", ""},
    {"end mark alone", "/", ""},
    {"no space at all", "-.-.-.-", ""},
    {"consecutive spaces", "-.-  .- -. .- /", Sjis("かな")},
    {"unknown sign shifts the pairing", "-.-.-.- .- -. .- /", ""},
    {"unpaired last letter", ".- .- .. /", Sjis("あ")},
    {"stray end mark changes nothing", "-.- / .- -. .- /", Sjis("かな")},
    {"break followed by space", "-.- .-\r\n -. .- /", Sjis("かな")},
    {"break without space joins signs", "-.- .-\r\n-. .- /", ""},
    {"letters are not signs", "KA /", ""},
    {"lower-case letters are not signs", "ka /", ""},
    {"end mark spoils the next sign", "-.- .- /-. .- /", Sjis("か")},
    {"re-formed CR LF stays in a sign", ".- .-\r\r\n\n .- .- /", Sjis("あ")},
    {"lone LF and tab belong to the sign", ".- \n.- \t.- .- /", Sjis("あ")},
    {"punctuation", "--..-- --..-- .-.-.- .-.-.- /", Sjis("、。")},
    {"letters without kana are read but unpaired", ".--. .- -.- .- /", Sjis("か")},
    {"pair that is no code", ".-.. .-.. -.- .- /", Sjis("か")},
    {"seven symbols are no sign", "-.-.-.- .- .- /", Sjis("あ")},
    {"double-byte bytes in a sign", "\x82\xA0 .- .- /", Sjis("あ")},
};

class DecodeMorseTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeMorseTest, ReadsKana) {
    EXPECT_EQ(DecodeMorse(GetParam().morse), GetParam().hiragana);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeMorseTest, testing::ValuesIn(kDecodeCases), test::CaseName{});

}  // namespace
}  // namespace kirune
