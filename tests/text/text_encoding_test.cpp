/*
 * Checks the Shift_JIS conversions case by case. Unicode in: NFC composition, CR LF breaks, one
 * '?' per unmappable character. Shift_JIS in: U+FFFD per undefined code or stray byte. Also checks
 * a round trip of text that Shift_JIS can hold. Random texts are fed in random pieces, cut at
 * LastUtf8Cut or LastSjisCut, and must convert as the whole text does. Cases are named through
 * test::CaseName.
 */
#include "text/text_encoding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/case_name.h"
#include "text/utf8_text.h"

namespace kirune::text {
namespace {

using namespace std::string_literals;

// Unicode input and the Shift_JIS bytes it must read as.
struct ToSjisCase {
    const char* name;
    std::u16string text;
    std::string sjis;
};

class ToSjisTest : public ::testing::TestWithParam<ToSjisCase> {};

TEST_P(ToSjisTest, ReadsAsTheBoxesRead) {
    EXPECT_EQ(ToSjis(GetParam().text), GetParam().sjis);
}

// Cases with NUL use std::string literals so that the NUL is not read as the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToSjisTest,
    ::testing::Values(
        ToSjisCase{"empty", u"", ""}, ToSjisCase{"ASCII", u"-.- .- /", "-.- .- /"},
        ToSjisCase{"kana", u"かな", "\x82\xA9\x82\xC8"},
        ToSjisCase{"punctuation", u"、。", "\x81\x41\x81\x42"},
        ToSjisCase{"half-width katakana", u"ｱ", "\xB1"},
        ToSjisCase{"voiced mark composes", u"か\u3099", "\x82\xAA" /* が */},
        ToSjisCase{"semi-voiced mark composes", u"は\u309A", "\x82\xCF" /* ぱ */},
        ToSjisCase{"katakana vu composes", u"ウ\u3099", "\x83\x94" /* ヴ */},
        ToSjisCase{"Cyrillic io composes", u"Е\u0308", "\x84\x46" /* Ё */},
        ToSjisCase{"ohm sign is omega", u"\u2126", "\x83\xB6" /* Ω */},
        ToSjisCase{"angstrom sign is A with ring, which has no code", u"\u212B", "?"},
        ToSjisCase{"compatibility ideograph is the unified one", u"\uF929", "\x98\x4E" /* 朗 */},
        ToSjisCase{"supplementary compatibility ideograph", u"\U0002F80F", "\x99\x5C" /* 兔 */},
        ToSjisCase{"e with acute has no code but is one character", u"e\u0301", "?"},
        ToSjisCase{"marks in canonical order compose", u"a\u0323\u0302", "?"},
        ToSjisCase{"a mark without a base", u"\u3099か", "?\x82\xA9"},
        ToSjisCase{"hangul jamo compose to one syllable", u"\u1100\u1161\u11A8", "?"},
        ToSjisCase{"musical symbol decomposes to two", u"\U0001D15E", "??"},
        // Qt's NFC read four characters here, against the Unicode standard.
        ToSjisCase{"composed vowel signs after a vowel sign stay composed",
                   u"\U00011127\U0001112E\U0001112F", "???"},
        ToSjisCase{"LF becomes CR LF", u"a\nb\n", "a\r\nb\r\n"},
        ToSjisCase{"CR LF stays one break", u"a\r\nb", "a\r\nb"},
        ToSjisCase{"lone CR is a break", u"a\rb", "a\r\nb"},
        ToSjisCase{"CR CR LF LF", u"\r\r\n\n", "\r\n\r\n\r\n"},
        ToSjisCase{"paragraph separator", u"a\u2029b", "a\r\nb"},
        ToSjisCase{"line separator", u"a\u2028b", "a\r\nb"},
        ToSjisCase{"CR and a line separator are two breaks", u"\r\u2028", "\r\n\r\n"},
        ToSjisCase{"a mark between CR and LF", u"\r\u0301\n", "\r\n?\r\n"},
        ToSjisCase{"no-break space has no code", u"a\u00A0b", "a?b"},
        ToSjisCase{"NUL is kept", u"a\0b"s, "a\0b"s},
        ToSjisCase{"unmappable letter", u"aéb", "a?b"},
        ToSjisCase{"unmappable hangul", u"한국", "??"},
        ToSjisCase{"unmappable pair is one character", u"a\U0001F600b", "a?b"},
        ToSjisCase{"neighbours of an unmappable character survive", u"か€な", "\x82\xA9?\x82\xC8"},
        ToSjisCase{"lone high surrogate",
                   u"a\xD800"
                   u"b",
                   "a?b"},
        ToSjisCase{"lone low surrogate",
                   u"a\xDC00"
                   u"b",
                   "a?b"},
        ToSjisCase{"high surrogate at the end", u"a\xD83D", "a?"},
        ToSjisCase{"swapped pair", u"\xDE00\xD83D", "??"},
        ToSjisCase{"wave dash and minus as glibc has them", u"〜−—¥‾",
                   "\x81\x60\x81\x7C\x81\x5C\\~"},
        ToSjisCase{"NEC and IBM duplicates take the later code", u"ⅰ纊", "\xFA\x40\xFA\x5C"},
        ToSjisCase{"tag characters are left out", u"a\U000E0041b", "ab"}),
    test::CaseName());

TEST(PlainTextToSjis, TakesALineSeparatorAsALineFeedAndANoBreakSpaceAsASpace) {
    // In plain mode the line separator after a CR becomes LF and so joins it as one CR LF, and the
    // no-break space becomes a plain space.
    EXPECT_EQ(PlainTextToSjis(u"a\r\u2028b\u2028\u00A0c\u2029"), "a\r\nb\r\n c\r\n");
}

struct FromSjisCase {
    const char* name;
    std::string sjis;
    std::u16string text;
};

class FromSjisTest : public ::testing::TestWithParam<FromSjisCase> {};

// Besides FromSjis, checks that UTF-8 written from the same bytes reads back into the same
// Shift_JIS as the decoded units do.
TEST_P(FromSjisTest, ReadsEachCharacter) {
    EXPECT_EQ(FromSjis(GetParam().sjis), GetParam().text);
    std::string utf8;
    AppendUtf8OfSjisText(GetParam().sjis, utf8);
    std::u16string fromUtf8;
    // Copies FromSjis's units one by one into a new UTF-16 string.
    for (const char32_t c : FromSjis(GetParam().sjis)) {
        fromUtf8 += static_cast<char16_t>(c);
    }
    EXPECT_EQ(PlainTextToSjis(fromUtf8), SjisOfUtf8(utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, FromSjisTest,
    ::testing::Values(
        FromSjisCase{"empty", "", u""}, FromSjisCase{"kana", "\x82\xA9\x82\xC8", u"かな"},
        FromSjisCase{"CR LF stays", "a\r\nb\r\n", u"a\r\nb\r\n"},
        FromSjisCase{"lone LF", "a\nb", u"a\nb"}, FromSjisCase{"lone CR", "a\rb", u"a\rb"},
        FromSjisCase{"wave dash", "\x81\x60", u"～"},
        FromSjisCase{"backslash and tilde stay ASCII", "\\~", u"\\~"},
        FromSjisCase{"half-width katakana", "\xB1\xDF", u"ｱﾟ"},
        FromSjisCase{"user-defined area", "\xF0\x40", u"\uE000"},
        FromSjisCase{"lone lead byte at the end", "a\x82", u"a\uFFFD"},
        FromSjisCase{"lead byte before a space", "\x82 a", u"\uFFFD a"},
        FromSjisCase{"lead byte before CR LF", "\x82\r\nb", u"\uFFFD\r\nb"},
        FromSjisCase{"undefined double-byte code is one character", "a\x85\x40z", u"a\uFFFDz"},
        FromSjisCase{"lead byte before DEL", "\x82\x7F", u"\uFFFD\x7F"},
        FromSjisCase{"stray single bytes", "\x80\xA0\xFD\xFE\xFF",
                     u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"}),
    test::CaseName());

// Text Shift_JIS can hold comes back as it was, its line breaks as CR LF.
TEST(TextEncoding, TextShiftJisHoldsComesBack) {
    // Each text is copied, so the loop works on a u16string of its own.
    for (const std::u16string text :
         {u"かな\r\n-.- .- -. .- /", u"漢字①～∵髙﨑", u"ＡＢｃ１ｱｲｳ abc 123", u"\r\n\r\na\r\n"}) {
        EXPECT_EQ(FromSjis(ToSjis(text)), text);
    }
}

// UTF-8 read in pieces of random sizes, down to single bytes, and cut where LastUtf8Cut says,
// converts as the whole text does.
TEST(Utf8Text, PiecesConvertAsTheWhole) {
    static const std::string_view kPieces[] = {
        "a",    "-.- ",     "\r",           "\n",     "\r\n",   "か",       "な",
        "、",   "。",       "\u3099",       "\u309A", "\u0301", "カ",       "漢",
        "😀",    "\u00A0",   "\u2028",       "\uFEFF", "\xE3",   "\xE3\x81", "\x81",
        "\xFF", "\xF0\x9F", "\xED\xA0\x80", "\u3094", "ｱ",      "\u0323",   "Е",
    };
    std::mt19937 random(1214);
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        for (std::size_t n = random() % 60; n > 0; --n) {
            text += kPieces[random() % std::size(kPieces)];
        }
        SjisText whole;
        AppendPlainTextSjisOfUtf8(text, whole);
        SjisText streamed;
        std::string waiting;
        // Pieces of up to 3 bytes split multibyte sequences often; pieces of up to 30 bytes split
        // them rarely.
        const std::size_t largest = random() % 2 == 0 ? 3 : 30;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t size = std::min(1 + random() % largest, text.size() - at);
            waiting.append(text, at, size);
            at += size;
            // The prefix up to the cut is converted, and the rest waits to be joined with the next
            // piece.
            const std::size_t cut = LastUtf8Cut(waiting);
            AppendSjisOfUtf8(std::string_view(waiting).substr(0, cut), streamed);
            waiting.erase(0, cut);
        }
        // Flushes whatever is still waiting after the last piece.
        AppendSjisOfUtf8(waiting, streamed);
        ASSERT_EQ(streamed, whole) << text;
    }
}

// Shift_JIS bytes, valid or not, written as UTF-8 in pieces as the whole is written.
TEST(Utf8Text, ShiftJisInPiecesConvertsAsTheWhole) {
    static const std::string_view kPieces[] = {
        "a",        " ",    "\r\n", "\x82\xA9", "\x81\x41", "\x81\x42", "\x82",     "\x81",
        "\x88\xA0", "\xB1", "\x80", "\xA0",     "\xFD",     "\x82\x20", "\xE0\x7F", "\x82\xF2",
    };
    std::mt19937 random(1215);
    for (int round = 0; round < 1500; ++round) {
        SjisText text;
        for (std::size_t n = random() % 60; n > 0; --n) {
            text += kPieces[random() % std::size(kPieces)];
        }
        std::string whole;
        AppendUtf8OfSjisText(text, whole);
        std::string streamed;
        SjisText waiting;
        for (std::size_t at = 0; at < text.size();) {
            // Pieces of 1 to 5 bytes, so lead and trail bytes often land in different pieces.
            const std::size_t size = std::min(1 + random() % 5, text.size() - at);
            waiting.append(text, at, size);
            at += size;
            const std::size_t cut = LastSjisCut(waiting);
            AppendUtf8OfSjis(std::string_view(waiting).substr(0, cut), streamed);
            waiting.erase(0, cut);
        }
        // Writes out the bytes still held back.
        AppendUtf8OfSjis(waiting, streamed);
        ASSERT_EQ(streamed, whole);
    }
}

}  // namespace
}  // namespace kirune::text
