/*
 * Turns keying steps into a sine tone, one block of samples at a time. MorseTone joins a
 * MorseKeying to settings from ToneFor; each Render first lets ReadAhead pull keying steps into a
 * queue of tones measured in samples. RenderSpan then cuts the block into runs of silence, steady
 * tone and edges, and ApplyFade scales the samples once FadeOut has marked a start. The sound ends
 * at the rounded end of all steps or at the end of the fade, whichever comes first. Length adds up
 * the steps the same way without rendering them.
 */
#include "sound/tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kirune {

namespace {

constexpr double kPi = std::numbers::pi;

// 0 before -half, 1 after +half, a raised-cosine step between: 0.5 at zero.
double Step(double x, double half) {
    if (x <= -half) {
        return 0;
    }
    if (x >= half) {
        return 1;
    }
    // At x = 0 the cosine's argument is pi/2, giving 0.5; at x = -half it is 0, giving 0.
    return 0.5 - 0.5 * std::cos(kPi * (x + half) / (2 * half));
}

// A time maps to the first whole sample at or after it: 3.2 gives 4, and 3.0 gives 3.
std::int64_t CeilSample(double time) {
    return static_cast<std::int64_t>(std::ceil(time));
}

std::int16_t ToPcm(float sample) {
    // Clamping before scaling keeps the rounded value within -32767 to 32767, so the int16 cast
    // cannot overflow.
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

// The int16 Render draws its samples through a stack buffer of this size, so a larger block is
// rendered in chunks.
constexpr std::size_t kScratchSamples = 4096;

}  // namespace

double EdgeSeconds(const MorseTiming& timing) {
    // A unit of 0.012 s gives 0.004 s, while any unit longer than 0.015 s keeps the 5 ms.
    return std::min(0.005, timing.UnitSeconds() / 3);
}

ToneSettings ToneFor(const MorseTiming& timing, double frequency, int sampleRate) {
    ToneSettings settings;
    settings.sampleRate = sampleRate;
    settings.frequency = frequency;
    settings.edgeSeconds = EdgeSeconds(timing);
    return settings;
}

ToneGenerator MorseTone(SjisText morse, const MorseTiming& timing, double frequency,
                        int sampleRate) {
    return ToneGenerator(std::make_unique<MorseKeying>(std::move(morse), timing),
                         ToneFor(timing, frequency, sampleRate));
}

std::int64_t MorseToneLength(SjisText morse, const MorseTiming& timing, int sampleRate) {
    MorseKeying keying(std::move(morse), timing);
    // The tone's frequency has no part in the length.
    return ToneGenerator::Length(keying, ToneFor(timing, 0, sampleRate));
}

ToneGenerator::ToneGenerator(std::unique_ptr<KeyingSource> keying, const ToneSettings& settings)
    : keying_(std::move(keying)),
      settings_(settings),
      halfEdge_(settings.edgeSeconds * settings.sampleRate / 2),
      clock_(settings.leadInSeconds) {}

std::int64_t ToneGenerator::Length(KeyingSource& keying, const ToneSettings& settings) {
    double clock = settings.leadInSeconds;
    bool anyStep = false;
    while (const std::optional<KeyingStep> step = keying.Next()) {
        clock += step->seconds;
        anyStep = true;
    }
    // Lead-in 0.05 s plus steps totalling 1 s at 44100 Hz give llround(1.05 * 44100) = 46305; with
    // no steps there is no lead-in either.
    return anyStep ? std::llround(clock * settings.sampleRate) : 0;
}

// Reads steps until every tone that can sound before `until` is known.
void ToneGenerator::ReadAhead(std::int64_t until) {
    // The first step is read at once: without one there is no sound, not even the lead-in.
    while (!readAll_ &&
           (!anyStep_ || clock_ * settings_.sampleRate < static_cast<double>(until) + halfEdge_)) {
        // Reading stops once the steps run halfEdge_ past `until`, because a tone beginning later
        // than that cannot start its rise before `until`.
        const std::optional<KeyingStep> step = keying_->Next();
        if (!step) {
            readAll_ = true;
            break;
        }
        anyStep_ = true;
        const double begin = clock_;
        clock_ += step->seconds;
        if (step->on) {
            // Only key-down steps become tones; key-up steps just move the clock on.
            tones_.push_back({begin * settings_.sampleRate, clock_ * settings_.sampleRate});
        }
    }
}

std::int64_t ToneGenerator::EndOfSound() const {
    // While steps remain unread, the end is unknown, so nothing caps the render.
    std::int64_t end = INT64_MAX;
    if (readAll_) {
        end = anyStep_ ? std::llround(clock_ * settings_.sampleRate) : 0;
    }
    if (fadeStart_) {
        // The fade ends one edge length after its start, rounded up to whole samples.
        end = std::min(end, *fadeStart_ + CeilSample(settings_.edgeSeconds * settings_.sampleRate));
    }
    return end;
}

bool ToneGenerator::Finished() const {
    return position_ >= EndOfSound();
}

void ToneGenerator::FadeOut() {
    if (!fadeStart_) {
        // Only the first call sets the start, so calling it again does not restart the fade.
        fadeStart_ = position_;
    }
}

std::size_t ToneGenerator::Render(std::span<float> block) {
    const auto wanted = static_cast<std::int64_t>(block.size());
    ReadAhead(position_ + wanted);
    const std::int64_t to = std::min(position_ + wanted, EndOfSound());
    // Once the sound has ended, the block is left untouched and 0 is returned.
    if (to <= position_) {
        return 0;
    }
    RenderSpan(block.data(), position_, to);
    // The fade multiplies what was rendered, so it also scales tones that are still rising or
    // falling.
    ApplyFade(block.data(), position_, to);
    const auto written = static_cast<std::size_t>(to - position_);
    position_ = to;
    return written;
}

std::size_t ToneGenerator::Render(std::span<std::int16_t> block) {
    float scratch[kScratchSamples];
    std::size_t written = 0;
    while (written < block.size()) {
        const std::size_t chunk = std::min(kScratchSamples, block.size() - written);
        const std::size_t got = Render(std::span<float>(scratch, chunk));
        std::transform(scratch, scratch + got, block.begin() + written, ToPcm);
        written += got;
        // A short render means the sound has ended, so the remaining chunks would stay empty.
        if (got < chunk) {
            break;
        }
    }
    return written;
}

// Silence, steady tone and edges take turns; only the edges need the envelope per sample.
void ToneGenerator::RenderSpan(float* out, std::int64_t from, std::int64_t to) {
    std::int64_t n = from;
    while (n < to) {
        // Tones whose fall is over by sample n are dropped, which leaves the earliest tone still
        // sounding at the front.
        while (!tones_.empty() && CeilSample(tones_.front().end + halfEdge_) <= n) {
            tones_.pop_front();
        }
        if (tones_.empty()) {
            // ReadAhead has queued every tone that could rise before `to`, so with none left the
            // rest of the span is silent.
            std::fill(out + (n - from), out + (to - from), 0.0f);
            return;
        }
        const Tone& tone = tones_.front();
        // With begin 1000, end 3000 and halfEdge_ 110.25, the boundaries come out as rise 890,
        // steady 1111, fall 2890 and gone 3111.
        const std::int64_t rise = CeilSample(tone.begin - halfEdge_);
        const std::int64_t steady = CeilSample(tone.begin + halfEdge_);
        const std::int64_t fall = CeilSample(tone.end - halfEdge_);
        const std::int64_t gone = CeilSample(tone.end + halfEdge_);
        std::int64_t next = 0;
        if (n < rise) {
            next = std::min(rise, to);
            std::fill(out + (n - from), out + (next - from), 0.0f);
        } else if (n >= steady && n < fall) {
            next = std::min(fall, to);
            RenderSteady(out + (n - from), n, next);
        } else {
            // A rising edge runs to steady or fall, whichever comes first; a falling edge runs on
            // to gone. A tone shorter than an edge thus goes from rise to fall with no steady run.
            next = std::min(n < steady && n < fall ? std::min(steady, fall) : gone, to);
            RenderEdges(out + (n - from), n, next);
        }
        n = next;
    }
}

// The phase is taken from the whole cycles left over, so it stays exact after hours.
double ToneGenerator::Phase(std::int64_t sample) const {
    const double rate = settings_.sampleRate;
    // 700 Hz at sample 63 gives 700 * 63 = 44100, which is 0 modulo 44100, so the phase is 0:
    // exactly one whole cycle.
    return 2 * kPi * std::fmod(settings_.frequency * static_cast<double>(sample), rate) / rate;
}

void ToneGenerator::RenderEdges(float* out, std::int64_t from, std::int64_t to) const {
    for (std::int64_t n = from; n < to; ++n) {
        out[n - from] = static_cast<float>(settings_.amplitude * Envelope(n) * std::sin(Phase(n)));
    }
}

// A rotating phasor: exact at the start of the run, a few multiplications per sample.
void ToneGenerator::RenderSteady(float* out, std::int64_t from, std::int64_t to) const {
    const double step = 2 * kPi * settings_.frequency / settings_.sampleRate;
    // Each run starts from the exact phase, so the phasor's rounding cannot carry over from one
    // run to the next.
    double s = std::sin(Phase(from));
    double c = std::cos(Phase(from));
    const double ds = std::sin(step);
    const double dc = std::cos(step);
    for (std::int64_t n = from; n < to; ++n) {
        out[n - from] = static_cast<float>(settings_.amplitude * s);
        // These are the angle-addition formulas: they turn (c, s) by one step per sample.
        const double nextS = s * dc + c * ds;
        c = c * dc - s * ds;
        s = nextS;
    }
}

// The tones near the sample, added up: with gaps shorter than an edge they overlap.
double ToneGenerator::Envelope(std::int64_t sample) const {
    const auto n = static_cast<double>(sample);
    double envelope = 0;
    for (const Tone& tone : tones_) {
        // Tones are queued in order of their start, so once one has not begun to rise, none after
        // it has either.
        if (tone.begin - halfEdge_ >= n) {
            break;
        }
        // At the nominal start, Step(0) = 0.5, so the tone is at half amplitude there; this is why
        // its half-height width equals its length.
        envelope += Step(n - tone.begin, halfEdge_) * Step(tone.end - n, halfEdge_);
    }
    // Capping at 1 keeps the overlapping edges of close tones from going above the set amplitude.
    return std::min(envelope, 1.0);
}

void ToneGenerator::ApplyFade(float* out, std::int64_t from, std::int64_t to) const {
    if (!fadeStart_) {
        return;
    }
    const double length = settings_.edgeSeconds * settings_.sampleRate;
    for (std::int64_t n = std::max(from, *fadeStart_); n < to; ++n) {
        const double x = static_cast<double>(n - *fadeStart_) / length;
        // The gain falls from 1 at fadeStart_ to 0 after one edge length; x is clamped so that any
        // later samples stay at 0.
        out[n - from] *= static_cast<float>(0.5 + 0.5 * std::cos(kPi * std::min(x, 1.0)));
    }
}

}  // namespace kirune
