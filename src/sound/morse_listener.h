#pragma once

#include <complex>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sound/keying_slicer.h"
#include "sound/timing_classifier.h"
#include "sound/tone_detector.h"
#include "sound/tone_search.h"

namespace kirune {

// Morse sound to Morse text, as it streams in: mono samples at any rate from 8 to 192 kHz,
// in blocks of any size (the text does not depend on how the sound is cut). The stages:
// the tone search finds the tone, the detector mixes it to baseband and listens narrowly at
// it through a window matched to the dot, the slicer turns the two into key-down and
// key-up runs, and the timing classifier reads signs and gaps from their lengths. What the
// timing learns (the dot, the gaps) tunes the detector's window and the slicer in turn.
//
// Sound heard before the tone is found waits (up to a few seconds, at least one) and is
// read once it is, with the timing and the levels learnt from it first, so that the first
// signs are neither lost nor read with a guess. When a stronger signal takes the tone
// search over, what it sent in the last seconds is read again at its tone.
class MorseListener {
  public:
    static constexpr double kLowestRate = 8000.0;
    static constexpr double kHighestRate = 192000.0;

    explicit MorseListener(double sampleRate);

    void Process(std::span<const float> samples);
    // The sound has ended: reads what is still in the filters and writes the final "/".
    void Finish();

    // The Morse text heard since the last call: each sign with its space, "/ " at word
    // gaps, and after Finish the closing "/".
    std::string TakeText();

  private:
    void Listen(std::span<const float> samples);
    void Read(const std::vector<KeyRun>& runs);
    void Keep(std::span<const float> samples);
    void Retune();
    void Tune(const TimingClassifier& timing);
    bool LearnFirstSound();
    bool LearnFirstTiming(bool lastChance);
    TimingClassifier ReadForTiming(double dot, std::vector<KeyingSlicer>& slicers) const;
    void StartListening();
    void ListenAfresh();

    double sampleRate_;
    ToneSearch search_;
    ToneDetector detector_;
    KeyingSlicer slicer_;
    TimingClassifier timing_;
    // What the first seconds taught: their timing, and the slicer that read them with it.
    TimingClassifier firstTiming_;
    std::optional<KeyingSlicer> firstLevels_;
    bool listening_ = false;
    bool heardMark_ = false;
    double nextTry_ = 0;
    std::size_t framesSeen_ = 0;
    std::vector<float> clean_;
    std::size_t takeovers_ = 0;
    std::string carried_;
    std::vector<float> heard_;
    std::vector<float> envelope_;
    std::vector<std::complex<float>> baseband_;
    std::vector<KeyRun> runs_;
};

// A whole sound at once.
std::string DecodeMorseSound(std::span<const float> samples, double sampleRate);

}  // namespace kirune
