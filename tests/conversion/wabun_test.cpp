// Wabun encoding and decoding, from the chart of the code and from Morse text written
// elsewhere.

#include "conversion/wabun.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "conversion/index.h"
#include "conversion/tables.h"
#include "conversion/wabun_tables.h"
#include "support/case_name.h"
#include "support/sjis.h"

namespace kirune {
namespace {

using test::Sjis;

// One row: its name, an input and an expected output. Which of them is plain text and which is
// Morse depends on the table the row sits in.
struct WabunCase {
    const char* name;
    SjisText in;
    SjisText out;
    // Prints only the name, so a failure names its row instead of dumping raw bytes.
    friend void PrintTo(const WabunCase& c, std::ostream* os) { *os << c.name; }
};

// Both ways: the text encodes to the Morse text, and the Morse text decodes to the text.
const WabunCase kChartCases[] = {
    {"a row", Sjis("あいうえお"), "--.-- .- ..- -.--- .-... /"},
    {"ka row", Sjis("かきくけこ"), ".-.. -.-.. ...- -.-- ---- /"},
    {"sa row", Sjis("さしすせそ"), "-.-.- --.-. ---.- .---. ---. /"},
    {"ta row", Sjis("たちつてと"), "-. ..-. .--. .-.-- ..-.. /"},
    {"na row", Sjis("なにぬねの"), ".-. -.-. .... --.- ..-- /"},
    {"ha row", Sjis("はひふへほ"), "-... --..- --.. . -.. /"},
    {"ma row", Sjis("まみむめも"), "-..- ..-.- - -...- -..-. /"},
    {"ya row", Sjis("やゆよ"), ".-- -..-- -- /"},
    {"ra row", Sjis("らりるれろ"), "... --. -.--. --- .-.- /"},
    {"wa row", Sjis("わゐゑをん"), "-.- .-..- .--.. .--- .-.-. /"},
    {"ga row", Sjis("がぎぐげご"), ".-.. .. -.-.. .. ...- .. -.-- .. ---- .. /"},
    {"za row", Sjis("ざじずぜぞ"), "-.-.- .. --.-. .. ---.- .. .---. .. ---. .. /"},
    {"da row", Sjis("だぢづでど"), "-. .. ..-. .. .--. .. .-.-- .. ..-.. .. /"},
    {"ba row", Sjis("ばびぶべぼ"), "-... .. --..- .. --.. .. . .. -.. .. /"},
    {"pa row", Sjis("ぱぴぷぺぽ"), "-... ..--. --..- ..--. --.. ..--. . ..--. -.. ..--. /"},
    {"marks", Sjis("ー、。（）"), ".--.- .-.-.- .-.-.. -.--.- .-..-. /"},
    {"marks that join nothing", Sjis("゛゜あ゛"), ".. ..--. --.-- .. /"},
    {"u and a voiced mark stay apart", Sjis("う゛"), "..- .. /"},
    {"ka takes no semi-voiced mark", Sjis("か゜"), ".-.. ..--. /"},
    {"digits", "0123456789", "----- .---- ..--- ...-- ....- ..... -.... --... ---.. ----. /"},
    {"digits among kana keep the mode", Sjis("あ1い"), "--.-- .---- .- /"},
    {"letters start with SN", "ABC", "...-. .- -... -.-. /"},
    {"SN in the middle", Sjis("あA"), "--.-- ...-. .- /"},
    {"DO before the next kana", Sjis("Aあ"), "...-. .- -..--- --.-- /"},
    {"digits among letters keep the mode", Sjis("JA1ABCです"),
     "...-. .--- .- .---- .- -... -.-. -..--- .-.-- .. ---.- /"},
    {"word gaps", Sjis("あ い A う"), "--.-- / .- / ...-. .- / -..--- ..- /"},
    {"empty", "", "/"},
};

class WabunChart : public testing::TestWithParam<WabunCase> {};

// The chart rows are checked in both directions: encoding `in` gives `out`.
TEST_P(WabunChart, Encodes) {
    EXPECT_EQ(EncodeWabun(GetParam().in), GetParam().out);
}

// Decoding `out` must give `in` back, so chart rows use only hiragana, upper-case letters and
// single spaces.
TEST_P(WabunChart, Decodes) {
    EXPECT_EQ(DecodeWabun(GetParam().out), GetParam().in);
}

INSTANTIATE_TEST_SUITE_P(Cases, WabunChart, testing::ValuesIn(kChartCases), test::CaseName{});

// Encode-only rows: their inputs decode to hiragana, upper case or one space, not back to
// themselves.
const WabunCase kEncodeCases[] = {
    {"small kana full size", Sjis("ぁぃぅぇぉっゃゅょゎ"),
     "--.-- .- ..- -.--- .-... .--. .-- -..-- -- -.- /"},
    {"katakana", Sjis("カタカナ"), ".-.. -. .-.. .-. /"},
    {"voiced katakana", Sjis("ガパ"), ".-.. .. -... ..--. /"},
    {"small katakana", Sjis("ァッヮヵヶ"), "--.-- .--. -.- .-.. -.-- /"},
    {"wi we wo in katakana", Sjis("ヰヱヲ"), ".-..- .--.. .--- /"},
    {"vu is u and a voiced mark", Sjis("ヴ"), "..- .. /"},
    {"half-width katakana", Sjis("ｶﾅｯﾃ"), ".-.. .-. .--. .-.-- /"},
    {"half-width voiced marks", Sjis("ｶﾞﾊﾟ"), ".-.. .. -... ..--. /"},
    {"half-width marks", Sjis("ｰ､｡"), ".--.- .-.-.- .-.-.. /"},
    {"half-width brackets and dot dropped", Sjis("｢ｱ･｣"), "--.-- /"},
    {"full-width digits", Sjis("０９"), "----- ----. /"},
    {"lower-case letters", "abc", "...-. .- -... -.-. /"},
    {"full-width letters", Sjis("Ｊａ"), "...-. .--- .- /"},
    {"gap run of every kind", Sjis("あ \t\r\n　い"), "--.-- / .- /"},
    {"no gap at the start or the end", Sjis(" \r\nあ　 "), "--.-- /"},
    {"gaps alone", Sjis(" 　\r\n"), "/"},
    {"gap before SN", Sjis("あ B"), "--.-- / ...-. -... /"},
    {"dropped characters", Sjis("漢あ☆い!?ゝ"), "--.-- .- /"},
    {"dropped characters between gaps give one gap", Sjis("あ ☆ い"), "--.-- / .- /"},
    {"lone lead byte at the end", "\x82\xA0\x82", "--.-- /"},
    {"a lead byte takes the byte after it", "\x82 \x82\xA0", "--.-- /"},
    {"mode lasts across gaps", Sjis("A B"), "...-. .- / -... /"},
};

class WabunEncoding : public testing::TestWithParam<WabunCase> {};

TEST_P(WabunEncoding, Encodes) {
    EXPECT_EQ(EncodeWabun(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, WabunEncoding, testing::ValuesIn(kEncodeCases), test::CaseName{});

// Morse text as others write it.
const WabunCase kDecodeCases[] = {
    {"no end mark", "--.-- .- ", Sjis("あい")},
    {"last sign without space is not read", "--.-- .-", Sjis("あ")},
    {"DO at the start", "-..--- --.-- /", Sjis("あ")},
    {"SN at the end", "--.-- ...-. /", Sjis("あ")},
    {"SN in International mode", "...-. .- ...-. -... /", "AB"},
    {"DO in Wabun mode", "--.-- -..--- .- /", Sjis("あい")},
    {"DO and SN only as joined signs", "-.. --- ... -. /", Sjis("ほれらた")},
    {"digits in both modes", ".---- ...-. ..--- /", "12"},
    {"International punctuation", "...-. -..-. ..--.. -...- /", "/?="},
    {"punctuation signs in Wabun are kana", "-..-. /", Sjis("も")},
    {"Wabun sign without a letter in International mode", "...-. .-..- .- /", "A"},
    {"unknown signs add nothing", "........ x --.-- .-.-.-. /", Sjis("あ")},
    {"a mark joins across an unknown sign", ".-.. ........ .. /", Sjis("が")},
    {"a mark in International mode is a letter", ".-.. ...-. .. /", Sjis("かI")},
    {"a mark after a gap stands alone", ".-.. / .. /", Sjis("か ゛")},
    {"a second mark stands alone", ".-.. .. .. /", Sjis("が゛")},
    {"a mark after a letter stands alone", "...-. .- -..--- .. /", Sjis("A゛")},
    {"a run of gaps is one space", "--.-- / / / .- /", Sjis("あ い")},
    {"no space at the start or the end", "/ / --.-- / / ", Sjis("あ")},
    {"gap around signs without meaning", "--.-- / ........ / .- /", Sjis("あ い")},
    {"doubled slash is no gap", "--.-- // .- /", Sjis("あい")},
    {"break followed by space", "--.--\r\n .- /", Sjis("あい")},
    {"break inside a sign joins it", "--.-\r\n- /", Sjis("あ")},
    {"lone LF belongs to the sign", "--.-- \n.- .- /", Sjis("あい")},
    {"consecutive spaces", "--.--   .- /", Sjis("あい")},
    {"letters typed for signs", "KA ka /", ""},
    {"nothing", "", ""},
};

// Decode-only rows: Morse text with extra spaces, breaks, unknown tokens or mode signs in odd
// places.
class WabunDecoding : public testing::TestWithParam<WabunCase> {};

TEST_P(WabunDecoding, Decodes) {
    EXPECT_EQ(DecodeWabun(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, WabunDecoding, testing::ValuesIn(kDecodeCases), test::CaseName{});

// Each sign has one meaning in each mode: no row of a table hides another.
TEST(WabunTables, SignsAreDistinctInEachMode) {
    // Both sets start with the two mode signs, so no row of any table may reuse them.
    std::set<std::string_view> wabun = {kToWabunSign, kToInternationalSign};
    std::set<std::string_view> international = wabun;
    // Figures are added to both sets because a digit reads the same in either mode.
    for (const auto figure : FigureSigns) {
        EXPECT_TRUE(wabun.insert(figure).second) << figure;
        EXPECT_TRUE(international.insert(figure).second) << figure;
    }
    // insert returns false in .second when the sign is already in the set, which marks a clash.
    for (const WabunSign& row : WabunSigns) {
        EXPECT_TRUE(wabun.insert(row.sign).second) << row.sign;
    }
    // Only the first 26 rows, the letters; the comma and full stop rows of MorseCodes are left
    // out.
    for (std::size_t letter = 0; letter < 26; ++letter) {
        EXPECT_TRUE(international.insert(MorseCodes[letter]).second) << MorseCodes[letter];
    }
    for (const InternationalMark& row : InternationalMarks) {
        EXPECT_TRUE(international.insert(row.sign).second) << row.sign;
    }
    // Every sign in either mode must fit within detail::kMaxSignLength.
    for (const auto& sign : wabun) {
        EXPECT_LE(sign.size(), detail::kMaxSignLength) << sign;
    }
    for (const auto& sign : international) {
        EXPECT_LE(sign.size(), detail::kMaxSignLength) << sign;
    }
}

// Random texts of kana, marks, digits, letters and spaces, and what decoding their encoding
// must give: hiragana full size, letters in upper case, one space between words.
class WabunRoundTrip : public testing::Test {
  protected:
    static constexpr int kRounds = 2000;

    // A fragment of input text in UTF-8 and what decoding its encoding must give; Sjis converts
    // both before comparing.
    struct Piece {
        std::string text;
        std::string decoded;
    };

    static std::vector<Piece> Pieces() {
        static const std::string_view kSmall = "ぁあぃいぅうぇえぉおっつゃやゅゆょよゎわ";
        std::vector<Piece> pieces;
        // Writes a code point as three UTF-8 bytes, which fits every code point from U+0800 to
        // U+FFFF: あ (U+3042) gives E3 81 82.
        const auto utf8 = [](char32_t c) {
            std::string s;
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
            return s;
        };
        // Each hiragana from ぁ to ん is added with its katakana, found at the fixed offset ァ − ぁ,
        // and both expect the hiragana.
        for (char32_t c = U'ぁ'; c <= U'ん'; ++c) {
            std::string full = utf8(c);
            // kSmall holds small/full pairs of three-byte characters, so a pair starts every 6
            // bytes. ぁ is found at 0 and is replaced by あ, the 3 bytes after it. あ is found at 3,
            // and since 3 % 6 != 0 it stays as it is.
            const std::size_t at = kSmall.find(full);
            if (at != std::string_view::npos && at % 6 == 0) {
                full = std::string(kSmall.substr(at + 3, 3));
            }
            pieces.push_back({utf8(c), full});
            pieces.push_back({utf8(c + (U'ァ' - U'ぁ')), full});
        }
        // Pieces outside that range, or whose decoding differs: ヴ splits into う and a voiced mark,
        // ヵ and ヶ become full-size, and full-width or lower-case letters and digits come back as
        // upper-case ASCII.
        const Piece kOthers[] = {
            {"ヴ", "う゛"}, {"ヵ", "か"}, {"ヶ", "け"}, {"ー", "ー"}, {"、", "、"},
            {"。", "。"},   {"（", "（"}, {"）", "）"}, {"7", "7"},   {"０", "0"},
            {"A", "A"},     {"z", "Z"},   {"Ｑ", "Q"},
        };
        pieces.insert(pieces.end(), std::begin(kOthers), std::end(kOthers));
        return pieces;
    }

    std::mt19937 random_{1717};
};

TEST_F(WabunRoundTrip, DecodingAnEncodingGivesTheHiragana) {
    const std::vector<Piece> pieces = Pieces();
    // Runs one past the last piece; that extra draw adds a gap instead.
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size());
    std::uniform_int_distribution<std::size_t> length(0, 60);
    for (int round = 0; round < kRounds; ++round) {
        std::string text, decoded;
        // gap is set only once something has been decoded and is cleared by the next piece. So
        // leading gaps, runs of gaps and trailing gaps all give no extra space: " あ  い " must
        // decode to "あ い".
        bool gap = false;
        for (std::size_t n = length(random_); n > 0; --n) {
            const std::size_t k = pick(random_);
            if (k == pieces.size()) {
                // A gap is either one space or an ideographic space followed by CR LF, a run that
                // must still count as one gap.
                text += random_() % 2 == 0 ? " " : "　\r\n";
                gap = !decoded.empty();
                continue;
            }
            text += pieces[k].text;
            decoded += (gap ? " " : "") + pieces[k].decoded;
            gap = false;
        }
        const SjisText morse = EncodeWabun(Sjis(text));
        ASSERT_EQ(DecodeWabun(morse), Sjis(decoded)) << text << "\n" << morse;
    }
}

// Tokens that mean nothing in either mode change nothing wherever they fall.
TEST_F(WabunRoundTrip, TokensWithoutMeaningChangeNothing) {
    static const std::string_view kStray[] = {"........ ", "x ",       " ",
                                              "// ",       "-.-.-.- ", "\x82\xA0 "};
    const std::vector<Piece> pieces = Pieces();
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int round = 0; round < kRounds; ++round) {
        std::string text;
        // About one draw in five is a space; the rest are pieces.
        for (std::size_t n = random_() % 40; n > 0; --n) {
            text += random_() % 5 == 0 ? " " : pieces[pick(random_)].text;
        }
        const SjisText morse = EncodeWabun(Sjis(text));
        SjisText spoilt;
        // Copies the encoding one sign at a time with its space, adding a stray token after about
        // one sign in three.
        for (std::size_t at = 0, space = morse.find(' '); space != SjisText::npos;
             at = space + 1, space = morse.find(' ', at)) {
            spoilt.append(morse, at, space + 1 - at);
            if (random_() % 3 == 0) {
                spoilt += kStray[random_() % std::size(kStray)];
            }
        }
        // The check is against decoding the untouched Morse text, so the expected result never
        // depends on how the pieces decode.
        ASSERT_EQ(DecodeWabun(spoilt), DecodeWabun(morse)) << spoilt;
    }
}

}  // namespace
}  // namespace kirune
