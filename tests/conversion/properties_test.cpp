// Properties that tie the three operations together, checked over many random texts.

#include <gtest/gtest.h>

#include <random>

#include "clipboard/format.h"
#include "conversion/conversion.h"
#include "conversion/tables.h"
#include "support/lines.h"

namespace kirune {
namespace {

// Holds one generator with a fixed seed, so every run draws the same texts and any failure
// repeats.
class RandomTexts : public testing::Test {
  protected:
    // Number of random texts each test checks.
    static constexpr int kRounds = 2000;

    // Uniform over [0, max] with both ends included, so empty texts are drawn too.
    std::size_t Length(std::size_t max) {
        return std::uniform_int_distribution<std::size_t>(0, max)(random_);
    }

    // Joins kanaCount rows of KanaChars picked uniformly, so the text holds only kana that the
    // tables cover.
    SjisText KanaText(std::size_t kanaCount) {
        std::uniform_int_distribution<std::size_t> row(0, KanaChars.size() - 1);
        SjisText text;
        for (std::size_t i = 0; i < kanaCount; ++i) {
            text += KanaChars[row(random_)];
        }
        return text;
    }

    // Bytes drawn mostly from those that matter to the rules: kana, lead bytes, spaces,
    // quotes, line breaks, dots and dashes.
    SjisText MixedText(std::size_t pieces, bool withLineBreaks) {
        static const std::string_view kPieces[] = {
            " ",    "  ",   ".",    "-",        "/",    "'",  "\"", "a",
            "\x82", "\xE0", "\xA0", "\x81\x41", "\r\n", "\r", "\n", "\r\n ",
        };
        // Pieces from this index on contain CR or LF.
        constexpr std::size_t kFirstLineBreakPiece = 12;
        // Runs one past the last piece: with 16 pieces, a draw of 16 adds one kana instead.
        std::uniform_int_distribution<std::size_t> kind(0, std::size(kPieces));
        // Without line breaks, draws of 12 to 15 add nothing, so the text can hold fewer than
        // `pieces` pieces.
        const std::size_t lastPiece = withLineBreaks ? std::size(kPieces) : kFirstLineBreakPiece;
        SjisText text;
        while (pieces-- > 0) {
            const std::size_t k = kind(random_);
            if (k == std::size(kPieces)) {
                text += KanaText(1);
            } else if (k < lastPiece) {
                text += kPieces[k];
            }
        }
        return text;
    }

    // Fixed seed: the drawn texts are the same on every run.
    std::mt19937 random_{20261214};
};

// Any text made only of table kana must come back byte for byte.
TEST_F(RandomTexts, KanaSurviveEncodingThenDecoding) {
    for (int round = 0; round < kRounds; ++round) {
        const SjisText kana = KanaText(Length(200));
        ASSERT_EQ(DecodeMorse(EncodeKana(kana)), kana);
    }
}

// A sign with no letter is left out without breaking the pairs around it, wherever it falls
// among the signs, whatever its bytes.
TEST_F(RandomTexts, KanaSurviveSignsWithoutLettersAmongTheirs) {
    static const std::string_view kStraySigns[] = {
        "x ",       ".x- ",        "-..x ", "x..- ",     "-x-.-- ",
        "-.-.-.- ", "......--.. ", " ",     "\x82\xA0 ", "/ ",
    };
    // Walks the encoding one sign at a time, copying each sign with its space; Length(4) is 0 one
    // time in five, and then a stray token is added after that sign.
    std::uniform_int_distribution<std::size_t> stray(0, std::size(kStraySigns) - 1);
    for (int round = 0; round < kRounds; ++round) {
        const SjisText kana = KanaText(Length(200));
        const SjisText morse = EncodeKana(kana);
        SjisText spoilt;
        for (std::size_t at = 0, space = morse.find(' '); space != SjisText::npos;
             at = space + 1, space = morse.find(' ', at)) {
            spoilt.append(morse, at, space + 1 - at);
            if (Length(4) == 0) {
                spoilt += kStraySigns[stray(random_)];
            }
        }
        // Streams the spoilt Morse text, so a failure shows the input that broke it.
        ASSERT_EQ(DecodeMorse(spoilt), kana) << spoilt;
    }
}

// The clipboard form must decode exactly as the plain Morse text does, whatever line breaks and
// spaces formatting put in it.
TEST_F(RandomTexts, ClipboardFormOfAnEncodingDecodesToTheSameKana) {
    for (int round = 0; round < kRounds; ++round) {
        const SjisText morse = EncodeKana(MixedText(Length(300), true));
        ASSERT_EQ(DecodeMorse(FormatForClipboard(morse)), DecodeMorse(morse)) << morse;
    }
}

// The text is drawn without line breaks, so every CR LF in the clipboard form was inserted by
// formatting; removing them must restore the text.
TEST_F(RandomTexts, RemovingLineBreaksFromTheClipboardFormGivesTheTextBack) {
    for (int round = 0; round < kRounds; ++round) {
        const SjisText text = MixedText(Length(300), false);
        ASSERT_EQ(ReplaceAll(FormatForClipboard(text), "\r\n", ""), text) << text;
    }
}

TEST_F(RandomTexts, ClipboardLinesOfAnEncodingStayWithinTheirLengths) {
    for (int round = 0; round < kRounds; ++round) {
        const SjisText morse = EncodeKana(KanaText(Length(120)));
        const SjisText copied = FormatForClipboard(morse);
        const auto lines = test::SplitLines(copied);
        SCOPED_TRACE(copied);
        if (lines.size() == 1) {
            ASSERT_LE(lines[0].size(), 62u);
            continue;
        }
        ASSERT_LE(lines.front().size(), 59u);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const auto& line = lines[i];
            ASSERT_LE(line.size(), i + 1 < lines.size() ? 61u : 64u);
            // The first two bytes must be a space and then a non-space: " -" gives 1, while "  "
            // gives npos and "-" gives 0.
            ASSERT_EQ(line.substr(0, 2).find_first_not_of(' '), 1u) << "one leading space";
        }
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            // No line ends with a space, except the last.
            ASSERT_NE(lines[i].back(), ' ');
        }
        ASSERT_FALSE(lines.back().empty());
    }
}

}  // namespace
}  // namespace kirune
