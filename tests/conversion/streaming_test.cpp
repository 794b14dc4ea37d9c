// KanaEncoder and MorseDecoder give the whole-text functions' bytes however the text is cut.

#include <gtest/gtest.h>

#include <random>

#include "conversion/conversion.h"
#include "conversion/tables.h"

namespace kirune {
namespace {

class Streaming : public testing::Test {
  protected:
    static constexpr int kRounds = 3000;

    // Bytes that matter to the cuts: kana (whole and halves), lead bytes, line breaks,
    // spaces, dots and dashes, and Morse text of real kana.
    SjisText RandomText() {
        static const std::string_view kPieces[] = {
            " ",    ".",    "-",  "/",  "a",        "\x82",     "\x81", "\xE0", "\xA0",   "\xA9",
            "\x41", "\r\n", "\r", "\n", "\x82\xA9", "\x81\x41", "-.- ", ".- ",  "--.-- ",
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
