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
// Before the first tone, the noise is what stays below this many times its level.
constexpr float kQuietBeforeTone = 2.0f;
// The loud tenth of noise alone is about 4.7 times its quiet tenth; a tone keyed at -6 dB
// SNR in 2500 Hz gives more than 6.5 even through the detector's first, short window.
constexpr float kPrimingContrast = 6.5f;
// Below this, the sound is silence (about -90 dB below full scale).
constexpr float kSilence = 3e-5f;
constexpr float kHysteresis = 0.1f;
// The evidence's levels: the tone's over half a dot to sixteen dots of key down, the
// noise's over eight of key up; both only where the detector's window lies wholly in a
// mark or a gap. The tone's level does not sink in gaps, as the quick mark level does: a
// mark after a long gap is weighed against the level of the marks before it. Well out of
// the noise it follows a fade within a dot; deep in the noise, where one look at it is
// nearly as uncertain as a fade is deep, it is learnt over many marks: a level off by a
// tenth there costs as many letters as it gains. Its time grows with the square of noise
// over tone. A fade shows as the level learnt over the quickest time standing further
// from it than the noise's deviation: the level then follows that quickly too.
constexpr double kQuickestTone = 0.5;
constexpr double kSteadiestTone = 16.0;
constexpr double kToneTimePerContrast = 45.0;
constexpr double kNoiseTime = 8.0;
// The phase expected of a mark is that of the marks of the last four dots. It counts once
// marks have kept to it this well on the whole (the mean cosine between a mark's phase and
// the one expected, over about ten marks), and by as much as they have: a sender that
// starts every element at a phase of its own is weighed as without it. A mark and the phase
// expected are compared only when both stand well out of the noise.
constexpr double kPhaseTime = 4.0;
constexpr double kLeastCoherence = 0.3;
constexpr double kCoherenceRate = 0.1;
constexpr double kComparable = 3.0;
// The path search decides a run once this many dots have passed after it (a dash's
// length weighs on where it begins, a gap's on where the mark before it ends), and looks
// back every quarter dot, so that a sign still shows within four units of its end. Its
// points lie an eighth of a dot apart.
constexpr double kLag = 3.5;
constexpr double kTraceEvery = 0.25;
constexpr double kPointsPerUnit = 8.0;
// A mark is weighed as one look over the whole of it, up to a dash keyed heavy or 0.4 s
// (the dash of 9 WPM); a longer one as looks of at least half that.
constexpr double kLongestStretch = 6.0;
constexpr double kLongestStretchSeconds = 0.4;
// A mark or a gap off the lengths it can have costs this much for each square of the
// natural log of the ratio between them, up to a limit: a length 20 % off, as hand keying
// gives, costs about as much as two changes, and a length far off no more than four, so
// that a change of speed is still read before the timing has followed it.
constexpr double kOffLength = 50.0;
constexpr double kMostOffLength = 4.0;
// A change of key costs this much evidence (natural log of a likelihood ratio): a run of
// noise must outweigh two changes to pass for a mark or to split one.
constexpr double kChangeCost = 1.0;
// After a gap longer than a sign gap, a mark costs this much more: Farnsworth spacing
// stretches the gaps where noise alone can rise, while a real dot's evidence is many
// times this even at -9 dB.
constexpr double kLongGapCost = 2.0;
constexpr double kLongGapUnits = 4.0;
// The tone's level against the noise over this long is taken as at most 10 : 1, so that a
// clean sound with no noise gives finite evidence.
constexpr double kBestContrast = 10.0;
constexpr double kFloorLook = 0.02;
// A look at the noise alone is more than this many times its mean once in 3000.
constexpr double kNoiseOutlier = 8.0;
// What the detector leaves of a drifting tone is measured over a tenth of a second of
// marks and followed over about a third; marks as long as 0.1 s are also heard this far
// off the tone followed, for what is left: after a long gap, or at the start, where the
// tone searched for in the first second has drifted since the first signs.
constexpr double kSpinTime = 0.1;
constexpr double kFollowTime = 0.3;
constexpr std::array<double, 10> kOffTones = {-12.0, -9.0, -6.0, -3.0, -1.5,
                                              1.5,   3.0,  6.0,  9.0,  12.0};
