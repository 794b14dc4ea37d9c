/*
 * Checks the tone generator, which turns keyed on/off steps into a sampled sine with raised-cosine
 * edges. Each test builds a generator from either an explicit step list (ListedKeying) or Morse
 * text (MorseKeying, MorseTone). RenderAll then pulls the samples out block by block, and the
 * tests check the length, edge shape, peak level, independence from block size, fade-out and the
 * 16-bit output. EnvelopeAt and the local step lambda turn samples back into amplitude fractions
 * so that edges can be compared with their nominal times.
 */
#include "sound/tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kirune {
namespace {

// Refills one reused block and appends only the `got` samples written. A short count ends the
// loop, so a sound that fills its last block exactly ends on the next call, which writes zero
// samples.
std::vector<float> RenderAll(ToneGenerator& generator, std::size_t blockSize = 1000) {
    std::vector<float> sound;
    std::vector<float> block(blockSize);
    while (true) {
        const std::size_t got = generator.Render(std::span<float>(block));
        sound.insert(sound.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < block.size()) {
            return sound;
        }
    }
}

std::vector<float> Render(std::vector<KeyingStep> steps, const ToneSettings& settings,
                          std::size_t blockSize = 1000) {
    // The generator takes the keying by unique_ptr, so each call builds a new one from the moved
    // steps.
    ToneGenerator generator(std::make_unique<ListedKeying>(std::move(steps)), settings);
    return RenderAll(generator, blockSize);
}

// The envelope at a sample: the largest magnitude within half a period around it, as
// amplitude fractions.
double EnvelopeAt(const std::vector<float>& sound, const ToneSettings& settings, double seconds) {
    const auto center = static_cast<std::ptrdiff_t>(std::lround(seconds * settings.sampleRate));
    // Half a period in samples, rounded up. At 8000 Hz and 1000 Hz it is 8000 / 1000 / 2 = 4
    // samples either side, so the window spans a full period and must hold a crest.
    const auto half =
        static_cast<std::ptrdiff_t>(std::ceil(settings.sampleRate / settings.frequency / 2));
    double peak = 0;
    // The window is clipped to the sound, so points near either end never index outside the
    // vector.
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, center - half);
         i <=
         std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(sound.size()) - 1, center + half);
         ++i) {
        peak = std::max(peak, std::abs(static_cast<double>(sound[static_cast<std::size_t>(i)])));
    }
    return peak / settings.amplitude;
}

// Only rate and frequency differ from the defaults. The tests below expect those defaults to be a
// 50 ms lead-in, 5 ms edges and an amplitude of 0.5.
ToneSettings At(int rate, double frequency = 700) {
    ToneSettings settings;
    settings.sampleRate = rate;
    settings.frequency = frequency;
    return settings;
}

TEST(ToneTest, LengthIsLeadInPlusStepsInWholeSamples) {
    const MorseTiming timing;  // 20 WPM: ". " is 60 ms of tone and 420 ms of silence
    for (const int rate : {8000, 11025, 22050, 44100, 48000}) {
        SCOPED_TRACE(rate);
        ToneGenerator generator(std::make_unique<MorseKeying>(".", timing), At(rate));
        // The block size 777 divides none of the lengths rendered here, so the end always comes in
        // a partly filled block.
        const std::vector<float> sound = RenderAll(generator, 777);
        // 0.53 s is 50 ms of lead-in, 60 ms of tone and 420 ms of silence, rounded to whole
        // samples: at 11025 Hz, 5843.25 becomes 5843.
        EXPECT_EQ(sound.size(), static_cast<std::size_t>(std::llround(0.53 * rate)));
        // A fresh keying, because the first one was moved into the generator.
        MorseKeying again(".", timing);
        EXPECT_EQ(ToneGenerator::Length(again, At(rate)), static_cast<std::int64_t>(sound.size()));
        EXPECT_TRUE(generator.Finished());
    }
}

TEST(ToneTest, NoStepsNoSound) {
    EXPECT_TRUE(Render({}, At(44100)).empty());
    // This text yields no keyed steps, so the length is zero rather than just the lead-in.
    MorseKeying keying("/ x", MorseTiming{});
    EXPECT_EQ(ToneGenerator::Length(keying, At(44100)), 0);
}

