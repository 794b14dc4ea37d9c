#include "sound/morse_listener.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace kirune {
namespace {

// The detector's window against the dot: shorter than the dot, so that a dot keyed short
// still reaches the full level and a gap inside a sign still dips to the noise; the slicer
// weighs whole runs, which wins back what the shorter window lets in.
constexpr double kWindowPerUnit = 0.6;
constexpr double kLongestWait = 3.0;
// Once the tone is found, listening waits until this much sound is heard: enough for a
// gap after the longest first mark, so that the levels can be learnt from both.
constexpr double kLeastWait = 1.0;
// While no timing shows in what waited, it is looked for again this much later.
constexpr double kTryAgain = 0.5;
constexpr float kLoudest = 1000.0f;
// The dots of 40 WPM keyed 20 % short, and of 5 WPM keyed 20 % long: a unit learnt from
// noise outside these would tune the detector to hear more noise.
constexpr double kShortestUnit = 0.024;
constexpr double kLongestUnit = 0.29;
// The dots the first seconds are read with to learn their timing (those of 40 to 8 WPM, a
// quarter apart), how far two dots learnt may be to count as the same, and how many of
// the readings must agree on one.
constexpr double kFirstDots[] = {0.03, 0.0375, 0.047, 0.059, 0.073, 0.092, 0.114, 0.143};
constexpr double kSameDot = 0.2;
constexpr std::size_t kAgreeing = 2;

// A timing learnt from the first seconds, if its dot is one a sender keys: deep in the
// noise, bursts of noise can read as a timing of their own.
bool Plausible(const TimingClassifier& timing) {
    return timing.Settled() && *timing.Unit() >= kShortestUnit && *timing.Unit() <= kLongestUnit;
}

bool SameDot(double a, double b) {
    return std::abs(std::log(a / b)) < kSameDot;
}

// How many plausible readings learnt the dot reading `which` learnt (none: 0).
std::size_t AgreeingWith(const std::vector<TimingClassifier>& readings, std::size_t which) {
    if (!Plausible(readings[which])) {
        return 0;
    }
    const double dot = *readings[which].Unit();
    return std::size_t(std::count_if(readings.begin(), readings.end(), [dot](const auto& reading) {
        return Plausible(reading) && SameDot(*reading.Unit(), dot);
    }));
}

// The reading whose dot most readings agree on, if at least two do. While another dot has
// as many, more sound is to settle it; at the last chance the longer is taken, as the
// longer windows hear deeper into the noise.
std::optional<std::size_t> MostAgreed(const std::vector<TimingClassifier>& readings,
                                      bool lastChance) {
    std::optional<std::size_t> best;
    std::size_t bestAgreeing = kAgreeing - 1;
    bool tied = false;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const std::size_t agreeing = AgreeingWith(readings, i);
        if (agreeing > bestAgreeing) {
            best = i;
            bestAgreeing = agreeing;
            tied = false;
        } else if (agreeing == bestAgreeing && best &&
                   !SameDot(*readings[i].Unit(), *readings[*best].Unit())) {
            tied = true;
            if (*readings[i].Unit() > *readings[*best].Unit()) {
                best = i;
            }
        }
    }
    if (tied && !lastChance) {
        return std::nullopt;
    }
    return best;
}

// The plausible reading that learnt `dot` and was read with the dot nearest to it.
std::size_t NearestRead(const std::vector<TimingClassifier>& readings, double dot) {
    std::size_t nearest = 0;
    double nearestOff = 1e300;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const double off = std::abs(std::log(kFirstDots[i] / dot));
        if (Plausible(readings[i]) && SameDot(*readings[i].Unit(), dot) && off < nearestOff) {
            nearest = i;
            nearestOff = off;
        }
    }
    return nearest;
}

// Gaps before the first mark are silence, not gaps between signs.
void ReadRuns(const std::vector<KeyRun>& runs, TimingClassifier& timing, bool& heardMark) {
    for (const KeyRun& run : runs) {
        if (run.mark) {
            timing.Mark(run.seconds);
            heardMark = true;
        } else if (heardMark) {
            timing.Gap(run.seconds);
        }
    }
}

}  // namespace

