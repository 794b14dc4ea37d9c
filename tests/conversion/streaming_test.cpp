// KanaEncoder, MorseDecoder, ClipboardFormatter, WabunEncoder and WabunDecoder give the
// whole-text functions' bytes however the text is cut.

#include <gtest/gtest.h>

#include <random>

#include "clipboard/format.h"
#include "conversion/conversion.h"
#include "conversion/tables.h"
#include "conversion/wabun.h"

namespace kirune {
namespace {

class Streaming : public testing::Test {
  protected:
    static constexpr int kRounds = 3000;

    // Bytes that matter to the cuts: kana (whole and halves), lead bytes, line breaks,
    // spaces, dots and dashes, quotes, and Morse text of real kana.
    SjisText RandomText() {
        static const std::string_view kPieces[] = {
            " ",    ".",    "-",      "/",    "a",  "\x82", "\x81",     "\xE0",
            "\xA0", "\xA9", "\x41",   "\r\n", "\r", "\n",   "\x82\xA9", "\x81\x41",
            "-.- ", ".- ",  "--.-- ", "\"",   "'",  "  ",   " \r\n",    "\r\n ",
        };
        std::uniform_int_distribution<std::size_t> count(0, 120);
        std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces));
        SjisText text;
        for (std::size_t n = count(random_); n > 0; --n) {
            const std::size_t k = piece(random_);
            text += k == std::size(kPieces) ? EncodeKana(RandomKana()) : SjisText(kPieces[k]);
        }
        return text;
    }

    // Bytes that matter to Wabun's state: kana (whole and halves), voiced kana, half-width
    // marks, letters, spaces, and the signs of DO, SN, the voicing marks and the gap.
    SjisText RandomWabunText() {
        static const std::string_view kPieces[] = {
            " ",
            "\r\n",
            "\x82",
            "\x83",
            "\x82\xAA" /* が */,
            "\xB6\xDE" /* ｶﾞ */,
            "A",
            "\x81\x40" /* 　 */,
            "7",
            "-..--- ",
            "...-. ",
            ".. ",
            "..--. ",
            "/ ",
            ".-.. ",
            "-... ",
            "--.-- ",
            "\r",
            "\n",
        };
        std::uniform_int_distribution<std::size_t> count(0, 120);
        std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces));
        SjisText text;
        for (std::size_t n = count(random_); n > 0; --n) {
            const std::size_t k = piece(random_);
            text += k == std::size(kPieces) ? EncodeWabun(RandomKana()) : SjisText(kPieces[k]);
        }
        return text;
    }

    SjisText RandomKana() {
        std::uniform_int_distribution<std::size_t> row(0, KanaChars.size() - 1);
        return SjisText(KanaChars[row(random_)]);
    }

    // The text in pieces of random sizes, mostly small, some single bytes.
    std::vector<std::string_view> Pieces(std::string_view text) {
        std::uniform_int_distribution<std::size_t> size(1, random_() % 2 == 0 ? 3 : 40);
        std::vector<std::string_view> pieces;
        while (!text.empty()) {
            const std::size_t n = std::min(size(random_), text.size());
            pieces.push_back(text.substr(0, n));
            text.remove_prefix(n);
        }
        return pieces;
    }

    template <typename Streamer>
    SjisText Streamed(const SjisText& text) {
        Streamer streamer;
        SjisText out;
        for (const std::string_view piece : Pieces(text)) {
            streamer.Add(piece, out);
        }
        streamer.Finish(out);
        return out;
    }

    std::mt19937 random_{1214};
};

TEST_F(Streaming, EncodingInPiecesIsEncodingWhole) {
    for (int round = 0; round < kRounds; ++round) {
        const SjisText text = RandomText();
        ASSERT_EQ(Streamed<KanaEncoder>(text), EncodeKana(text)) << testing::PrintToString(text);
    }
}

TEST_F(Streaming, DecodingInPiecesIsDecodingWhole) {
    for (int round = 0; round < kRounds; ++round) {
        const SjisText text = RandomText();
        ASSERT_EQ(Streamed<MorseDecoder>(text), DecodeMorse(text)) << testing::PrintToString(text);
    }
}