TEST(ToneTest, SilentUntilHalfAnEdgeBeforeTheTone) {
    const ToneSettings settings = At(48000);
    const std::vector<float> sound = Render({{true, 0.1}, {false, 0.1}}, settings);
    const auto firstSound =
        std::find_if(sound.begin(), sound.end(), [](float s) { return s != 0; });
    const double firstSeconds = static_cast<double>(firstSound - sound.begin()) / 48000;
    // The rising edge is centred on the 50 ms start, so sound begins half of a 5 ms edge earlier,
    // at 47.5 ms, give or take one sample.
    EXPECT_NEAR(firstSeconds, 0.05 - 0.0025, 1.0 / 48000);
}

TEST(ToneTest, EdgesAreRaisedCosinesCentredOnTheNominalTimes) {
    for (const int rate : {8000, 44100, 48000}) {
        SCOPED_TRACE(rate);
        const ToneSettings settings = At(rate, 1000);
        const std::vector<float> sound = Render({{true, 0.06}, {false, 0.1}}, settings);
        // The tone runs nominally from 50 to 110 ms with 5 ms edges. The points lie outside the
        // edges, at their midpoints, or at full strength.
        const struct {
            double seconds;
            double envelope;
        } points[] = {
            {0.0470, 0.0}, {0.0500, 0.5}, {0.0525, 1.0}, {0.0800, 1.0},
            {0.1075, 1.0}, {0.1100, 0.5}, {0.1130, 0.0},
        };
        for (const auto& p : points) {
            SCOPED_TRACE(p.seconds);
            // The envelope reader looks half a period either way; the edge moves by up to
            // 0.5 ms in that time, up to 30 % of full strength.
            EXPECT_NEAR(EnvelopeAt(sound, settings, p.seconds), p.envelope,
                        p.envelope == 0.5 ? 0.33 : 0.01);
        }
    }
}

// Sample by sample, each edge is the raised cosine that passes half strength exactly at the
// nominal start and end, so the tone is as wide as its nominal length at half amplitude.
TEST(ToneTest, HalfAmplitudeWidthIsTheNominalLength) {
    constexpr int kRate = 44100;
    constexpr double kFrequency = 700;
    const ToneSettings settings = At(kRate, kFrequency);
    // At 44100 Hz, half an edge is 110.25 samples. The step lambda rises from 0 at -half to 1 at
    // +half and passes 0.5 at 0, and the product of the two steps models both edges.
    const double half = settings.edgeSeconds * kRate / 2;  // samples
    const auto step = [half](double x) {
        return x <= -half  ? 0.0
               : x >= half ? 1.0
                           : 0.5 - 0.5 * std::cos(std::numbers::pi * (x + half) / (2 * half));
    };
    for (const double length : {0.02, 0.06, 0.18, 0.72}) {
        SCOPED_TRACE(length);
        const std::vector<float> sound = Render({{true, length}, {false, 0.1}}, settings);
        const double start = settings.leadInSeconds * kRate;
        const double end = (settings.leadInSeconds + length) * kRate;
        for (const double edge : {start, end}) {
            // Two extra samples on each side also check the flat 0 and 1 just outside each edge.
            for (auto n = static_cast<std::size_t>(edge - half - 2); n < edge + half + 2; ++n) {
                const double sine =
                    std::sin(2 * std::numbers::pi * kFrequency * static_cast<double>(n) / kRate);
                // Near the sine's zero crossings the ratio says little.
                if (std::abs(sine) < 0.5) {
                    continue;
                }
                // Dividing by the ideal sine recovers the envelope. This assumes the carrier's
                // phase is counted from the sound's first sample, lead-in included.
                const double envelope = sound[n] / (settings.amplitude * sine);
                const auto x = static_cast<double>(n);
                EXPECT_NEAR(envelope, step(x - start) * step(end - x), 1e-4) << n;
            }
        }
    }
}

