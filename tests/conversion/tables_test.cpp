/*
 * Checks the fixed conversion tables. KanaChars holds the Shift JIS hiragana in row order, and
 * KanaCodes holds each row's two-letter code. CodeLetters and MorseCodes give the Morse sign of
 * each letter from a to z, then comma and full stop. The tests require distinct entries in every
 * array, two bytes with a lead byte for every kana, lead byte 0x81 only for the two punctuation
 * marks, and codes built only from letters of the Morse table.
 */
#include "conversion/tables.h"

#include <gtest/gtest.h>

#include <set>

#include "shared/sjis_text.h"
#include "support/sjis.h"

namespace kirune {
namespace {

// A set drops duplicates, so its size reaches N only when all N entries differ: three entries with
// two of them equal give 2.
template <std::size_t N>
bool AllDistinct(const std::array<std::string_view, N>& entries) {
    return std::set<std::string_view>(entries.begin(), entries.end()).size() == N;
}

TEST(Tables, EveryArrayHoldsDistinctEntries) {
    EXPECT_TRUE(AllDistinct(KanaChars));
    EXPECT_TRUE(AllDistinct(KanaCodes));
    EXPECT_TRUE(AllDistinct(CodeLetters));
    EXPECT_TRUE(AllDistinct(MorseCodes));
}

TEST(Tables, KanaAreTheHiraganaOfTheTableInRowOrder) {
    const SjisText kana = test::Sjis(
        "あいうえおかきくけこがぎぐげごさしすせそざじずぜぞたちつてとだぢづでど"
        "なにぬねのはひふへほばびぶべぼまみむめもやゆよらりるれろわをん、。"
        "ぁぃぅぇぉっゃゅょ");
    // Asserted first so that substr never reads past the string if the counts differ.
    ASSERT_EQ(kana.size(), 2 * KanaChars.size());
    for (std::size_t row = 0; row < KanaChars.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(KanaChars[row], kana.substr(2 * row, 2));
        EXPECT_TRUE(IsLeadByte(KanaChars[row][0]));
    }
}

TEST(Tables, OnlyTheTwoPunctuationMarksHaveLeadByte81) {
    for (std::size_t row = 0; row < KanaChars.size(); ++row) {
        // The two punctuation rows are recognised by their codes, ",," and "..".
        const bool punctuation = KanaCodes[row] == ",," || KanaCodes[row] == "..";
        EXPECT_EQ(static_cast<unsigned char>(KanaChars[row][0]), punctuation ? 0x81 : 0x82)
            << KanaCodes[row];
    }
}

TEST(Tables, CodesAreTwoLettersOfTheMorseTable) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz,.";
    std::set<char> used;
    for (const auto code : KanaCodes) {
        ASSERT_EQ(code.size(), 2u) << code;
        for (const char letter : code) {
            EXPECT_NE(letters.find(letter), std::string::npos) << code;
            used.insert(letter);
        }
    }
    // 23 of the 28 letters are used, so exactly five are unused: the five checked next.
    EXPECT_EQ(used.size(), 23u);
    for (const char unused : std::string("cfjpv")) {
        EXPECT_EQ(used.count(unused), 0u) << unused;
    }
}

TEST(Tables, MorseTableIsLettersThenCommaAndFullStop) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz,.";
    ASSERT_EQ(CodeLetters.size(), letters.size());
    for (std::size_t row = 0; row < letters.size(); ++row) {
        EXPECT_EQ(CodeLetters[row], std::string(1, letters[row]));
        const auto sign = MorseCodes[row];
        EXPECT_GE(sign.size(), 1u);
        EXPECT_LE(sign.size(), 6u);
        // Each sign has 1 to 6 symbols, all of them dots or dashes.
        EXPECT_EQ(sign.find_first_not_of(".-"), std::string_view::npos) << sign;
    }
}

TEST(Tables, SignsOfInternationalMorseCode) {
    const std::pair<std::string_view, std::string_view> kSigns[] = {
        {"a", ".-"},   {"e", "."},    {"t", "-"},      {"q", "--.-"},
        {"y", "-.--"}, {"z", "--.."}, {",", "--..--"}, {".", ".-.-.-"},
    };
    for (const auto& [letter, sign] : kSigns) {
        const auto row =
            std::find(CodeLetters.begin(), CodeLetters.end(), letter) - CodeLetters.begin();
        EXPECT_EQ(MorseCodes[row], sign) << letter;
    }
}

}  // namespace
}  // namespace kirune