// Pieces that begin and end right after a space may have their letters read ahead, on their
// own, and paired later: the text is cut after random spaces, and every other piece is read
// ahead while the others go through Add.
TEST_F(Streaming, DecodingWithLettersReadAheadIsDecodingWhole) {
    for (int round = 0; round < kRounds; ++round) {
        const SjisText text = RandomText() + RandomText();
        MorseDecoder decoder;
        SjisText kana;
        bool readAhead = random_() % 2 == 0;
        std::size_t at = 0;
        for (std::size_t space = text.find(' '); space != SjisText::npos;
             space = text.find(' ', space + 1)) {
            if (random_() % 3 != 0) {
                continue;
            }
            const std::string_view piece = std::string_view(text).substr(at, space + 1 - at);
            if (readAhead) {
                SjisText letters;
                MorseDecoder::ReadLetters(piece, letters);
                decoder.AddLetters(letters, kana);
            } else {
                decoder.Add(piece, kana);
            }
            readAhead = !readAhead;
            at = space + 1;
        }
        decoder.Add(std::string_view(text).substr(at), kana);
        decoder.Finish(kana);
        ASSERT_EQ(kana, DecodeMorse(text)) << testing::PrintToString(text);
    }
}

TEST_F(Streaming, WabunEncodingInPiecesIsEncodingWhole) {
    for (int round = 0; round < kRounds; ++round) {
        const SjisText text = RandomWabunText();
        ASSERT_EQ(Streamed<WabunEncoder>(text), EncodeWabun(text)) << testing::PrintToString(text);
    }
}

TEST_F(Streaming, WabunDecodingInPiecesIsDecodingWhole) {
    for (int round = 0; round < kRounds; ++round) {
        const SjisText text = RandomWabunText();
        ASSERT_EQ(Streamed<WabunDecoder>(text), DecodeWabun(text)) << testing::PrintToString(text);
    }
}

// As with the letters: every other piece between two spaces has its signs' keys read ahead,
// on their own, and read in order later.
TEST_F(Streaming, WabunDecodingWithKeysReadAheadIsDecodingWhole) {
    for (int round = 0; round < kRounds; ++round) {
        const SjisText text = RandomWabunText() + RandomWabunText();
        WabunDecoder decoder;
        SjisText decoded;
        bool readAhead = random_() % 2 == 0;
        std::size_t at = 0;
        for (std::size_t space = text.find(' '); space != SjisText::npos;
             space = text.find(' ', space + 1)) {
            if (random_() % 3 != 0) {
                continue;
            }
            const std::string_view piece = std::string_view(text).substr(at, space + 1 - at);
            if (readAhead) {
                SjisText keys;
                WabunDecoder::ReadKeys(piece, keys);
                decoder.AddKeys(keys, decoded);
            } else {
                decoder.Add(piece, decoded);
            }
            readAhead = !readAhead;
            at = space + 1;
        }
        decoder.Add(std::string_view(text).substr(at), decoded);
        decoder.Finish(decoded);
        ASSERT_EQ(decoded, DecodeWabun(text)) << testing::PrintToString(text);
    }
}

// Long texts too, so that lines are cut at the width and not only at existing breaks.
TEST_F(Streaming, FormattingInPiecesIsFormattingWhole) {
    for (int round = 0; round < kRounds; ++round) {
        SjisText text = RandomText();
        if (round % 2 == 0) {
            text += RandomText() + RandomText();
        }
        ASSERT_EQ(Streamed<ClipboardFormatter>(text), FormatForClipboard(text))
            << testing::PrintToString(text);
    }
}

TEST_F(Streaming, OneStreamerAfterAnother) {
    const SjisText text = "\x82\xA9\r\n\x82\xC8" /* か CR LF な */;
    KanaEncoder encoder;
    SjisText morse;
    encoder.Add(text, morse);
    encoder.Finish(morse);
    EXPECT_EQ(morse, EncodeKana(text));
}

}  // namespace
}  // namespace kirune
