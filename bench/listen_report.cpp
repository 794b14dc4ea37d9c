// The Morse decoder's quality report: letter error rate per condition on generated sound
// with known text, the lowest signal-to-noise ratio it still reads, and its speed against
// real time. A report, not a test: it prints figures and judges nothing.
//
// kirune_listen_report [LETTERS]   letters per condition (default 400; rows deep in the
//                                  noise read six times as many, in six texts)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "sound/morse_listener.h"
#include "support/test_sound.h"

namespace {

using kirune::test::SoundConditions;

// Each row names one condition for the report and the SoundConditions it is read under; the rows
// are printed in the order they are listed.
struct Row {
    const char* name;
    SoundConditions conditions;
    // The letters are sent as this many separate sounds, so that what is lost at a sound's
    // start shows.
    std::size_t sounds = 1;
    // Deep in the noise a text's few errors say little: the row reads this many texts of
    // its letters each.
    std::size_t texts = 1;
};

// With the default 400 letters, a row read in six texts sends 2400 letters in all.
constexpr std::size_t kTextsInNoise = 6;

// Starts from a default SoundConditions and changes only speed and signal-to-noise ratio; the rows
// use 99 dB to stand for a clean signal.
SoundConditions At(double wpm, double snrDb) {
    SoundConditions c;
    c.wpm = wpm;
    c.snrDb = snrDb;
    return c;
}

// Takes the conditions by value, lets the lambda change that copy and returns it, so one row's
// change never reaches another row; the auto parameter makes this a template with one instance per
// lambda.
SoundConditions With(SoundConditions c, auto change) {
    change(c);
    return c;
}

// Built once, on the first call, and shared by every later call, so the quality list and its
// printout always agree.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"clean 5 WPM", At(5, 99)},
        {"clean 12 WPM", At(12, 99)},
        {"clean 20 WPM", At(20, 99)},
        {"clean 30 WPM", At(30, 99)},
        {"clean 40 WPM", At(40, 99)},
        {"clean 20/5 Farnsworth", With(At(20, 99), [](auto& c) { c.farnsworth = 5; })},
        {"clean 40/10 Farnsworth", With(At(40, 99), [](auto& c) { c.farnsworth = 10; })},
        {"clean 300 Hz", With(At(20, 99), [](auto& c) { c.tone = 300; })},
        {"clean 1500 Hz", With(At(20, 99), [](auto& c) { c.tone = 1500; })},
        {"clean 11025 Hz rate", With(At(20, 99), [](auto& c) { c.sampleRate = 11025; })},
        {"clean 44100 Hz rate", With(At(20, 99), [](auto& c) { c.sampleRate = 44100; })},
        {"clean 192000 Hz rate", With(At(20, 99), [](auto& c) { c.sampleRate = 192000; })},
        {"-3 dB 12 WPM", At(12, -3)},
        {"-3 dB 20 WPM", At(20, -3)},
        {"-3 dB 30 WPM", At(30, -3)},
        {"hand-keyed 20% +10 dB 20 WPM", With(At(20, 10), [](auto& c) { c.jitter = 0.2; })},
        {"hand-keyed 20% +10 dB 12 WPM", With(At(12, 10), [](auto& c) { c.jitter = 0.2; })},
        {"fading -10 dB +6 dB 20 WPM", With(At(20, 6), [](auto& c) { c.fadeDb = 10; })},
        {"fading -10 dB +6 dB 30 WPM", With(At(30, 6), [](auto& c) { c.fadeDb = 10; })},
        {"fading -10 dB 0 dB 20 WPM", With(At(20, 0), [](auto& c) { c.fadeDb = 10; }), 1,
         kTextsInNoise},
        {"drift +-30 Hz +6 dB 20 WPM", With(At(20, 6), [](auto& c) { c.driftHz = 30; })},
        {"starts at once, 10 letters a sound", With(At(20, 99), [](auto& c) { c.leadIn = 0; }), 40},
        {"10 ms lead-in, 10 letters a sound", With(At(20, 99), [](auto& c) { c.leadIn = 0.01; }),
         40},
        {"weight 30 % 20 WPM", With(At(20, 99), [](auto& c) { c.weight = 0.3; })},
        {"weight 35 % 20 WPM", With(At(20, 99), [](auto& c) { c.weight = 0.35; })},
        {"weight 40 % 20 WPM", With(At(20, 99), [](auto& c) { c.weight = 0.4; })},
        {"weight 60 % 20 WPM", With(At(20, 99), [](auto& c) { c.weight = 0.6; })},
        {"weight 65 % 20 WPM", With(At(20, 99), [](auto& c) { c.weight = 0.65; })},
        {"weight 70 % 20 WPM", With(At(20, 99), [](auto& c) { c.weight = 0.7; })},
        {"clean 150 Hz", With(At(20, 99), [](auto& c) { c.tone = 150; })},
        {"clean 250 Hz", With(At(20, 99), [](auto& c) { c.tone = 250; })},
        {"clean 2000 Hz", With(At(20, 99), [](auto& c) { c.tone = 2000; })},
        {"clean 2500 Hz", With(At(20, 99), [](auto& c) { c.tone = 2500; })},
        {"carrier 40 Hz away 8 dB louder",
         With(At(20, 99), [](auto& c) { c.carrierOffsetHz = 40; })},
        {"carrier 150 Hz away 8 dB louder",
         With(At(20, 99), [](auto& c) { c.carrierOffsetHz = -150; })},
        {"carrier 40 Hz away 8 dB louder, 0 dB",
         With(At(20, 0), [](auto& c) { c.carrierOffsetHz = 40; })},
        {"carrier 40 Hz away 8 dB louder, 0 dB, 20/8", With(At(20, 0),
                                                            [](auto& c) {
                                                                // Both changes go into one lambda because With
                                                                // applies only a single change.
                                                                c.carrierOffsetHz = 40;
                                                                c.farnsworth = 8;
                                                            })},
        {"6 dB weaker Morse 250 Hz away, together",
         With(At(20, 99), [](auto& c) { c.secondOffsetHz = 250; })},
        {"6 dB weaker Morse 250 Hz away, 3 s first", With(At(20, 99),
                                                          [](auto& c) {
                                                              c.secondOffsetHz = 250;
                                                              c.secondHeadStart = 3;
                                                          })},
        {"speed 15 <-> 30 WPM every 5 words",
         With(At(15, 99), [](auto& c) { c.speedJumpWords = 5; })},
        {"-6 dB 12 WPM", At(12, -6), 1, kTextsInNoise},
        {"-6 dB 20 WPM", At(20, -6), 1, kTextsInNoise},
        {"-6 dB 30 WPM", At(30, -6), 1, kTextsInNoise},
        {"-9 dB 20 WPM", At(20, -9), 1, kTextsInNoise},
        {"-7 dB 20/8 Farnsworth", With(At(20, -7), [](auto& c) { c.farnsworth = 8; }), 1,
         kTextsInNoise},
        {"-5 dB 20/5 Farnsworth", With(At(20, -5), [](auto& c) { c.farnsworth = 5; }), 1,
         kTextsInNoise},
        {"each element its own phase -6 dB 20 WPM",
         With(At(20, -6), [](auto& c) { c.phasePerElement = true; }), 1, kTextsInNoise},
        {"each element its own phase -9 dB 20 WPM",
         With(At(20, -9), [](auto& c) { c.phasePerElement = true; }), 1, kTextsInNoise},
    };
    return rows;
}

