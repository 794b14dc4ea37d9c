// The commands kirune-cli streams through, with part of the work done ahead on another
// thread: the result must not change by a byte, wherever the pieces are cut and whichever are
// worked ahead.

#include "cli/text_commands.h"

#include <gtest/gtest.h>

#include <random>

#include "clipboard/format.h"
#include "conversion/conversion.h"
#include "conversion/tables.h"
#include "conversion/wabun.h"

namespace kirune::cli {
namespace {

// Morse text of random kana with stray bytes, line breaks and signs without letters among
// the signs, so that pieces begin and end in every kind of place.
SjisText RandomMorse(std::mt19937& random) {
    static const std::string_view kStrays[] = {"x ", "\r\n", " ", "\n", "-.-.-.- ", "/ ", "\x82"};
    std::uniform_int_distribution<std::size_t> row(0, KanaChars.size() - 1);
    std::uniform_int_distribution<std::size_t> stray(0, std::size(kStrays) - 1);
    SjisText morse;
    for (int kana = 0; kana < 300; ++kana) {
        morse += EncodeKana(SjisText(KanaChars[row(random)]));
        morse.pop_back();  // the end mark
        if (random() % 8 == 0) {
            morse += kStrays[stray(random)];
        }
    }
    return morse + "/";
}

SjisText RunInPieces(Operation operation, const SjisText& text, std::mt19937& random) {
    const std::unique_ptr<Command> command = NewCommand(operation);
    std::uniform_int_distribution<std::size_t> size(1, 200);
    SjisText result;
    for (std::string_view rest = text; !rest.empty();) {
        const std::string_view part = rest.substr(0, size(random));
        rest.remove_prefix(part.size());
        Piece piece;
        if (random() % 2 == 0 && command->WorkAhead(part, piece)) {
            command->Add(piece, result);
        } else {
            piece.text = part;
            command->Add(piece, result);
        }
    }
    command->Finish(result);
    return result;
}

TEST(TextCommands, DecodingWithLettersReadAheadIsDecoding) {
    std::mt19937 random(20261214);
    for (int round = 0; round < 200; ++round) {
        const SjisText morse = RandomMorse(random);
        ASSERT_EQ(RunInPieces(Operation::kDecode, morse, random), DecodeMorse(morse))
            << testing::PrintToString(morse);
    }
}

// Wabun Morse text whose signs change the state: DO, SN, voicing marks after kana that take
// them and after kana that do not, word gaps, and the strays above.
SjisText RandomWabunMorse(std::mt19937& random) {
    static const std::string_view kSigns[] = {"-..--- ", "...-. ", ".. ", "..--. ", "/ ", ".-.. ",
                                              "-... ",   "--.-- ", "x ",  "\r\n",   " ",  "\x82"};
    std::uniform_int_distribution<std::size_t> sign(0, std::size(kSigns) - 1);
    SjisText morse;
    for (int n = 0; n < 600; ++n) {
        morse += kSigns[sign(random)];
    }
    return morse + "/";
}

TEST(TextCommands, WabunDecodingWithKeysReadAheadIsDecoding) {
    std::mt19937 random(17);
    for (int round = 0; round < 200; ++round) {
        const SjisText morse = RandomWabunMorse(random);
        ASSERT_EQ(RunInPieces(Operation::kDecodeWabun, morse, random), DecodeWabun(morse))
            << testing::PrintToString(morse);
    }
}

TEST(TextCommands, OnlyDecodingSharesWorkAndOnlyBetweenTwoSpaces) {
    Piece ahead;
    EXPECT_FALSE(NewCommand(Operation::kEncode)->WorkAhead("-.- .- -. .- ", ahead));
    EXPECT_FALSE(NewCommand(Operation::kFormat)->WorkAhead("-.- .- -. .- ", ahead));
    EXPECT_FALSE(NewCommand(Operation::kEncodeWabun)->WorkAhead("-.- .- -. .- ", ahead));
    EXPECT_TRUE(NewCommand(Operation::kDecodeWabun)->WorkAhead("-. .- -.- .- -", ahead));
    const std::unique_ptr<Command> decoding = NewCommand(Operation::kDecode);
    EXPECT_FALSE(decoding->WorkAhead("-.-.-.-", ahead));
    EXPECT_FALSE(decoding->WorkAhead("-. .-", ahead));
    ASSERT_TRUE(decoding->WorkAhead("-. .- -.- .- -", ahead));
    EXPECT_EQ(ahead.text.substr(0, ahead.lettersBegin), "-. ");
    EXPECT_EQ(ahead.text.substr(ahead.lettersEnd), "-");
}

}  // namespace
}  // namespace kirune::cli