constexpr double kOffTonesFrom = 0.1;
// The mean of noise alone through the detector is this many times its deviation in one of
// its two parts (a Rayleigh distribution's mean).
constexpr double kRayleighMean = 1.2533141373155003;
// ... and this many times its quiet tenth.
constexpr float kRayleighMeanPerQuietTenth = 2.7304f;
// The longest unit the levels and the path search are scaled to (5 WPM keyed 20 % long).
constexpr double kLongestUnit = 0.3;
// The noise is known once heard this long (the detector's window is at most 0.1 s, so
// this is a few independent looks at it); Kirune's own sound leaves 50 ms before a tone.
constexpr double kNoiseLearnt = 0.04;
constexpr double kNever = -1e300;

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

// Logarithms of run lengths in samples, from a table: the path search weighs thousands of
// lengths a second.
double LogOf(std::size_t samples) {
    static const std::vector<double> logs = [] {
        std::vector<double> table(std::size_t(1) << 14);
        for (std::size_t n = 1; n < table.size(); ++n) {
            table[n] = std::log(double(n));
        }
        return table;
    }();
    return samples < logs.size() ? logs[samples] : std::log(double(samples));
}

struct Tenths {
    float quiet = 0;
    float loud = 0;
};

Tenths QuietAndLoudTenths(std::span<const float> envelope) {
    if (envelope.empty()) {
        return {};
    }
    std::vector<float> sorted(envelope.begin(), envelope.end());
    const auto quiet = sorted.begin() + std::ptrdiff_t(sorted.size() / 10);
    const auto loud = sorted.begin() + std::ptrdiff_t(sorted.size() * 9 / 10);
    std::nth_element(sorted.begin(), quiet, sorted.end());
    const float quietest = *quiet;
    std::nth_element(quiet, loud, sorted.end());
    return {quietest, *loud};
}

bool StandsOut(const Tenths& tenths) {
    return tenths.loud >= kSilence && tenths.loud >= kPrimingContrast * tenths.quiet;
}

double OffLength(double logLength, double logNominal) {
    const double off = logLength - logNominal;
    return std::min(kOffLength * off * off, kMostOffLength);
}

}  // namespace

KeyingSlicer::KeyingSlicer(double envelopeRate)
    : rate_(envelopeRate),
      floorLook_(Samples(kFloorLook, envelopeRate)),
      offTonesFrom_(Samples(kOffTonesFrom, envelopeRate)),
      attackRate_(RatePerSample(kAttackTime, envelopeRate)),
      decayRate_(RatePerSample(kDecayTime, envelopeRate)),
      spinRate_(RatePerSample(kSpinTime, envelopeRate)),
      followRate_(RatePerSample(kFollowTime, envelopeRate)),
      envelopes_(Samples(kLongestUnit, envelopeRate)),
      sums_(Samples(kLongestStretchSeconds, envelopeRate) + 2),
      weighed_(sums_.size()) {
    offTurns_.fill(1.0);
    offSteps_[0] = 1.0;
    for (std::size_t k = 1; k < kTones; ++k) {
        offSteps_[k] = std::polar(1.0, -2 * std::numbers::pi * kOffTones[k - 1] / envelopeRate);
    }
    points_.push_back({0, kNever, 0, false, 0.0, 0, -kChangeCost, 0, 0.0, 0});
    SetUnit(kFirstUnit, kFirstUnit);
}

