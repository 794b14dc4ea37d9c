/*
 * Builds Morse test audio and scores decoded text. MakeTestSound turns Morse text into keying
 * steps with Keying, which splits the words into speed groups and applies the weight. It jitters
 * those steps and shapes them into a raised-cosine envelope with Envelope. It then sums the tones
 * into a double buffer with AddTone: the keyed tone, an optional steady carrier and an optional
 * second keyed signal of random letters. Gaussian noise is added last, and the whole sound is
 * scaled below full scale. RandomMorseText makes text in the format that LetterErrors and
 * LetterCount read, and both of them ignore the "/" word marks.
 */
#include "support/test_sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

#include "sound/keying.h"
#include "sound/tone.h"
#include "sound/wav.h"

namespace kirune::test {
namespace {

// Peak of the keyed tone before any scaling; its power, 0.5² / 2 = 0.125, is the signal power that
// snrDb is measured against.
constexpr double kAmplitude = 0.5;
constexpr double kLeadIn = 0.05;
// SNR is stated within this bandwidth, so the noise power is scaled up from it to the whole band
// up to half the sample rate.
constexpr double kNoiseBandwidth = 2500;
// Seconds per full swing of the tone drift.
constexpr double kDriftPeriod = 20;
// Below full scale, so that a 16-bit file of the sound holds it unclipped.
constexpr double kLoudest = 0.9;

// RandomMorseText draws from this table uniformly, by index.
const char* const kSigns[] = {".-",   "-...", "-.-.", "-..",  ".",    "..-.",   "--.",
                              "....", "..",   ".---", "-.-",  ".-..", "--",     "-.",
                              "---",  ".--.", "--.-", ".-.",  "...",  "-",      "..-",
                              "...-", ".--",  "-..-", "-.--", "--..", "--..--", ".-.-.-"};

// Splits on whitespace: runs of spaces give no empty tokens, and empty text gives no tokens.
std::vector<std::string> Tokens(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) {
        tokens.push_back(token);
    }
    return tokens;
}

// The words of a Morse text in groups of `size` words (all of them in one for 0), each
// group ending in "/".
std::vector<std::string> WordGroups(std::string_view morse, std::size_t size) {
    // Starts with one group, so that size 0 or text without "/" still yields one group; with size
    // 2, ".- / -... / -.-. /" gives ".- / -... / " and "-.-. / ", and a text ending exactly on a
    // group boundary leaves a trailing empty group.
    std::vector<std::string> groups(1);
    std::size_t words = 0;
    for (const std::string& token : Tokens(morse)) {
        groups.back() += token + " ";
        // Words are counted only when size is above zero, which keeps the modulo off a zero
        // divisor.
        if (token == "/" && size > 0 && ++words % size == 0) {
            groups.emplace_back();
        }
    }
    return groups;
}

// The sound module's keying, after the lead-in, with the speed jumps and the weight.
std::vector<KeyingStep> Keying(std::string_view morse, const SoundConditions& c) {
    // A leading silent step must exist, because MakeTestSound lengthens keys.front() by the head
    // start.
    std::vector<KeyingStep> steps{{false, c.leadIn}};
    bool fast = false;
    for (const std::string& group : WordGroups(morse, c.speedJumpWords)) {
        // Groups alternate between c.wpm and twice it, starting slow: groups 0, 2, 4… are slow and
        // groups 1, 3… are fast.
        const double wpm = fast ? 2 * c.wpm : c.wpm;
        const MorseTiming timing{wpm, c.farnsworth > 0 ? c.farnsworth : wpm};
        // A dot plus its gap is two units, so weight w makes the dot 2w units long; with w = 0.6
        // each element gains 0.2 units and each gap loses 0.2 units, and w = 0.5 changes nothing.
        const double heavier = (2 * c.weight - 1) * timing.UnitSeconds();
        for (KeyingStep step : KeyingSchedule(SjisText(group), timing)) {
            step.seconds += step.on ? heavier : -heavier;
            steps.push_back(step);
        }
        fast = !fast;
    }
    return steps;
}

// The raised-cosine envelope of keying: each element is a ramp centred on its start and
// end, so that its half-height width is its nominal length.
std::vector<float> Envelope(const std::vector<KeyingStep>& keys, double edge, double rate,
                            std::size_t size) {
    std::vector<float> level(size, 0.0f);
    double at = 0;
    for (const KeyingStep& key : keys) {
        if (key.on) {
            // Ramps start half an edge before the element; the clamp drops the part before time
            // zero when there is no lead-in.
            const auto first = std::size_t(std::max(0.0, (at - edge / 2) * rate));
            // The end is capped at the buffer size; the + 1 keeps the sample at the truncated end
            // time.
            const auto last =
                std::min(level.size(), std::size_t((at + key.seconds + edge / 2) * rate) + 1);
            for (std::size_t n = first; n < last; ++n) {
                const double t = double(n) / rate;
                const double rise = std::clamp((t - at + edge / 2) / edge, 0.0, 1.0);
                const double fall = std::clamp((at + key.seconds + edge / 2 - t) / edge, 0.0, 1.0);
                // Taking the smaller of rise and fall gives the half-height width its nominal
                // length, so an element shorter than the edge never reaches full level.
                level[n] = float(0.5 - 0.5 * std::cos(std::numbers::pi * std::min(rise, fall)));
            }
        }
        // Off steps advance time as well, which places each next element after its gap.
        at += key.seconds;
    }
    return level;
}

// Total length of the steps; 0 for no steps, as for an absent second signal.
double Seconds(const std::vector<KeyingStep>& keys) {
    double total = 0;
    for (const KeyingStep& key : keys) {
        total += key.seconds;
    }
    return total;
}

// Adds a tone of this amplitude, shaped by the envelope (none: steady), into the sound.
void AddTone(std::vector<double>& sound, const std::vector<float>* level, double hz,
             double amplitude, const SoundConditions& c) {
    double phase = 0;
    // Phase draws come from their own stream, separate from the jitter and noise generator; each
    // call restarts the same sequence.
    std::mt19937 random(c.seed + 2000);
    std::uniform_real_distribution<double> anyPhase(0.0, 2 * std::numbers::pi);
    for (std::size_t n = 0; n < sound.size(); ++n) {
        // An onset is a sample with zero level before it and positive level on it; a steady tone
        // has no level, so it keeps one oscillator throughout.
        if (c.phasePerElement && level && n > 0 && (*level)[n - 1] == 0.0f && (*level)[n] > 0.0f) {
            phase = anyPhase(random);
        }
        const double t = double(n) / c.sampleRate;
        // Fade is 0 dB at t = 0 and fadeDb at half the period; fadeDb 6 with period 4 gives 6 dB
        // at t = 2 s, a gain of 10^(−0.3) ≈ 0.50.
        const double fade =
            c.fadeDb * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / c.fadePeriod));
        const double tone = hz + c.driftHz * std::sin(2 * std::numbers::pi * t / kDriftPeriod);
        // The drifting frequency is integrated into the phase, so the drift bends the tone without
        // phase jumps.
        phase += 2 * std::numbers::pi * tone / c.sampleRate;
        // One subtraction is enough while each increment stays below 2π.
        if (phase > 2 * std::numbers::pi) {
            phase -= 2 * std::numbers::pi;
        }
        const double shape = level ? (*level)[n] : 1.0;
        sound[n] += shape * amplitude * std::pow(10.0, -fade / 20) * std::sin(phase);
    }
}

