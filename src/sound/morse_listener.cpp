#include "sound/morse_listener.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kirune {
namespace {

// The detector's window against the dot: a little shorter than the dot, so that a dot
// keyed short still reaches the full level, at a small cost in noise.
constexpr double kWindowPerUnit = 0.7;
constexpr double kLongestWait = 3.0;
// Once the tone is found, listening waits until this much sound is heard: enough for a
// gap after the longest first mark, so that the levels can be learnt from both.
constexpr double kLeastWait = 1.0;
constexpr float kLoudest = 1000.0f;
// The dots of 40 WPM keyed 20 % short, and of 5 WPM keyed 20 % long: a unit learnt from
// noise outside these would tune the detector to hear more noise.
constexpr double kShortestUnit = 0.024;
constexpr double kLongestUnit = 0.29;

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
        if (listening_) {
            Listen(part);
        } else {
            Wait(part);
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
        StartListening();
    }
    if (listening_) {
        // Silence as long as the filters remember, so that a sound that stops inside a
        // mark still ends it.
        const std::vector<float> silence(std::size_t((detector_.Window() + 0.1) * sampleRate_) + 1,
                                         0.0f);
        Listen(silence);
        if (slicer_.Marking()) {
            timing_.Mark(slicer_.CurrentRunSeconds());
        }
    }
    timing_.Finish();
}

void MorseListener::Wait(std::span<const float> samples) {
    waiting_.insert(waiting_.end(), samples.begin(), samples.end());
    const auto most = std::size_t(kLongestWait * sampleRate_);
    if (waiting_.size() > 2 * most) {
        waiting_.erase(waiting_.begin(), waiting_.end() - std::ptrdiff_t(most));
    }
}

void MorseListener::Retune() {
    const auto tone = search_.Tone();
    if (!tone) {
        return;
    }
    detector_.SetTone(*tone);
    detector_.SetCarrierOffset(search_.Carrier() ? *search_.Carrier() - *tone : 0.0);
    if (const auto learnt = timing_.Unit()) {
        const double unit = std::clamp(*learnt, kShortestUnit, kLongestUnit);
        detector_.SetWindow(kWindowPerUnit * unit);
        slicer_.SetUnit(unit);
    }
    if (!listening_ && double(waiting_.size()) >= kLeastWait * sampleRate_) {
        StartListening();
    }
}

// The levels are learnt from all that waited before it is read, so that a sound that
// starts inside a mark keeps it.
void MorseListener::StartListening() {
    listening_ = true;
    ToneDetector probe = detector_;
    envelope_.clear();
    probe.Process(waiting_, envelope_);
    detector_.LearnCarrier(probe);
    probe = detector_;
    envelope_.clear();
    probe.Process(waiting_, envelope_);
    slicer_.Prime(envelope_);
    Listen(waiting_);
    waiting_ = {};
}

void MorseListener::Listen(std::span<const float> samples) {
    envelope_.clear();
    detector_.Process(samples, envelope_);
    runs_.clear();
    slicer_.Process(envelope_, runs_);
    for (const KeyRun& run : runs_) {
        if (run.mark) {
            timing_.Mark(run.seconds);
            heardMark_ = true;
        } else if (heardMark_) {
            timing_.Gap(run.seconds);
        }
    }
    if (heardMark_ && !slicer_.Marking()) {
        timing_.Silence(slicer_.CurrentRunSeconds());
    }
}

std::string DecodeMorseSound(std::span<const float> samples, double sampleRate) {
    MorseListener decoder(sampleRate);
    decoder.Process(samples);
    decoder.Finish();
    return decoder.TakeText();
}

}  // namespace kirune