MorseListener::MorseListener(double sampleRate)
    : sampleRate_(sampleRate),
      search_(sampleRate),
      detector_(sampleRate),
      slicer_(detector_.EnvelopeRate()) {
    if (!(sampleRate >= kLowestRate && sampleRate <= kHighestRate)) {
        throw std::invalid_argument("MorseListener: the sample rate must be 8 to 192 kHz");
    }
}

void MorseListener::Process(std::span<const float> input) {
    // A float file may hold anything: not-a-number and huge values would poison every sum
    // after them, so they become silence and a loud but finite level.
    clean_.resize(input.size());
    std::transform(input.begin(), input.end(), clean_.begin(), [](float sample) {
        return std::isfinite(sample) ? std::clamp(sample, -kLoudest, kLoudest) : 0.0f;
    });
    std::span<const float> samples(clean_);
    while (!samples.empty()) {
        const auto part = samples.first(std::min(samples.size(), search_.SamplesToNextFrame()));
        search_.Process(part);
        Keep(part);
        if (listening_) {
            Listen(part);
        }
        samples = samples.subspan(part.size());
        if (search_.Frames() != framesSeen_) {
            framesSeen_ = search_.Frames();
            Retune();
        }
    }
}

void MorseListener::Finish() {
    if (!listening_ && search_.Tone()) {
        LearnFirstSound();
        StartListening();
    }
    if (listening_) {
        // Silence as long as the filters remember, so that a sound that stops inside a
        // mark still ends it. The notch stops with the sound: taking a carrier away from
        // silence would leave it standing as a mark.
        detector_.SetCarrierOffset(0.0);
        const std::vector<float> silence(std::size_t((detector_.Window() + 0.1) * sampleRate_) + 1,
                                         0.0f);
        Listen(silence);
        runs_.clear();
        slicer_.Flush(runs_);
        Read(runs_);
        if (slicer_.Marking()) {
            timing_.Mark(slicer_.CurrentRunSeconds());
        }
    }
    timing_.Finish();
}

void MorseListener::Keep(std::span<const float> samples) {
    heard_.insert(heard_.end(), samples.begin(), samples.end());
    const auto most = std::size_t(kLongestWait * sampleRate_);
    if (heard_.size() > 2 * most) {
        heard_.erase(heard_.begin(), heard_.end() - std::ptrdiff_t(most));
    }
}

// The detector's window and the slicer follow the dot the timing has learnt, and the
// slicer the lengths of the elements and gaps.
void MorseListener::Tune(const TimingClassifier& timing) {
    if (const auto learnt = timing.Unit()) {
        const double unit = std::clamp(*learnt, kShortestUnit, kLongestUnit);
        detector_.SetWindow(kWindowPerUnit * unit);
        slicer_.SetUnit(unit, detector_.Window());
    }
    if (const auto elements = timing.LearntElements()) {
        slicer_.SetElements(elements->dot, elements->gap, elements->signGap);
    }
}

void MorseListener::Retune() {
    const auto tone = search_.Tone();
    if (!tone) {
        return;
    }
    detector_.SetTone(*tone);
    detector_.SetCarrierOffset(search_.Carrier() ? *search_.Carrier() - *tone : 0.0);
    // Until what is read has taught the timing, the timing the first seconds taught.
    Tune(timing_.Settled() || !firstTiming_.Settled() ? timing_ : firstTiming_);
    if (search_.Takeovers() != takeovers_) {
        takeovers_ = search_.Takeovers();
        if (listening_) {
            ListenAfresh();
        }
    }
    const double heard = double(heard_.size()) / sampleRate_;
    if (!listening_ && heard >= kLeastWait && heard >= nextTry_) {
        // Deep in the noise a second may show no timing yet, or one that is wrong: more
        // sound is waited for, up to the longest wait.
        if (LearnFirstSound() || heard >= kLongestWait) {
            StartListening();
        } else {
            nextTry_ = heard + kTryAgain;
        }
    }
}

// Another signal has taken over: what was read of the old one ends with a word gap, and
// the new one is read from the sound kept, with its own levels and timing. At its tone the
// old signal is outside the detector's narrow band.
void MorseListener::ListenAfresh() {
    if (timing_.HeardMark()) {
        timing_.Finish();
        carried_ += timing_.TakeText() + " ";
    }
    timing_ = TimingClassifier();
    const double tone = *search_.Tone();
    detector_ = ToneDetector(sampleRate_);
    detector_.SetTone(tone);
    detector_.SetCarrierOffset(search_.Carrier() ? *search_.Carrier() - tone : 0.0);
    slicer_ = KeyingSlicer(detector_.EnvelopeRate());
    heardMark_ = false;
    LearnFirstSound();
    StartListening();
}

