#include "sound/keying_slicer.h"

#include <algorithm>
#include <cmath>

namespace kirune {
namespace {

// Before the timing is learnt, the dot of 40 WPM: nothing real is shorter.
constexpr double kFirstUnit = 0.03;
// A run shorter than this share of a dot is noise; hand-keyed dots stay above 0.8.
constexpr double kShortestRun = 0.3;
// The noise level follows over about two dots, the mark level over half a dot while the
// key is down (so that a single dot sets it and a fade is followed), within a few
// milliseconds while it is up (so that a mark coming back after a fade is seen), and it
// sinks toward the noise over a few seconds without marks.
constexpr double kLevelTime = 2.0;
constexpr double kMarkTime = 0.5;
constexpr double kAttackTime = 0.004;
constexpr double kDecayTime = 4.0;
// The mark level must stand this far above the noise: matched noise alone seldom does.
constexpr float kLeastContrast = 2.5f;
// Matched noise alone seldom reaches three times its mean, a tone that can be read does.
constexpr float kRisingContrast = 3.0f;
constexpr double kRisingRun = 0.5;
// The loud tenth of noise alone is about 4.7 times its quiet tenth; a tone keyed at -6 dB
// SNR in 2500 Hz gives more than 6.5 even through the detector's first, short window.
constexpr float kPrimingContrast = 6.5f;
// Below this, the sound is silence (about -90 dB below full scale).
constexpr float kSilence = 3e-5f;
constexpr float kHysteresis = 0.1f;
// The noise is known once heard this long (the detector's window is at most 0.1 s, so
// this is a few independent looks at it); Kirune's own sound leaves 50 ms before a tone.
constexpr double kNoiseLearnt = 0.04;

float RatePerSample(double seconds, double rate) {
    return float(1.0 - std::exp(-1.0 / (seconds * rate)));
}

}  // namespace

KeyingSlicer::KeyingSlicer(double envelopeRate)
    : rate_(envelopeRate),
      attackRate_(RatePerSample(kAttackTime, envelopeRate)),
      decayRate_(RatePerSample(kDecayTime, envelopeRate)) {
    SetUnit(kFirstUnit);
}

void KeyingSlicer::SetUnit(double seconds) {
    shortestRun_ =
        std::max<std::size_t>(1, std::size_t(std::lround(kShortestRun * seconds * rate_)));
    levelRate_ = RatePerSample(kLevelTime * seconds, rate_);
    markRate_ = RatePerSample(kMarkTime * seconds, rate_);
    risingRun_ = std::max<std::size_t>(1, std::size_t(std::lround(kRisingRun * seconds * rate_)));
}

void KeyingSlicer::Prime(std::span<const float> envelope) {
    if (envelope.empty()) {
        return;
    }
    std::vector<float> sorted(envelope.begin(), envelope.end());
    const auto quiet = sorted.begin() + std::ptrdiff_t(sorted.size() / 10);
    const auto loud = sorted.begin() + std::ptrdiff_t(sorted.size() * 9 / 10);
    std::nth_element(sorted.begin(), quiet, sorted.end());
    const float noise = *quiet;
    std::nth_element(quiet, loud, sorted.end());
    const float tone = *loud;
    if (tone < kSilence || tone < kPrimingContrast * noise) {
        return;
    }
    started_ = true;
    toneHeard_ = true;
    spaceLevel_ = noise;
    markLevel_ = tone;
    spaceCount_ = std::size_t(kNoiseLearnt * rate_) + 1;
}

void KeyingSlicer::Process(std::span<const float> envelope, std::vector<KeyRun>& runs) {
    for (const float value : envelope) {
        UpdateLevels(value);
        raw_ = Decide(value);
        if (raw_ == confirmed_) {
            changing_ = false;
        } else if (!changing_) {
            changing_ = true;
            changeStart_ = now_;
        }
        ++now_;
        if (changing_ && now_ - changeStart_ >= shortestRun_) {
            runs.push_back({confirmed_, double(changeStart_ - runStart_) / rate_});
            runStart_ = changeStart_;
            confirmed_ = raw_;
            changing_ = false;
        }
    }
}

void KeyingSlicer::UpdateLevels(float value) {
    if (!started_) {
        started_ = true;
        spaceLevel_ = value;
        return;
    }
    // Each level learns only from values on its own side of the cut: the ramps between
    // mark and space would otherwise pull the noise level up at every mark's start.
    const float middle = 0.5f * (markLevel_ + spaceLevel_);
    if (raw_) {
        if (value > middle) {
            markLevel_ += markRate_ * (value - markLevel_);
        }
        return;
    }
    // Only what stands far out of the noise raises the mark level, and while no tone has
    // been heard for a while only what stays there for half a dot: noise peaks, as short
    // as the detector's window, never lift it to where they pass for marks, however long
    // the silence.
    const bool loud =
        value >= kRisingContrast * spaceLevel_ && double(spaceCount_) >= kNoiseLearnt * rate_;
    loudRun_ = loud ? loudRun_ + 1 : 0;
    // Before the first tone everything quiet is noise.
    if (value < middle || (!toneHeard_ && !loud)) {
        // At first the plain mean of what was heard, so that one quiet sample at the start
        // does not set the noise level.
        ++spaceCount_;
        spaceLevel_ += std::max(levelRate_, 1.0f / float(spaceCount_)) * (value - spaceLevel_);
    }
    if (value > markLevel_ && loud && (Contrasted() || loudRun_ >= risingRun_)) {
        toneHeard_ = true;
        markLevel_ += attackRate_ * (value - markLevel_);
    } else {
        markLevel_ += decayRate_ * (spaceLevel_ - markLevel_);
    }
}

bool KeyingSlicer::Contrasted() const {
    return markLevel_ >= kSilence && markLevel_ >= kLeastContrast * spaceLevel_;
}

bool KeyingSlicer::Decide(float value) const {
    if (!Contrasted()) {
        return false;
    }
    const float middle = 0.5f * (markLevel_ + spaceLevel_);
    const float margin = kHysteresis * (markLevel_ - spaceLevel_);
    return raw_ ? value > middle - margin : value > middle + margin;
}

}  // namespace kirune