void KeyingSlicer::SetUnit(double seconds, double window) {
    seconds = std::min(seconds, kLongestUnit);
    shortestRun_ = Samples(kShortestRun * seconds, rate_);
    longestStretch_ = Samples(std::min(kLongestStretch * seconds, kLongestStretchSeconds), rate_);
    step_ = Samples(seconds / kPointsPerUnit, rate_);
    lag_ = Samples(kLag * seconds, rate_);
    longGap_ = Samples(kLongGapUnits * seconds, rate_);
    traceEvery_ = Samples(kTraceEvery * seconds, rate_);
    looks_ = std::max(1.0, window * rate_);
    levelRate_ = RatePerSample(kLevelTime * seconds, rate_);
    unitSamples_ = seconds * rate_;
    phaseKeep_ = 1.0 - RatePerSample(kPhaseTime * seconds, rate_);
    noiseRate_ = RatePerSample(kNoiseTime * seconds, rate_);
    markRate_ = RatePerSample(kMarkTime * seconds, rate_);
    risingRun_ = std::max<std::size_t>(1, std::size_t(std::lround(kRisingRun * seconds * rate_)));
}

void KeyingSlicer::SetElements(double dot, double elementGap, double signGap) {
    // Keying weight shortens or lengthens every element and every gap by the same time.
    const double unit = 0.5 * (dot + elementGap);
    const double sign = signGap > 0 ? signGap : elementGap + 2 * unit;
    elementsKnown_ = true;
    logDot_ = std::log(dot * rate_);
    logDash_ = std::log((dot + 2 * unit) * rate_);
    logElementGap_ = std::log(elementGap * rate_);
    logSignGap_ = std::log(sign * rate_);
    logWordGap_ = std::log(sign * 7 / 3 * rate_);
    signGap_ = Samples(sign, rate_);
    wordGap_ = Samples(sign * 7 / 3, rate_);
}

bool KeyingSlicer::ToneStandsOut(std::span<const float> envelope) {
    return StandsOut(QuietAndLoudTenths(envelope));
}

void KeyingSlicer::Prime(std::span<const float> envelope) {
    const Tenths tenths = QuietAndLoudTenths(envelope);
    if (!StandsOut(tenths)) {
        return;
    }
    started_ = true;
    toneHeard_ = true;
    spaceLevel_ = kRayleighMeanPerQuietTenth * tenths.quiet;
    markLevel_ = tenths.loud;
    spaceCount_ = std::size_t(kNoiseLearnt * rate_) + 1;
}

void KeyingSlicer::LearnLevels(const KeyingSlicer& other) {
    started_ = other.started_;
    toneHeard_ = other.toneHeard_;
    markLevel_ = other.markLevel_;
    spaceLevel_ = other.spaceLevel_;
    spaceCount_ = other.spaceCount_;
    toneLevel_ = other.toneLevel_;
    toneLooks_ = other.toneLooks_;
    quickToneLevel_ = other.quickToneLevel_;
    noiseLevel_ = other.noiseLevel_;
    sampleNoise_ = other.sampleNoise_;
    turnStep_ = other.turnStep_;
    coherence_ = other.coherence_;
}

void KeyingSlicer::Process(std::span<const float> envelope,
                           std::span<const std::complex<float>> baseband,
                           std::vector<KeyRun>& runs) {
    for (std::size_t i = 0; i < envelope.size(); ++i) {
        UpdateLevels(envelope[i]);
        const bool wasRaw = raw_;
        raw_ = Decide(envelope[i]);
        keyRun_ = raw_ == wasRaw ? keyRun_ + 1 : 1;
        if (raw_ && !wasRaw) {
            quickMarkStart_ = now_;
        } else if (wasRaw && !raw_) {
            LearnCoherence();
        }
        const std::complex<double> sample = std::complex<double>(baseband[i]) * turn_;
        sum_ += sample;
        Weigh(sample);
        ++now_;
        sums_[now_ % sums_.size()] = sum_;
        weighed_[now_ % weighed_.size()] = weighedSum_;
        LearnSampleNoise(envelope[i]);
        FollowTone();
        if (now_ - points_.back().at >= step_) {
            AddPoint();
        }
        if (now_ % traceEvery_ == 0 && now_ > lag_) {
            Trace(now_ - lag_, runs);
        }
    }
    // Whether a mark has begun since the last look back: the silence is not known without.
    Trace(decided_, runs);
}