std::vector<KeyingStep> Jittered(std::vector<KeyingStep> keys, double jitter,
                                 std::mt19937& random) {
    std::uniform_real_distribution<double> spread(-jitter, jitter);
    for (KeyingStep& key : keys) {
        // Every step, the lead-in included, is scaled by 1 + u with u uniform in ±jitter; one
        // number is drawn per step even at zero jitter, which moves the noise that follows on the
        // same generator.
        key.seconds *= 1.0 + spread(random);
    }
    return keys;
}

}  // namespace

std::vector<float> MakeTestSound(std::string_view morse, const SoundConditions& c) {
    std::mt19937 random(c.seed);
    const double rate = c.sampleRate;
    // A negative head start delays the second signal instead. With leadIn 0.05 and secondHeadStart
    // 0.5, the first signal starts at 0.55 s and the second at 0.05 s. With −0.3, the first starts
    // at 0.05 s and the second at 0.35 s.
    const double headStart = std::max(0.0, c.secondHeadStart);
    std::vector<KeyingStep> keys = Jittered(Keying(morse, c), c.jitter, random);
    keys.front().seconds += headStart;
    std::vector<KeyingStep> second;
    if (c.secondOffsetHz != 0) {
        // Apart from 25 WPM and the lead-in, the second signal uses default conditions: no jitter,
        // weight, jumps or Farnsworth.
        SoundConditions other;
        other.wpm = 25;
        other.leadIn = c.leadIn + headStart - c.secondHeadStart;
        // It has as many letters as the main text, and seed + 1000 gives it different letters.
        second = Keying(RandomMorseText(LetterCount(morse), c.seed + 1000), other);
    }
    // Covers the longer of the two signals; for example 2.3 s at 8000 Hz gives 18401 samples.
    const std::size_t size = std::size_t(std::max(Seconds(keys), Seconds(second)) * rate) + 1;

    std::vector<double> sound(size, 0.0);
    // One edge, taken from c.wpm, serves every group, fast ones and the second signal included.
    const double edge = EdgeSeconds(MorseTiming{c.wpm, c.wpm});
    const std::vector<float> level = Envelope(keys, edge, rate, size);
    AddTone(sound, &level, c.tone, kAmplitude, c);
    if (c.carrierOffsetHz != 0) {
        // The carrier is stronger by carrierDb; the default 8 dB gives 0.5 × 2.51 ≈ 1.26.
        AddTone(sound, nullptr, c.tone + c.carrierOffsetHz,
                kAmplitude * std::pow(10.0, c.carrierDb / 20), c);
    }
    if (!second.empty()) {
        const std::vector<float> secondLevel = Envelope(second, edge, rate, size);
        AddTone(sound, &secondLevel, c.tone + c.secondOffsetHz,
                kAmplitude * std::pow(10.0, -c.secondDb / 20), c);
    }
    if (c.snrDb < 99) {
        // At 0 dB and 8000 Hz this is 0.125 × 4000 / 2500 = 0.2, a standard deviation of about
        // 0.447.
        const double noisePower = kAmplitude * kAmplitude / 2 / std::pow(10.0, c.snrDb / 10) *
                                  (rate / 2) / kNoiseBandwidth;
        std::normal_distribution<double> noise(0.0, std::sqrt(noisePower));
        for (double& sample : sound) {
            sample += noise(random);
        }
    }
    double peak = 0;
    for (const double sample : sound) {
        peak = std::max(peak, std::abs(sample));
    }
    // The sound is only ever scaled down; one factor for every sample keeps the SNR.
    const double scale = peak > kLoudest ? kLoudest / peak : 1.0;
    std::vector<float> samples(size);
    std::transform(sound.begin(), sound.end(), samples.begin(),
                   [scale](double sample) { return float(sample * scale); });
    return samples;
}

