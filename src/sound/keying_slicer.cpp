#include "sound/keying_slicer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kirune {
namespace {

// Before the timing is learnt, the dot of 40 WPM: nothing real is shorter.
constexpr double kFirstUnit = 0.03;
// No run is shorter than this share of the shortest element; hand-keyed dots stay above 0.8.
constexpr double kShortestRun = 0.5;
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
// The evidence's levels: the tone's over two dots of key down, the noise's over eight of
// key up; both only away from the ramps, where the detector's window holds one or the other.
constexpr double kToneTime = 2.0;
constexpr double kNoiseTime = 8.0;
// The quick mark level wanders with the noise by less than this share.
constexpr double kFadeReach = 1.2;
// The path search decides a run once this many dots have passed after it, and looks back
// every half dot.
constexpr double kLag = 2.0;
constexpr double kTraceEvery = 0.5;
// A change of key costs this much evidence (natural log of a likelihood ratio): a run of
// noise must outweigh two changes to pass for a mark or to split one. Found by measuring:
// much more and the gap inside a sign, which the detector's ramps leave shallow, is lost.
constexpr double kChangeCost = 0.6;
// After a gap longer than a sign gap, a mark costs this much more: Farnsworth spacing
// stretches the gaps where noise alone can rise, while a real dot's evidence is many
// times this even at -9 dB.
constexpr double kLongGapCost = 2.0;
constexpr double kLongGapUnits = 4.0;
// One look at the envelope (a detector window) never counts for more than this: the
// tone's level against the noise is taken as at most 10 : 1, so that a clean sound with no
// noise gives finite evidence and a burst of interference cannot outweigh a whole run.
constexpr double kBestContrast = 10.0;
// The mean of noise alone through the detector is this many times its deviation in one of
// its two parts (a Rayleigh distribution's mean).
constexpr double kRayleighMean = 1.2533141373155003;
// The longest unit the path search is sized for (5 WPM keyed 20 % long).
constexpr double kLongestUnit = 0.3;
// The noise is known once heard this long (the detector's window is at most 0.1 s, so
// this is a few independent looks at it); Kirune's own sound leaves 50 ms before a tone.
constexpr double kNoiseLearnt = 0.04;

float RatePerSample(double seconds, double rate) {
    return float(1.0 - std::exp(-1.0 / (seconds * rate)));
}

std::size_t Samples(double seconds, double rate) {
    return std::max<std::size_t>(1, std::size_t(std::lround(seconds * rate)));
}

// The logarithm of the modified Bessel function I0: its series near 0, its asymptotic
// expansion beyond.
double LogBesselI0(double z) {
    if (z < 3.0) {
        const double q = z * z / 4;
        return std::log1p(q * (1 + q / 4 * (1 + q / 9 * (1 + q / 16))));
    }
    return z - 0.5 * std::log(2 * std::numbers::pi * z) +
           std::log1p(1 / (8 * z) * (1 + 9 / (16 * z)));
}

}  // namespace

KeyingSlicer::KeyingSlicer(double envelopeRate)
    : rate_(envelopeRate),
      attackRate_(RatePerSample(kAttackTime, envelopeRate)),
      decayRate_(RatePerSample(kDecayTime, envelopeRate)) {
    const std::size_t size =
        Samples((kLag + kTraceEvery + kShortestRun) * kLongestUnit, envelopeRate) + 4;
    markScore_.assign(size, 0.0);
    spaceScore_.assign(size, 0.0);
    markJump_.assign(size, 0);
    spaceJump_.assign(size, 0);
    evidence_.assign(size, 0.0);
    spaceStart_.assign(size, 0);
    SetUnit(kFirstUnit, kFirstUnit);
}

void KeyingSlicer::SetUnit(double seconds, double window) {
    seconds = std::min(seconds, kLongestUnit);
    shortestRun_ = Samples(kShortestRun * seconds, rate_);
    lag_ = Samples(kLag * seconds, rate_);
    longGap_ = Samples(kLongGapUnits * seconds, rate_);
    traceEvery_ = Samples(kTraceEvery * seconds, rate_);
    looks_ = std::max(1.0, window * rate_);
    summed_ = std::min(shortestRun_, now_);
    windowEvidence_ = 0;
    for (std::size_t back = 1; back <= summed_; ++back) {
        windowEvidence_ += evidence_[At(now_ - back)];
    }
    levelRate_ = RatePerSample(kLevelTime * seconds, rate_);
    toneRate_ = RatePerSample(kToneTime * seconds, rate_);
    noiseRate_ = RatePerSample(kNoiseTime * seconds, rate_);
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
        Step(Evidence(value));
        if (now_ % traceEvery_ == 0 && now_ > lag_) {
            Trace(now_ - lag_, runs);
        }
    }
    // Whether a mark has begun since the last look back: the silence is not known without.
    Trace(decided_, runs);
}

void KeyingSlicer::Flush(std::vector<KeyRun>& runs) {
    Trace(now_, runs);
}

double KeyingSlicer::CurrentRunSeconds() const {
    const std::size_t known = decided_ == now_ ? now_ : now_ - std::min(now_, shortestRun_);
    return double(std::max(known, runStart_) - runStart_) / rate_;
}