std::string MorseListener::TakeText() {
    return std::exchange(carried_, {}) + timing_.TakeText();
}

// The carrier and the timing are learnt from all that waited before it is read, so that
// the first signs are read with a timing that fits them. Whether a timing was found.
bool MorseListener::LearnFirstSound() {
    firstTiming_ = TimingClassifier();
    firstLevels_.reset();
    ToneDetector probe = detector_;
    envelope_.clear();
    probe.Process(heard_, envelope_);
    detector_.LearnCarrier(probe);
    const bool clear = KeyingSlicer::ToneStandsOut(envelope_);
    const bool waitedEnough = double(heard_.size()) / sampleRate_ >= kLongestWait;
    return (clear || waitedEnough) && LearnFirstTiming(waitedEnough);
}

// The levels are learnt from all that waited before it is read: those the reading that
// taught the timing ended with, so that the first marks are weighed as the last of them
// were, and the quick ones from its quiet and loud tenths, so that a sound that starts
// inside a mark keeps it.
void MorseListener::StartListening() {
    listening_ = true;
    if (firstLevels_) {
        slicer_.LearnLevels(*firstLevels_);
    }
    ToneDetector probe = detector_;
    envelope_.clear();
    probe.Process(heard_, envelope_);
    slicer_.Prime(envelope_);
    Listen(heard_);
}

// Reads what waited only to learn its timing, once with each of several dots, and takes
// the dot most of the readings agree on, as read with the dot nearest to it. Deep in the
// noise one reading can go wrong either way: a window tuned to a short dot hears no marks
// at all, and bursts of noise read as a timing of their own, which reading again with
// that timing may well confirm; the readings seldom agree on such a timing. While the
// waited sound shows no tone clearly over the noise, more is waited for first.
bool MorseListener::LearnFirstTiming(bool lastChance) {
    std::vector<TimingClassifier> readings;
    std::vector<KeyingSlicer> slicers;
    for (const double dot : kFirstDots) {
        readings.push_back(ReadForTiming(dot, slicers));
    }
    const std::optional<std::size_t> best = MostAgreed(readings, lastChance);
    if (!best) {
        return false;
    }
    const std::size_t chosen = NearestRead(readings, *readings[*best].Unit());
    firstTiming_ = readings[chosen];
    firstLevels_ = slicers[chosen];
    Tune(firstTiming_);
    return true;
}

// Appends the slicer it read with, for the levels it learnt.
TimingClassifier MorseListener::ReadForTiming(double dot,
                                              std::vector<KeyingSlicer>& slicers) const {
    const double unit = std::clamp(dot, kShortestUnit, kLongestUnit);
    ToneDetector detector = detector_;
    detector.SetWindow(kWindowPerUnit * unit);
    KeyingSlicer slicer(detector.EnvelopeRate());
    slicer.SetUnit(unit, detector.Window());
    std::vector<float> envelope;
    std::vector<std::complex<float>> baseband;
    detector.Process(heard_, envelope, &baseband);
    slicer.Prime(envelope);
    std::vector<KeyRun> runs;
    slicer.Process(envelope, baseband, runs);
    slicer.Flush(runs);
    TimingClassifier timing;
    bool heardMark = false;
    ReadRuns(runs, timing, heardMark);
    timing.Finish();
    slicers.push_back(std::move(slicer));
    return timing;
}

void MorseListener::Listen(std::span<const float> samples) {
    envelope_.clear();
    baseband_.clear();
    detector_.Process(samples, envelope_, &baseband_);
    runs_.clear();
    slicer_.Process(envelope_, baseband_, runs_);
    Read(runs_);
    if (heardMark_ && !slicer_.Marking()) {
        timing_.Silence(slicer_.CurrentRunSeconds());
    }
}

void MorseListener::Read(const std::vector<KeyRun>& runs) {
    ReadRuns(runs, timing_, heardMark_);
}

std::string DecodeMorseSound(std::span<const float> samples, double sampleRate) {
    MorseListener decoder(sampleRate);
    decoder.Process(samples);
    decoder.Finish();
    return decoder.TakeText();
}

}  // namespace kirune