void KeyingSlicer::Flush(std::vector<KeyRun>& runs) {
    if (points_.back().at != now_) {
        AddPoint();
    }
    Trace(now_, runs);
}

double KeyingSlicer::CurrentRunSeconds() const {
    const std::size_t known = decided_ == now_ ? now_ : now_ - std::min(now_, shortestRun_);
    return double(std::max(known, runStart_) - runStart_) / rate_;
}

// Adds a sample to the running sums, weighted by the levels of now: the log-likelihood
// ratio of a stretch, a tone of level A and steady phase in noise of variance s against
// noise alone, is log I0(|sum of x A / s|) - sum of A^2 / 2s, and each of its terms is a
// sum over the samples.
void KeyingSlicer::Weigh(std::complex<double> sample) {
    // The steady levels judge once they show a tone over the noise. Until then, or while
    // they remember a start that was not yet clean (a carrier being notched out), the quick
    // ones do.
    double mark = toneLevel_;
    double noise = noiseLevel_;
    const bool steady = noise > 0 && mark >= kSilence && mark >= kLeastContrast * noise;
    double weight = 0;
    // No tone can be told from the noise yet: nothing may pass for a mark.
    double cost = 0.5 * kBestContrast * kBestContrast / double(floorLook_);
    if (steady || Contrasted()) {
        if (!steady) {
            mark = markLevel_;
            noise = spaceLevel_;
        }
        // The envelope's noise lifts the tone level it shows; its deviation gives the
        // tone's own.
        const double deviation = std::max(noise / kRayleighMean, mark / kBestContrast);
        const double tone =
            std::sqrt(std::max(mark * mark - deviation * deviation, 0.25 * mark * mark));
        // The noise of one sample, from the baseband once heard (a new detector window
        // changes nothing), else from the envelope's.
        const double sampleNoise = sampleNoise_ > 0 ? sampleNoise_ : deviation * deviation * looks_;
        const double floor = (mark / kBestContrast) * (mark / kBestContrast) * double(floorLook_);
        weight = tone / std::max(sampleNoise, floor);
        cost = 0.5 * tone * weight;
    }
    const std::complex<double> weighted = sample * weight;
    for (std::size_t k = 0; k < kTones; ++k) {
        weighedSum_.heard[k] += weighted * offTurns_[k];
        offTurns_[k] *= offSteps_[k];
    }
    weighedSum_.cost += cost;
    ExpectPhase();
    if (now_ % 1024 == 0) {
        for (auto& turn : offTurns_) {
            turn /= std::abs(turn);
        }
    }
}

// The log-likelihood ratio of a mark against a gap for the samples from `from` to `to`:
// at the tone followed, of the phase expected or any phase (the phase expected weighs as
// a look at the tone before the mark: log I0(|heard + expected|) - log I0(|expected|)),
// or, for a long mark, a little off it, whichever fits best.
double KeyingSlicer::Evidence(std::size_t from, std::size_t to) const {
    const Weighed& first = weighed_[from % weighed_.size()];
    const Weighed& last = weighed_[to % weighed_.size()];
    const std::complex<double> heard = last.heard[0] - first.heard[0];
    double loudest = std::norm(heard);
    if (to - from >= offTonesFrom_) {
        for (std::size_t k = 1; k < kTones; ++k) {
            loudest = std::max(loudest, std::norm(last.heard[k] - first.heard[k]));
        }
    }
    double best = LogBesselI0(std::sqrt(loudest));
    if (first.expectedWeight > 0) {
        best = std::max(
            best, LogBesselI0(std::sqrt(std::norm(heard + first.expected))) - first.expectedWeight);
    }
    return best - (last.cost - first.cost);
}