// Splits `letters` evenly over `sounds` separate sounds and pools their errors, so the rate is all
// wrong letters over all letters sent, not an average of per-sound rates.
double ErrorRate(const SoundConditions& conditions, std::size_t letters, std::size_t sounds = 1) {
    std::size_t errors = 0;
    std::size_t sentLetters = 0;
    for (std::size_t i = 0; i < sounds; ++i) {
        SoundConditions c = conditions;
        // Each sound gets its own seed, conditions.seed + i, so the texts differ from each other
        // but every run of the report sends the same texts.
        c.seed += std::uint32_t(i);
        // Integer division: 400 letters in 40 sounds makes 10 letters a sound.
        const std::string sent = kirune::test::RandomMorseText(letters / sounds, c.seed);
        const std::vector<float> sound = kirune::test::MakeTestSound(sent, c);
        // The decoder is given the row's own sample rate, so the 11025, 44100 and 192000 Hz rows
        // are read at the rate they were made at.
        const std::string heard = kirune::DecodeMorseSound(sound, c.sampleRate);
        errors += kirune::test::LetterErrors(sent, heard);
        // The denominator is the count of letters actually in the sent texts, not the number that
        // was asked for.
        sentLetters += kirune::test::LetterCount(sent);
    }
    return double(errors) / double(sentLetters);
}

