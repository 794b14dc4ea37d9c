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
// The dots the first seconds are read with to learn their timing, until one fits (those
// of 40, 20 and 10 WPM), and how far the dot learnt may be from the one read with.
constexpr double kFirstDots[] = {0.03, 0.06, 0.12};
constexpr double kSameDot = 0.2;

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
        // Deep in the noise a second may show no timing yet: more sound is waited for, up
        // to the longest wait.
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
    ToneDetector probe = detector_;
    envelope_.clear();
    probe.Process(heard_, envelope_);
    detector_.LearnCarrier(probe);
    return LearnFirstTiming();
}

// The levels are learnt from all that waited before it is read, so that a sound that starts
// inside a mark keeps it.
void MorseListener::StartListening() {
    listening_ = true;
    ToneDetector probe = detector_;
    envelope_.clear();
    probe.Process(heard_, envelope_);
    slicer_.Prime(envelope_);
    Listen(heard_);
}

// Reads what waited only to learn its timing: with a guess of the dot, then again with the
// dot that reading learnt, until the dot learnt stays the one it was read with. The first
// guess is short; the longer ones have longer windows, which hear deeper into the noise,
// where a window tuned to a short dot hears no marks at all.
bool MorseListener::LearnFirstTiming() {
    for (const double guess : kFirstDots) {
        const TimingClassifier first = ReadForTiming(guess);
        if (!first.Settled()) {
            continue;
        }
        const double dot = *first.Unit();
        firstTiming_ = ReadForTiming(dot);
        if (firstTiming_.Settled() && std::abs(std::log(*firstTiming_.Unit() / dot)) < kSameDot) {
            Tune(firstTiming_);
            return true;
        }
    }
    firstTiming_ = TimingClassifier();
    return false;
}

TimingClassifier MorseListener::ReadForTiming(double dot) const {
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
