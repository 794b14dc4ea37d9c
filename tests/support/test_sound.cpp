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

constexpr double kAmplitude = 0.5;
constexpr double kLeadIn = 0.05;
constexpr double kNoiseBandwidth = 2500;
constexpr double kDriftPeriod = 20;

const char* const kSigns[] = {".-",   "-...", "-.-.", "-..",  ".",    "..-.",   "--.",
                              "....", "..",   ".---", "-.-",  ".-..", "--",     "-.",
                              "---",  ".--.", "--.-", ".-.",  "...",  "-",      "..-",
                              "...-", ".--",  "-..-", "-.--", "--..", "--..--", ".-.-.-"};

std::vector<std::string> Tokens(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) {
        tokens.push_back(token);
    }
    return tokens;
}

// The sound module's keying, after the lead-in.
std::vector<KeyingStep> Keying(std::string_view morse, const SoundConditions& c) {
    const MorseTiming timing{c.wpm, c.farnsworth > 0 ? c.farnsworth : c.wpm};
    std::vector<KeyingStep> steps{{false, kLeadIn}};
    for (const KeyingStep& step : KeyingSchedule(SjisText(morse), timing)) {
        steps.push_back(step);
    }
    return steps;
}

}  // namespace

std::vector<float> MakeTestSound(std::string_view morse, const SoundConditions& c) {
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> spread(-c.jitter, c.jitter);
    std::vector<KeyingStep> keys = Keying(morse, c);
    for (KeyingStep& key : keys) {
        key.seconds *= 1.0 + spread(random);
    }
    const double edge = EdgeSeconds(MorseTiming{c.wpm, c.wpm});
    const double rate = c.sampleRate;

    double total = 0;
    for (const KeyingStep& key : keys) {
        total += key.seconds;
    }
    std::vector<float> samples(std::size_t(total * rate) + 1, 0.0f);
    // The envelope: each element is a raised-cosine ramp centred on its start and end, so
    // that its half-height width is its nominal length.
    std::vector<float> level(samples.size(), 0.0f);
    double at = 0;
    for (const KeyingStep& key : keys) {
        if (key.on) {
            const auto first = std::size_t(std::max(0.0, (at - edge / 2) * rate));
            const auto last =
                std::min(level.size(), std::size_t((at + key.seconds + edge / 2) * rate) + 1);
            for (std::size_t n = first; n < last; ++n) {
                const double t = double(n) / rate;
                const double rise = std::clamp((t - at + edge / 2) / edge, 0.0, 1.0);
                const double fall = std::clamp((at + key.seconds + edge / 2 - t) / edge, 0.0, 1.0);
                const double ramp = std::min(rise, fall);
                level[n] = float(0.5 - 0.5 * std::cos(std::numbers::pi * ramp));
            }
        }
        at += key.seconds;
    }

    const double noisePower = c.snrDb >= 99
                                  ? 0.0
                                  : kAmplitude * kAmplitude / 2 / std::pow(10.0, c.snrDb / 10) *
                                        (rate / 2) / kNoiseBandwidth;
    std::normal_distribution<double> noise(0.0, std::sqrt(noisePower));
    double phase = 0;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const double t = double(n) / rate;
        const double fade =
            c.fadeDb * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / c.fadePeriod));
        const double gain = kAmplitude * std::pow(10.0, -fade / 20);
        const double tone = c.tone + c.driftHz * std::sin(2 * std::numbers::pi * t / kDriftPeriod);
        phase += 2 * std::numbers::pi * tone / rate;
        if (phase > 2 * std::numbers::pi) {
            phase -= 2 * std::numbers::pi;
        }
        double sample = level[n] * gain * std::sin(phase);
        if (noisePower > 0) {
            sample += noise(random);
        }
        samples[n] = float(sample);
    }
    return samples;
}

std::string KiruneWav(std::string_view morse) {
    const MorseTiming timing{25, 25};
    const ToneSettings settings = ToneFor(timing, 700, kWavDefaultRate);
    MorseKeying keying(SjisText(morse), timing);
    WavWriter writer(
        ToneGenerator(std::make_unique<MorseKeying>(SjisText(morse), timing), settings),
        kWavDefaultRate, ToneGenerator::Length(keying, settings));
    std::string bytes;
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