double KeyingSlicer::MarkPenalty(std::size_t length) const {
    if (!elementsKnown_) {
        return 0.0;
    }
    const double logLength = LogOf(length);
    return std::min(OffLength(logLength, logDot_), OffLength(logLength, logDash_));
}

// Gaps as long as a word gap or longer are all as likely.
double KeyingSlicer::GapPenalty(std::size_t length) const {
    if (!elementsKnown_ || length >= wordGap_) {
        return 0.0;
    }
    const double logLength = LogOf(length);
    if (length >= signGap_) {
        return std::min(OffLength(logLength, logSignGap_), OffLength(logLength, logWordGap_));
    }
    return std::min(OffLength(logLength, logElementGap_), OffLength(logLength, logSignGap_));
}

// One point of the path search (Viterbi). A path is in a mark here after a stretch of tone
// from an earlier point, half a dot to a stretch's length back, where it was ready for a
// mark or, for a long mark, in one already; it is in a gap after the gap it was in at the
// point before, or after a mark that ended a shortest run back.
void KeyingSlicer::AddPoint() {
    ExpectAtPoint();
    Point point{now_, kNever, now_, false, kNever, now_, kNever, now_, kNever, now_};
    const Point& before = points_.back();
    point.space = before.space;
    point.spaceFrom = before.spaceFrom;
    for (auto from = points_.rbegin(); from != points_.rend(); ++from) {
        const std::size_t length = now_ - from->at;
        if (length > longestStretch_) {
            break;
        }
        if (length < shortestRun_) {
            continue;
        }
        const double goingOn = 2 * length >= longestStretch_ ? from->mark : kNever;
        const double afterGap = from->ready - MarkPenalty(length);
        const double start = std::max(goingOn, afterGap);
        const double score = start + Evidence(from->at, now_);
        if (score > point.mark) {
            point.mark = score;
            point.markFrom = from->at;
            point.markBegan = afterGap > goingOn;
        }
        if (from->mark - kChangeCost > point.space && length < shortestRun_ + step_) {
            point.space = from->mark - kChangeCost;
            point.spaceFrom = from->at;
        }
    }
    AddReady(point);
    point.ready -= kChangeCost;
    points_.push_back(point);
    // What a stretch or a gap may begin at, and what a trace may still look up.
    const std::size_t reach = std::max(longestStretch_, wordGap_ + step_);
    const std::size_t keep = std::min(decided_, now_ - std::min(now_, reach));
    while (points_.size() > 1 && points_[1].at <= keep) {
        points_.pop_front();
    }
}

// A path is ready for a mark at a point after a gap that began where a mark ended at an
// earlier point, weighed by its length, or after a gap that has lasted a sign gap already.
void KeyingSlicer::AddReady(Point& point) const {
    const Point& before = points_.back();
    point.longSpace = before.longSpace;
    point.longSpaceFrom = before.longSpaceFrom;
    const std::size_t longest = elementsKnown_ ? wordGap_ : shortestRun_;
    point.ready = kNever;
    for (auto from = points_.rbegin(); from != points_.rend(); ++from) {
        const std::size_t length = point.at - from->at;
        if (length < shortestRun_) {
            continue;
        }
        const double ended = from->mark - kChangeCost;
        if (length >= longest) {
            if (length < longest + step_ && ended > point.longSpace) {
                point.longSpace = ended;
                point.longSpaceFrom = from->at;
            }
            break;
        }
        const double score = ended - GapPenalty(length);
        if (score > point.ready) {
            point.ready = score;
            point.readyFrom = from->at;
        }
    }
    const std::size_t longGap = point.at - point.longSpaceFrom;
    const double afterLong =
        point.longSpace - (longGap >= longGap_ && point.at > 0 ? kLongGapCost : 0.0);
    if (afterLong >= point.ready) {
        point.ready = afterLong;
        point.readyFrom = point.longSpaceFrom;
    }
}

