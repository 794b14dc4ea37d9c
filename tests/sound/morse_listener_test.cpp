#include "sound/morse_listener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "sound/tone.h"
#include "support/case_name.h"
#include "support/sjis.h"
#include "support/test_sound.h"

namespace kirune {
namespace {

using test::SoundConditions;

std::vector<float> KiruneSound(const SjisText& morse, const MorseTiming& timing, double tone,
                               int rate) {
    ToneGenerator generator = MorseTone(morse, timing, tone, rate);
    std::vector<float> sound(std::size_t(MorseToneLength(morse, timing, rate)));
    generator.Render(std::span<float>(sound));
    return sound;
}

std::string Decode(const std::vector<float>& sound, double rate) {
    return DecodeMorseSound(sound, rate);
}

// What Encode writes comes back byte for byte from the sound Kirune makes of it.
struct OwnSoundCase {
    const char* name;
    const char* kana;
    MorseTiming timing;
    double tone;
    int rate;
    friend void PrintTo(const OwnSoundCase& c, std::ostream* os) { *os << c.name; }
};

const OwnSoundCase kOwnSoundCases[] = {
    {"kana 20 WPM", "かな", {20, 20}, 700, 44100},
    {"sentence 5 WPM", "きょうは、はれ。", {5, 5}, 700, 8000},
    {"sentence 12 WPM", "がっこうへいく", {12, 12}, 600, 22050},
    {"sentence 40 WPM", "ありがとうございます。", {40, 40}, 800, 48000},
    {"Farnsworth 20 over 5", "おはよう", {20, 5}, 700, 11025},
    {"Farnsworth 40 over 10", "さようなら、またね", {40, 10}, 700, 44100},
    {"low tone", "えええ", {25, 25}, 300, 8000},
    {"high tone", "ゆっくり", {30, 30}, 1500, 16000},
    {"one symbol signs", "え", {20, 20}, 700, 8000},
};

class OwnSoundTest : public testing::TestWithParam<OwnSoundCase> {};

TEST_P(OwnSoundTest, ReadsBackAsEncodeWroteIt) {
    const OwnSoundCase& c = GetParam();
    const SjisText morse = EncodeKana(test::Sjis(c.kana));
    EXPECT_EQ(Decode(KiruneSound(morse, c.timing, c.tone, c.rate), c.rate), morse);
}

INSTANTIATE_TEST_SUITE_P(Decoder, OwnSoundTest, testing::ValuesIn(kOwnSoundCases),
                         test::CaseName{});

// Random text with word gaps under a table of conditions; the noisy ones may lose a letter.
struct ConditionCase {
    const char* name;
    SoundConditions conditions;
    std::size_t allowedErrors;
    friend void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }
};

SoundConditions Make(double wpm, auto change) {
    SoundConditions c;
    c.wpm = wpm;
    change(c);
    return c;
}

const ConditionCase kConditionCases[] = {
    {"clean 5 WPM", Make(5, [](auto&) {}), 0},
    {"clean 40 WPM", Make(40, [](auto&) {}), 0},
    {"rate 192 kHz", Make(25, [](auto& c) { c.sampleRate = 192000; }), 0},
    {"rate 11025 Hz at 1500 Hz",
     Make(20,
          [](auto& c) {
              c.sampleRate = 11025;
              c.tone = 1500;
          }),
     0},
    {"Farnsworth 18 over 6 with words", Make(18, [](auto& c) { c.farnsworth = 6; }), 0},
    {"high tone 2200 Hz", Make(20, [](auto& c) { c.tone = 2200; }), 0},
    {"high tone 2500 Hz at 44.1 kHz",
     Make(25,
          [](auto& c) {
              c.tone = 2500;
              c.sampleRate = 44100;
          }),
     0},
    {"low tone 150 Hz with noise",
     Make(15,
          [](auto& c) {
              c.tone = 150;
              c.snrDb = 6;
          }),
     1},
    {"steady carrier 40 Hz above, 8 dB louder", Make(20, [](auto& c) { c.carrierOffsetHz = 40; }),
     1},
    // Noise sways a strong carrier's power in the spectrum as much as keying would, and the
    // long gaps of slow spacing leave the keyed tone's bin quiet: the carrier must not take
    // over.
    {"steady carrier 40 Hz above, 8 dB louder, at 0 dB with Farnsworth 20/8",
     Make(20,
          [](auto& c) {
              c.carrierOffsetHz = 40;
              c.snrDb = 0;
              c.farnsworth = 8;
          }),
     1},
    {"steady carrier 40 Hz below, 8 dB louder, at +10 dB",
     Make(20,
          [](auto& c) {
              c.carrierOffsetHz = -40;
              c.snrDb = 10;
          }),
     1},
    {"light keying, weight 30 %", Make(20, [](auto& c) { c.weight = 0.3; }), 0},
    {"heavy keying, weight 70 %", Make(20, [](auto& c) { c.weight = 0.7; }), 0},
    {"heavy keying at 12 WPM with noise",
     Make(12,
          [](auto& c) {
              c.weight = 0.65;
              c.snrDb = 6;
          }),
     1},
    {"-3 dB SNR", Make(20, [](auto& c) { c.snrDb = -3; }), 1},
    // Each run is weighed whole: a threshold on each sample of the envelope loses or splits
    // about every third letter here, and nearly all at -9 dB.
    {"-6 dB SNR at 30 WPM", Make(30, [](auto& c) { c.snrDb = -6; }), 4},
    {"-9 dB SNR at 20 WPM", Make(20, [](auto& c) { c.snrDb = -9; }), 8},
    // A sender whose elements do not keep one phase must be read as well as any.
    {"each element at a phase of its own, -6 dB SNR",
     Make(20,
          [](auto& c) {
              c.snrDb = -6;
              c.phasePerElement = true;
          }),
     1},
    // The long gaps of slow spacing give noise time to rise: a mark after one must weigh
    // more (a third of the letters gained extra dots without).
    {"-5 dB SNR at Farnsworth 20/5",
     Make(20,
          [](auto& c) {
              c.snrDb = -5;
              c.farnsworth = 5;
          }),
     4},
    // Marks that fit neither dot nor dash are held; a few in a row start the timing afresh
    // and are read with it, so not even the first letter at the new speed is lost.
    {"speed doubles and halves every five words", Make(15, [](auto& c) { c.speedJumpWords = 5; }),
     1},
    {"hand-keyed 20 % at +10 dB",
     Make(18,
          [](auto& c) {
              c.jitter = 0.2;
              c.snrDb = 10;
          }),
     1},
    {"fading 10 dB at +6 dB",
     Make(25,
          [](auto& c) {
              c.fadeDb = 10;
              c.snrDb = 6;
          }),
     1},
    {"tone drifting 40 Hz",
     Make(20,
          [](auto& c) {
              c.driftHz = 40;
              c.snrDb = 10;
          }),
     0},
};

class ConditionTest : public testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTest, ReadsTheLetters) {
    const ConditionCase& c = GetParam();
    const std::string sent = test::RandomMorseText(60, 11);
    const std::vector<float> sound = test::MakeTestSound(sent, c.conditions);
    const std::string heard = Decode(sound, c.conditions.sampleRate);
    EXPECT_LE(test::LetterErrors(sent, heard), c.allowedErrors) << "heard: " << heard;
    if (c.allowedErrors == 0) {
        EXPECT_EQ(heard, sent);
    }
}