void PrintQuality(std::size_t letters) {
    std::printf("%-42s %s\n", "condition", "letter errors");
    for (const Row& row : Rows()) {
        // A row read in several texts multiplies both figures: "-6 dB 20 WPM" reads 400 × 6 = 2400
        // letters in 6 sounds of 400, while the lead-in rows read 400 letters in 40 sounds of 10.
        std::printf("%-42s %6.2f %%\n", row.name,
                    100.0 * ErrorRate(row.conditions, letters * row.texts, row.sounds * row.texts));
        // Rows take a while each, so every line is flushed as soon as it is done rather than held
        // in the buffer.
        std::fflush(stdout);
    }
}

// The lowest SNR, in 1 dB steps, at which at most 1 % of the letters are wrong.
void PrintLowestSnr(std::size_t letters) {
    // Every speed here uses one sound per measurement and the same default seed.
    for (const double wpm : {12.0, 20.0, 30.0}) {
        // Stays 0 when -3 dB already fails, so a printed 0 means even -3 dB was not read.
        double lowest = 0;
        // Steps down from -3 dB and stops at the first ratio with more than 1 % errors: if -3
        // through -8 pass and -9 fails, the line reports -8.
        for (double snr = -3; snr >= -20; snr -= 1) {
            if (ErrorRate(At(wpm, snr), letters) > 0.01) {
                break;
            }
            lowest = snr;
        }
        std::printf("reads at %2.0f WPM down to %5.1f dB SNR (at most 1 %% letter errors)\n", wpm,
                    lowest);
        std::fflush(stdout);
    }
}

// Processor time, not the wall clock: on a machine shared with other work the wall clock
// counts their time too.
void PrintSpeed() {
    // Noise at 0 dB and a 22050 Hz rate, with a fixed text of 600 letters from seed 7, so that
    // each run times the same work.
    SoundConditions c = At(20, 0);
    c.sampleRate = 22050;
    const std::vector<float> sound =
        kirune::test::MakeTestSound(kirune::test::RandomMorseText(600, 7), c);
    // Samples divided by the rate gives the length of the sound in seconds.
    const double seconds = double(sound.size()) / c.sampleRate;
    const std::clock_t start = std::clock();
    const std::string heard = kirune::DecodeMorseSound(sound, c.sampleRate);
    // std::clock counts this process's processor time. For example, 100 s of sound decoded in 0.5
    // s prints 200x and an hour in 18 s.
    const double spent = double(std::clock() - start) / CLOCKS_PER_SEC;
    std::printf(
        "decode speed: %.0f s of 22050 Hz sound in %.3f s of processor time, %.0fx real time "
        "(an hour in %.1f s)\n",
        seconds, spent, seconds / spent, 3600.0 * spent / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    // The three parts run in this order: the quality table, then the lowest readable ratio, then
    // the decoding speed.
    const std::size_t letters = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 400;
    PrintQuality(letters);
    PrintLowestSnr(letters);
    PrintSpeed();
    return 0;
}