// The log-likelihood ratio of a mark against a gap for one envelope value, spread over the
// samples of one look: noise alone gives a Rayleigh distribution, a tone in noise a Rice
// distribution, each with the levels learnt.
double KeyingSlicer::Evidence(float value) const {
    const double most = 0.5 * kBestContrast * kBestContrast;
    // The steady levels judge once they show a tone over the noise. Until then, or while
    // they remember a start that was not yet clean (a carrier being notched out), the quick
    // ones do. The steady tone level lags a fade, and a faded mark would weigh as a gap:
    // the quick mark level bounds it.
    double mark = std::min(toneLevel_, kFadeReach * double(markLevel_));
    double noise = noiseLevel_;
    if (!(noise > 0 && mark >= kSilence && mark >= kLeastContrast * noise)) {
        if (!Contrasted()) {
            return -most / looks_;
        }
        mark = markLevel_;
        noise = spaceLevel_;
    }
    const double deviation = std::max(noise / kRayleighMean, mark / kBestContrast);
    const double tone =
        std::sqrt(std::max(mark * mark - deviation * deviation, 0.25 * mark * mark));
    const double ratio = LogBesselI0(double(value) * tone / (deviation * deviation)) -
                         0.5 * tone * tone / (deviation * deviation);
    return std::clamp(ratio, -most, most) / looks_;
}

// One step of the path search (Viterbi): a path is in a mark now either because it was
// before, or because it changed from a long enough gap exactly `shortestRun_` samples ago
// and has been in the mark since; likewise for a gap.
void KeyingSlicer::Step(double evidence) {
    const std::size_t t = now_;
    const std::size_t back = shortestRun_;
    if (summed_ == back) {
        windowEvidence_ -= evidence_[At(t - back)];
    } else {
        ++summed_;
    }
    evidence_[At(t)] = evidence;
    windowEvidence_ += evidence;
    constexpr double kNever = -1e300;
    const double markBefore = t > 0 ? markScore_[At(t - 1)] : kNever;
    const double spaceBefore = t > 0 ? spaceScore_[At(t - 1)] : 0.0;
    // Before the first sample the key was up; no run is shorter than the shortest, not even
    // the first.
    const bool reaches = t + 1 >= back;
    const bool before = t < back;
    const double spaceThen = before ? 0.0 : spaceScore_[At(t - back)];
    const double markThen = before ? kNever : markScore_[At(t - back)];
    const auto jump = std::uint16_t(back);
    // How long the gap before a mark starting now has lasted, on the best path into it.
    const std::size_t gap = before ? 0 : t - back + 1 - spaceStart_[At(t - back)];
    const double markCost = kChangeCost + (gap >= longGap_ ? kLongGapCost : 0.0);
    const double toMark = reaches ? spaceThen - markCost + windowEvidence_ : kNever;
    const double toSpace = reaches ? markThen - kChangeCost : kNever;
    const bool markChanges = toMark > markBefore + evidence;
    const bool spaceChanges = toSpace > spaceBefore;
    markScore_[At(t)] = markChanges ? toMark : markBefore + evidence;
    markJump_[At(t)] = markChanges ? jump : 0;
    spaceScore_[At(t)] = spaceChanges ? toSpace : spaceBefore;
    spaceJump_[At(t)] = spaceChanges ? jump : 0;
    spaceStart_[At(t)] = spaceChanges ? t + 1 - back : (t > 0 ? spaceStart_[At(t - 1)] : 0);
    ++now_;
    if (At(now_) == 0) {
        // Adding and taking away for hours leaves rounding behind; start the sum afresh.
        windowEvidence_ = 0;
        for (std::size_t b = 1; b <= summed_; ++b) {
            windowEvidence_ += evidence_[At(now_ - b)];
        }
    }
}

// Follows the best path back from the last sample to the first one not yet decided, and
// decides its changes before `decideTo`.
void KeyingSlicer::Trace(std::size_t decideTo, std::vector<KeyRun>& runs) {
    if (now_ == 0 || decideTo < decided_) {
        return;
    }
    changes_.clear();
    std::size_t end = now_ - 1;
    bool mark = markScore_[At(end)] > spaceScore_[At(end)];
    for (;;) {
        std::size_t at = end;
        const std::vector<std::uint16_t>& jumps = mark ? markJump_ : spaceJump_;
        while (at > decided_ && jumps[At(at)] == 0) {
            --at;
        }
        const std::size_t jump = jumps[At(at)];
        const std::size_t start = jump == 0 ? at : at + 1 - std::min<std::size_t>(jump, at + 1);
        changes_.push_back({std::max(start, decided_), mark});
        if (start <= decided_) {
            break;
        }
        end = start - 1;
        mark = !mark;
    }
    markPending_ = false;
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
        const auto [start, isMark] = *change;
        if (start >= decideTo) {
            markPending_ = markPending_ || isMark;
            continue;
        }
        if (isMark != confirmed_) {
            runs.push_back({confirmed_, double(start - runStart_) / rate_});
            runStart_ = start;
            confirmed_ = isMark;
        }
    }
    decided_ = decideTo;
}

void KeyingSlicer::UpdateLevels(float value) {
    LearnEvidenceLevels(value);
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

// The quick levels above follow a fade within half a dot but wander with the noise; the
// evidence wants steadier ones, from the middle of marks and gaps only: half a window after
// the cut, the detector's window holds only tone or only noise.
void KeyingSlicer::LearnEvidenceLevels(float value) {
    rawRun_ = raw_ == lastRaw_ ? rawRun_ + 1 : 0;
    lastRaw_ = raw_;
    if (double(rawRun_) >= 0.5 * looks_) {
        if (raw_) {
            toneLevel_ = toneLevel_ > 0 ? toneLevel_ + toneRate_ * (value - toneLevel_) : value;
        } else if (value < 0.5f * (markLevel_ + spaceLevel_)) {
            noiseLevel_ =
                noiseLevel_ > 0 ? noiseLevel_ + noiseRate_ * (value - noiseLevel_) : value;
        }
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