const KeyingSlicer::Point& KeyingSlicer::PointAt(std::size_t at) const {
    return *std::lower_bound(points_.begin(), points_.end(), at,
                             [](const Point& point, std::size_t a) { return point.at < a; });
}

// Follows the best path back from the last point to the first sample not yet decided, and
// decides its changes before `decideTo`.
void KeyingSlicer::Trace(std::size_t decideTo, std::vector<KeyRun>& runs) {
    if (now_ == 0 || decideTo < decided_) {
        return;
    }
    changes_.clear();
    const Point* point = &points_.back();
    if (point->space >= point->mark) {
        const std::size_t gapStart = point->spaceFrom;
        changes_.push_back({std::max(gapStart, decided_), false});
        point = gapStart > decided_ ? &PointAt(gapStart) : nullptr;
    }
    while (point != nullptr) {
        const std::size_t start = point->markFrom;
        if (start <= decided_) {
            changes_.push_back({decided_, true});
            break;
        }
        const bool began = point->markBegan;
        point = &PointAt(start);
        if (!began) {
            continue;
        }
        changes_.push_back({start, true});
        const std::size_t gapStart = point->readyFrom;
        changes_.push_back({std::max(gapStart, decided_), false});
        point = gapStart > decided_ ? &PointAt(gapStart) : nullptr;
    }
    // Once more is heard, the best path can disagree with what was decided just before the
    // last decision; a disagreement shorter than any run is what was decided going on.
    if (changes_.size() > 1 && changes_.back().second != confirmed_ &&
        changes_[changes_.size() - 2].first - decided_ < shortestRun_) {
        changes_.pop_back();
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
    // Before the first tone everything quiet is noise: all below twice its level. Noise
    // alone settles a tenth below its mean that way, while taking in all that is not loud
    // enough to be heard as a tone yet would lift the level deep in the noise, where the
    // tone stands only three or four times above the noise, until it never is.
    const bool learning = double(spaceCount_) < kNoiseLearnt * rate_;
    const bool quiet = value < kQuietBeforeTone * spaceLevel_ || learning;
    if (value < middle || (!toneHeard_ && quiet)) {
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
// evidence wants steadier ones, from the middle of marks and gaps only: where the quick
// decision has held for a whole window, the value half a window back covers only that
// mark or gap, not the ramps at its ends.
void KeyingSlicer::LearnEvidenceLevels(float value) {
    envelopes_[now_ % envelopes_.size()] = value;
    const auto half = std::size_t(0.5 * looks_);
    if (double(keyRun_) <= looks_ || now_ < half) {
        return;
    }
    const float inside = envelopes_[(now_ - half) % envelopes_.size()];
    if (raw_) {
        ++toneLooks_;
        const double looks = double(toneLooks_);
        quickToneLevel_ +=
            (inside - quickToneLevel_) / std::min(kQuickestTone * unitSamples_, looks);
        const double contrast = toneLevel_ > 0 ? noiseLevel_ / toneLevel_ : 0.0;
        const bool fading = std::abs(quickToneLevel_ - toneLevel_) > noiseLevel_ / kRayleighMean;
        const double time = fading ? kQuickestTone
                                   : std::clamp(kToneTimePerContrast * contrast * contrast,
                                                kQuickestTone, kSteadiestTone);
        toneLevel_ += (inside - toneLevel_) / std::min(time * unitSamples_, looks);
    } else if (inside < 0.5f * (markLevel_ + spaceLevel_)) {
        noiseLevel_ = noiseLevel_ > 0 ? noiseLevel_ + noiseRate_ * (inside - noiseLevel_) : inside;
    }
}

// The noise of one baseband sample, from short looks well inside gaps: the mean of a few
// samples keeps other signals a little way off the tone out of it. A look ends a detector
// window before now, so that every envelope value that covers it was quiet (while marks
// can be told from the noise at all), and one far louder than the noise learnt is a mark's
// edge, not noise.
void KeyingSlicer::LearnSampleNoise(float value) {
    const auto window = std::size_t(looks_);
    const std::size_t look = floorLook_;
    if (!Contrasted() || raw_ || keyRun_ < 2 * window + look || now_ < window + look ||
        value >= 0.5f * (markLevel_ + spaceLevel_)) {
        return;
    }
    const std::size_t end = now_ - window;
    const double heard = std::norm(sums_[end % sums_.size()] - sums_[(end - look) % sums_.size()]) /
                         double(look) / 2;
    // Until one is learnt, the envelope's noise is the measure.
    const double deviation = noiseLevel_ / kRayleighMean;
    const double known = sampleNoise_ > 0 ? sampleNoise_ : deviation * deviation * looks_;
    if (heard > kNoiseOutlier * known) {
        return;
    }
    sampleNoise_ = sampleNoise_ > 0 ? sampleNoise_ + noiseRate_ * (heard - sampleNoise_) : heard;
}

// The tone drifts, and the detector follows it only roughly: a mark is weighed as a tone of
// one phase, so the baseband is turned on by what is left. Inside marks, the turn from one
// short look to the next is what is left.
void KeyingSlicer::FollowTone() {
    // Turned by a small angle a sample: its cosine and sine to second order, made whole
    // again now and then.
    turn_ *= std::complex<double>(1 - 0.5 * turnStep_ * turnStep_, -turnStep_);
    if (now_ % 1024 == 0) {
        turn_ /= std::abs(turn_);
    }
    const std::size_t look = floorLook_;
    if (!raw_ || double(keyRun_) < looks_ + double(2 * look) || now_ < 2 * look) {
        return;
    }
    const std::complex<double> last = sum_ - sums_[(now_ - look) % sums_.size()];
    const std::complex<double> before =
        sums_[(now_ - look) % sums_.size()] - sums_[(now_ - 2 * look) % sums_.size()];
    spin_ += spinRate_ * (last * std::conj(before) - spin_);
    turnStep_ += followRate_ * std::arg(spin_) / double(look);
}

// The phase of the last marks: their weighted samples, each taken half a window late, once
// the quick decision has held for half a window after it, so that only samples inside a
// mark count.
void KeyingSlicer::ExpectPhase() {
    phase_ *= phaseKeep_;
    const auto half = std::max<std::size_t>(1, std::size_t(0.5 * looks_));
    if (raw_ && double(keyRun_) >= 0.5 * looks_ && now_ >= half) {
        phase_ += weighed_[(now_ - half + 1) % weighed_.size()].heard[0] -
                  weighed_[(now_ - half) % weighed_.size()].heard[0];
    }
    weighedSum_.phase = phase_;
}

// A mark may begin at a point: the phase it is expected to have, by how far marks have
// kept the phase of the ones before.
void KeyingSlicer::ExpectAtPoint() {
    Weighed& here = weighed_[now_ % weighed_.size()];
    const double trust =
        std::clamp((coherence_ - kLeastCoherence) / (1 - kLeastCoherence), 0.0, 1.0);
    here.expected = trust * here.phase;
    here.expectedWeight = trust > 0 ? LogBesselI0(std::sqrt(std::norm(here.expected))) : 0.0;
}

// How well the marks keep the phase of the ones before: at the end of each mark the quick
// levels decide, the cosine between its phase and the one expected where it began.
void KeyingSlicer::LearnCoherence() {
    const std::size_t length = now_ - quickMarkStart_;
    if (length + 2 >= weighed_.size() || double(length) < looks_) {
        return;
    }
    const Weighed& first = weighed_[quickMarkStart_ % weighed_.size()];
    const std::complex<double> heard = weighedSum_.heard[0] - first.heard[0];
    if (std::abs(heard) < kComparable || std::abs(first.phase) < kComparable) {
        return;
    }
    const double agreement = std::cos(std::arg(heard * std::conj(first.phase)));
    coherence_ += kCoherenceRate * (agreement - coherence_);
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