TEST(ToneTest, PeakIsAboutMinusSixDbfs) {
    const std::vector<float> sound = Render({{true, 0.5}, {false, 0.1}}, At(44100));
    const float peak = *std::max_element(sound.begin(), sound.end());
    // 20 log10(0.5) = -6.02 dB, so the crest should be half of full scale.
    EXPECT_NEAR(20 * std::log10(peak), -6.02, 0.05);
}

TEST(ToneTest, BlockSizeDoesNotChangeTheSound) {
    const MorseTiming timing;
    const auto render = [&](std::size_t blockSize) {
        ToneGenerator generator = MorseTone("-.- .- / -. .-", timing, 700, 44100);
        return RenderAll(generator, blockSize);
    };
    // 1 << 20 samples is more than the whole sound, so this renders it in one call and serves as
    // the reference.
    const std::vector<float> whole = render(1 << 20);
    for (const std::size_t blockSize : {1, 64, 441, 4096}) {
        SCOPED_TRACE(blockSize);
        const std::vector<float> blocks = render(blockSize);
        ASSERT_EQ(blocks.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            ASSERT_NEAR(blocks[i], whole[i], 1e-6) << i;
        }
    }
}

TEST(ToneTest, GapsShorterThanAnEdgeNeverExceedFullStrength) {
    // A 1 ms gap is shorter than a 5 ms edge, so the falling and rising edges overlap; the overlap
    // must not add up past full strength.
    const std::vector<float> sound =
        Render({{true, 0.01}, {false, 0.001}, {true, 0.01}, {false, 0.05}}, At(44100));
    const float peak = *std::max_element(
        sound.begin(), sound.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_LE(std::abs(peak), 0.5f + 1e-6f);
}

TEST(ToneTest, FadeOutEndsWithinAnEdgeWithoutAJump) {
    const ToneSettings settings = At(44100);
    // A 10-second step, far longer than the 100 ms (4410 samples) rendered before FadeOut.
    ToneGenerator generator(std::make_unique<ListedKeying>(std::vector<KeyingStep>{{true, 10}}),
                            settings);
    std::vector<float> block(4410);
    ASSERT_EQ(generator.Render(std::span<float>(block)), block.size());
    const float last = block.back();
    generator.FadeOut();
    const std::vector<float> tail = RenderAll(generator);
    EXPECT_EQ(tail.size(), 221u);  // 5 ms at 44.1 kHz, rounded up
    EXPECT_TRUE(generator.Finished());
    // Neighbouring samples of a 700 Hz tone at -6 dBFS differ by at most 0.05.
    EXPECT_LT(std::abs(tail.front() - last), 0.06f);
    EXPECT_LT(std::abs(tail.back()), 0.001f);
}

TEST(ToneTest, PcmIsTheScaledFloatSound) {
    const MorseTiming timing;
    ToneGenerator floats = MorseTone("-.", timing, 700, 8000);
    ToneGenerator pcm = MorseTone("-.", timing, 700, 8000);
    const std::vector<float> sound = RenderAll(floats);
    // Ten spare samples, so the 16-bit Render must stop short of the span and report the float
    // sound's length.
    std::vector<std::int16_t> samples(sound.size() + 10);
    ASSERT_EQ(pcm.Render(std::span<std::int16_t>(samples)), sound.size());
    for (std::size_t i = 0; i < sound.size(); ++i) {
        // Each PCM sample is the float sample times 32767, rounded to the nearest integer.
        ASSERT_EQ(samples[i], std::lround(sound[i] * 32767.0f)) << i;
    }
}

TEST(ToneTest, EdgeIsAThirdOfAUnitAtMost) {
    // At 20 WPM a unit is 60 ms, whose third (20 ms) exceeds the 5 ms cap; at 100 WPM a unit is 12
    // ms, whose third is 4 ms.
    EXPECT_DOUBLE_EQ(EdgeSeconds(MorseTiming{20, 20}), 0.005);
    EXPECT_DOUBLE_EQ(EdgeSeconds(MorseTiming{100, 100}), 0.004);
}

}  // namespace
}  // namespace kirune
