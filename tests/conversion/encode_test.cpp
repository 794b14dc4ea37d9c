/*
 * Checks EncodeKana against rows of Shift JIS text and the Morse text each must give, and against
 * one long input. Each kana found becomes two letter signs, each followed by a space, and every
 * expected output ends with "/", even when nothing was encoded. Katakana, the prolonged sound
 * mark, other bytes and line breaks add no signs. The raw-byte rows show that a kana is matched on
 * a two-byte window at each byte, so one can be found across two characters or across a removed
 * line break.
 */
#include <gtest/gtest.h>

#include "conversion/conversion.h"
#include "support/case_name.h"
#include "support/sjis.h"

namespace kirune {
namespace {

using test::Sjis;

// One row: its name, the Shift JIS input and the Morse text expected back.
struct EncodeCase {
    const char* name;
    SjisText hiragana;
    SjisText morse;
    // Prints only the name, so a failure names its row instead of dumping raw bytes.
    friend void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }
};

const EncodeCase kEncodeCases[] = {
    {"empty", "", "/"},
    {"no kana", "abc 123", "/"},
    {"a", Sjis("あ"), ".- .- /"},
    {"kana", Sjis("かな"), "-.- .- -. .- /"},
    {"gakkou", Sjis("がっこう"), "--. .- --.- ..- -.- --- ..- ..- /"},
    {"punctuation", Sjis("きょう、はれ。"),
     "-.- .. -..- --- ..- ..- --..-- --..-- .... .- .-. . .-.-.- .-.-.- /"},
    {"one-symbol signs", Sjis("え"), ". . /"},
    {"p row has no code", Sjis("ぱ"), "/"},
    {"katakana has no code", Sjis("カナ"), "/"},
    {"others dropped between kana", Sjis("あ ア い"), ".- .- .. .. /"},
    {"prolonged sound mark dropped", Sjis("らーめん"), ".-. .- -- . -. -. /"},
    {"lines are joined", Sjis("か") + "\r\n" + Sjis("な"), "-.- .- -. .- /"},
    {"lone CR and LF are stepped over", Sjis("か") + "\r\n\n" + Sjis("な") + "\r",
     "-.- .- -. .- /"},
    // ＝A is 81 81 41: the window at the second byte is 、 (81 41).
    {"window straddling two characters", "\x81\x81\x41", "--..-- --..-- /"},
    // ｂｱ is 82 82 B1: the window at the second byte is こ (82 B1).
    {"full-width b then half-width katakana", "\x82\x82\xB1", "-.- --- /"},
    {"window across a removed line break", "\x82\x82\r\n\xB1", "-.- --- /"},
    {"last byte alone matches nothing", Sjis("か") + "\x82", "-.- .- /"},
};

class EncodeKanaTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeKanaTest, WritesSigns) {
    EXPECT_EQ(EncodeKana(GetParam().hiragana), GetParam().morse);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodeKanaTest, testing::ValuesIn(kEncodeCases), test::CaseName{});

// Each あ gives ".- .- " (6 bytes), so 10000 lines must give 60000 bytes plus the final "/", with
// no line break in between.
TEST(EncodeKana, LongTextStaysOnOneLine) {
    const SjisText morse = EncodeKana(test::Repeat(Sjis("あ\r\n"), 10000));
    EXPECT_EQ(morse, test::Repeat(".- .- ", 10000) + "/");
}

}  // namespace
}  // namespace kirune
