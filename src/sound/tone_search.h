#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "sound/fft.h"

namespace kirune {

// Finds the keyed tone between 150 and 2500 Hz and follows it while it drifts. The sound
// is averaged down to 5.6 kHz or more and cut into half-overlapping frames of a power of
// two samples (5-10 Hz per bin); each bin's power is smoothed over about half a second,
// long enough for a tone that is keyed only part of the time to stand out of white noise,
// and what it always held over the last few seconds is taken away, so that a steady
// carrier counts for no more than its noise. The tone is taken where one bin's keyed power
// stands far above the median of the band, refined between bins, and then followed
// within a few bins; a stronger tone elsewhere takes over only after it has lasted about
// a second.
class ToneSearch {
  public:
    static constexpr double kLowestTone = 150.0;
    static constexpr double kHighestTone = 2500.0;

    explicit ToneSearch(double sampleRate);

    // The estimate changes only when a frame completes, so that the result never depends
    // on how the caller cuts the sound into blocks.
    void Process(std::span<const float> samples);

    // Input samples still to come before the next frame completes (at least 1).
    std::size_t SamplesToNextFrame() const;
    std::size_t Frames() const { return frames_; }

    // The tone in Hz, once one was found.
    std::optional<double> Tone() const { return tone_; }
    // How many times a stronger tone elsewhere has taken over.
    std::size_t Takeovers() const { return takeovers_; }
    // A steady, unkeyed tone near it, once one stands out of the noise.
    std::optional<double> Carrier() const { return carrier_; }

  private:
    void AnalyseFrame();
    double PeakFrequency(std::size_t bin) const;
    void FindKeyedPower(std::size_t bins, std::size_t blocks);
    void RejectSteady();
    void FindCarrier(float median);
    std::size_t StrongestBin(std::size_t first, std::size_t last) const;

    std::size_t decimation_;
    std::size_t frameSize_;
    double binWidth_;
    std::size_t firstBin_;
    std::size_t lastBin_;
    Fft fft_;
    std::vector<float> window_;
    std::vector<float> recent_;
    std::vector<std::complex<float>> work_;
    std::vector<float> power_;
    std::vector<float> keyed_;
    std::vector<float> least_;
    std::size_t floorBlocks_;
    std::vector<float> blockLeast_;
    std::vector<float> sorted_;
    float sum_ = 0;
    std::size_t summed_ = 0;
    std::size_t frames_ = 0;
    std::size_t rivalFrames_ = 0;
    std::size_t takeovers_ = 0;
    std::optional<double> tone_;
    std::optional<double> carrier_;
};

}  // namespace kirune