std::string KiruneWav(std::string_view morse) {
    // 25 WPM with the overall speed equal to it, so there is no Farnsworth spacing.
    const MorseTiming timing{25, 25};
    WavWriter writer(MorseTone(SjisText(morse), timing, 700, kWavDefaultRate), kWavDefaultRate,
                     MorseToneLength(SjisText(morse), timing, kWavDefaultRate));
    std::string bytes;
    // Pulls pieces from the writer until it returns an empty one.
    for (std::string_view piece = writer.Next(); !piece.empty(); piece = writer.Next()) {
        bytes += piece;
    }
    return bytes;
}

std::string RandomMorseText(std::size_t letters, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> sign(0, std::size(kSigns) - 1);
    std::uniform_int_distribution<std::size_t> wordLength(1, 7);
    std::string text;
    // "/ " is written before a letter only when the previous word is full, so the text never
    // starts with "/" and always ends with one; 0 letters gives "/".
    std::size_t inWord = wordLength(random);
    for (std::size_t i = 0; i < letters; ++i) {
        if (inWord == 0) {
            text += "/ ";
            inWord = wordLength(random);
        }
        text += kSigns[sign(random)];
        text += ' ';
        --inWord;
    }
    return text + "/";
}

namespace {

// Signs only, with "/" word marks dropped.
std::vector<std::string> Signs(std::string_view morse) {
    std::vector<std::string> signs;
    for (std::string& token : Tokens(morse)) {
        if (token != "/") {
            signs.push_back(std::move(token));
        }
    }
    return signs;
}

}  // namespace

std::size_t LetterErrors(std::string_view sent, std::string_view heard) {
    const std::vector<std::string> a = Signs(sent);
    const std::vector<std::string> b = Signs(heard);
    // Edit distance over signs, in one row: row[j] holds the previous row until it is overwritten,
    // and diagonal carries the previous row's row[j−1]. For example, ".- -... -.-." against ".-
    // -.-." is 1, and against empty text it is 3.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::size_t LetterCount(std::string_view morse) {
    return Signs(morse).size();
}

}  // namespace kirune::test