INSTANTIATE_TEST_SUITE_P(Decoder, ConditionTest, testing::ValuesIn(kConditionCases),
                         test::CaseName{});

// Sound cut from a longer stream starts in the middle of things: the first letters, and a
// first word of one or two letters, are kept.
struct StartCase {
    const char* name;
    const char* morse;
    double leadIn;
    double wpm;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

const StartCase kStartCases[] = {
    {"tone from the first sample", ".-.-.- ..- --..-- / -.. / .-.. /", 0, 20},
    {"10 ms lead-in", "-... - -..- .. / --- / --.. /", 0.01, 20},
    {"one-letter first word at once", "- / .- -. .- / ..-. ..- /", 0, 25},
    {"two-letter first word after half a second", ". .. / -- --- .-. ... . /", 0.5, 20},
    {"dashes from the first sample at 12 WPM", "--- -- / ... --- ... /", 0, 12},
    // Keyed this fast the tone is never silent for a whole frame in its first second, and
    // must not pass for a steady carrier.
    {"40 WPM from the first sample", ".-- ..-. --.- -... -.. -.- / .... --.. --- .- /", 0, 40},
};

class StartTest : public testing::TestWithParam<StartCase> {};

TEST_P(StartTest, KeepsTheFirstLetters) {
    const StartCase& c = GetParam();
    SoundConditions conditions;
    conditions.leadIn = c.leadIn;
    conditions.wpm = c.wpm;
    EXPECT_EQ(Decode(test::MakeTestSound(c.morse, conditions), conditions.sampleRate), c.morse);
}

INSTANTIATE_TEST_SUITE_P(Decoder, StartTest, testing::ValuesIn(kStartCases), test::CaseName{});

// Sounds deep in the noise (-9 dB), read from their first letters: a few letters wrong, as
// anywhere in such a sound, but no run of them lost at the start.
struct DeepStartCase {
    std::size_t letters;
    std::uint32_t seed;
    std::size_t allowedErrors;
};

// A window tuned to the shortest dot hears no marks in the first second: the first
// seconds are read with longer windows too, and waited for, until a timing shows (most of
// these twelve letters were lost before). And the first seconds can show no tone over the
// noise for a long while, or a timing that bursts of noise make up: these forty letters
// lost a dozen or more so. The timing most readings agree on is taken, and the listener
// starts with the levels the reading that learnt it ended with.
const DeepStartCase kDeepStartCases[] = {
    {12, 1, 3}, {12, 5, 3}, {12, 7, 3}, {40, 13, 4}, {40, 19, 4}, {40, 27, 4}, {40, 30, 4},
};

TEST(MorseListenerTest, FirstLettersDeepInTheNoiseAreReadLikeTheRest) {
    for (const DeepStartCase& deep : kDeepStartCases) {
        SoundConditions c;
        c.snrDb = -9;
        c.seed = deep.seed;
        const std::string sent = test::RandomMorseText(deep.letters, deep.seed);
        const std::string heard = Decode(test::MakeTestSound(sent, c), c.sampleRate);
        EXPECT_LE(test::LetterErrors(sent, heard), deep.allowedErrors)
            << "seed " << deep.seed << ", heard: " << heard;
    }
}

// Slow spacing from the first sample: a first dot alone is all that the first second holds,
// so nothing primes the levels and the dot is taken for noise; the letters after it are read.
TEST(MorseListenerTest, SlowSpacingFromTheFirstSampleLosesAtMostTheFirstDot) {
    const std::string sent = ". .--. .. -.. . .-.. / ...- .. --- / ..-. /";
    SoundConditions c;
    c.farnsworth = 5;
    c.leadIn = 0;
    const std::string heard = Decode(test::MakeTestSound(sent, c), c.sampleRate);
    EXPECT_LE(test::LetterErrors(sent, heard), 1u) << heard;
}

// A sudden change of speed by two thirds costs at most the sign or two heard while the
// timing learns it.
TEST(MorseListenerTest, FollowsAChangeOfSpeed) {
    const std::string sent = test::RandomMorseText(60, 12);
    SoundConditions c;
    c.wpm = 15;
    std::vector<float> sound = test::MakeTestSound(sent, c);
    c.wpm = 25;
    const std::vector<float> faster = test::MakeTestSound(sent, c);
    sound.insert(sound.end(), faster.begin(), faster.end());
    const std::string heard = Decode(sound, c.sampleRate);
    EXPECT_LE(test::LetterErrors(sent + " " + sent, heard), 2u) << heard;
}

// A weaker signal 250 Hz away that starts first is read while it is alone, but once the
// stronger one begins, every letter of the stronger one is read.
TEST(MorseListenerTest, StrongerSignalKeepsItsLettersFromAWeakerOneThatStartedFirst) {
    const std::string sent = test::RandomMorseText(40, 21);
    SoundConditions c;
    c.secondOffsetHz = 250;
    c.secondHeadStart = 3;
    const std::string heard = Decode(test::MakeTestSound(sent, c), c.sampleRate);
    // The heard text ends with every sign sent, whatever the weaker signal gave before.
    const std::string sentSigns = sent.substr(0, sent.size() - 1);
    ASSERT_GE(heard.size(), sent.size());
    EXPECT_NE(heard.find(sentSigns), std::string::npos) << heard;
    EXPECT_TRUE(heard.ends_with("/")) << heard;
}

TEST(MorseListenerTest, TextDoesNotDependOnBlockSize) {
    SoundConditions c;
    c.snrDb = 0;
    const std::vector<float> sound = test::MakeTestSound(test::RandomMorseText(30, 5), c);
    const std::string whole = Decode(sound, c.sampleRate);
    for (const std::size_t block : {1u, 7u, 256u, 4099u}) {
        SCOPED_TRACE(block);
        MorseListener decoder(c.sampleRate);
        for (std::size_t at = 0; at < sound.size(); at += block) {
            decoder.Process(std::span(sound).subspan(at, std::min(block, sound.size() - at)));
        }
        decoder.Finish();
        EXPECT_EQ(decoder.TakeText(), whole);
    }
}

// Once the timing is learnt from the first word, a sign comes out as soon as its trailing
// gap is longer than a gap inside a sign, and a word gap's "/" as soon as the gap is longer
// than a sign gap, both well before the next sign.
TEST(MorseListenerTest, SignsComeOutAsTheirGapPasses) {
    const MorseTiming timing{20, 20};
    const int rate = 8000;
    const std::vector<float> sound = KiruneSound("-.- .- / -. .- / -- --- /", timing, 700, rate);
    MorseListener decoder(rate);
    std::size_t heard = 0;
    auto listenUntil = [&](double units) {
        const auto end = std::size_t((0.05 + units * timing.UnitSeconds()) * rate);
        decoder.Process(std::span(sound).subspan(heard, end - heard));
        heard = end;
        return decoder.TakeText();
    };
    // "-.-" 9 units, a sign gap, ".-" 5, a word gap, "-." 5, a sign gap, ".-" 5, and 4 units
    // of the next word gap.
    EXPECT_EQ(listenUntil(9 + 3 + 5 + 7 + 5 + 3 + 5 + 4), "-.- .- / -. .- ");
    // The word gap shows once it is longer than a sign gap could be, before the next sign.
    EXPECT_EQ(listenUntil(9 + 3 + 5 + 7 + 5 + 3 + 5 + 6.5), "/");
    decoder.Process(std::span(sound).subspan(heard));
    decoder.Process(std::vector<float>(rate, 0.0f));
    EXPECT_EQ(decoder.TakeText(), " -- --- /");
    // Stopped after a word gap has shown: the text ends with that one "/".
    decoder.Finish();
    EXPECT_EQ(decoder.TakeText(), "");
}

// A microphone hears seconds of faint hiss before anyone keys: none of it is a sign, and
// the first sign keyed is read.
TEST(MorseListenerTest, HissBeforeTheFirstSignIsNoSign) {
    SoundConditions c;
    c.sampleRate = 16000;
    const std::string morse = "-.- .- -. .- /";
    for (const float hiss : {1e-4f, 1e-3f, 1e-2f}) {
        SCOPED_TRACE(hiss);
        std::mt19937 random(3);
        std::normal_distribution<float> noise(0.0f, hiss);
        std::vector<float> sound(std::size_t(5 * c.sampleRate));
        for (float& sample : sound) {
            sample = noise(random);
        }
        const std::vector<float> keyed = test::MakeTestSound(morse, c);
        sound.insert(sound.end(), keyed.begin(), keyed.end());
        EXPECT_EQ(Decode(sound, c.sampleRate), morse);
    }
}

TEST(MorseListenerTest, SoundWithoutSignsGivesTheEndMarkAlone) {
    const std::vector<float> silence(16000, 0.0f);
    EXPECT_EQ(Decode(silence, 8000), "/");
    EXPECT_EQ(Decode({}, 8000), "/");
    SoundConditions c;
    c.snrDb = -20;
    const std::vector<float> noise = test::MakeTestSound("", c);
    EXPECT_EQ(Decode(noise, c.sampleRate), "/");
}

TEST(MorseListenerTest, SignOutsideTheTableIsWrittenAsHeard) {
    SoundConditions c;
    EXPECT_EQ(Decode(test::MakeTestSound("........ -.-.-- /", c), c.sampleRate),
              "........ -.-.-- /");
}

TEST(MorseListenerTest, RefusesRatesOutsideTheRange) {
    EXPECT_THROW(MorseListener(4000), std::invalid_argument);
    EXPECT_THROW(MorseListener(384000), std::invalid_argument);
}

}  // namespace
}  // namespace kirune
