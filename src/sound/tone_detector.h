#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace kirune {

// A narrow detector at the tone: the sound is mixed down to baseband (I and Q), summed over
// about a millisecond into a slow complex signal, and that is summed again over a window
// matched to the dot's length. The window's bandwidth, about 1 / its length, is what lifts
// the tone out of the noise: a 60 ms dot sees some 17 Hz of the noise instead of 2500 Hz.
// Output: the tone's amplitude (half the peak of the keyed sine) once per baseband sample.
// A keyed element comes out as a trapezoid whose half-height width is its own length.
class ToneDetector {
  public:
    static constexpr double kShortestWindow = 0.008;
    static constexpr double kLongestWindow = 0.1;

    explicit ToneDetector(double sampleRate);

    void SetTone(double hz);
    // A steady tone this far from the tone (none: 0) is notched out before the window.
    void SetCarrierOffset(double hz);
    // Starts the notch with the carrier another detector, at the same tone and offset, has
    // learnt from the same sound.
    void LearnCarrier(const ToneDetector& other);
    void SetWindow(double seconds);
    double Window() const { return double(window_) / envelopeRate_; }
    double EnvelopeRate() const { return envelopeRate_; }

    // Appends one envelope value for each baseband sample completed by `samples`, and the
    // baseband sample itself (after the notch, on the envelope's scale) to `baseband`.
    void Process(std::span<const float> samples, std::vector<float>& envelope,
                 std::vector<std::complex<float>>* baseband = nullptr);

  private:
    void PushBaseband(double re, double im, std::vector<float>& envelope,
                      std::vector<std::complex<float>>* baseband);
    void RemoveCarrier(double& re, double& im);
    void ResumWindow();

    double sampleRate_;
    std::size_t dump_;
    double envelopeRate_;
    // The mixer's phasor, turned by one step per sample and kept on the unit circle.
    double phasorRe_ = 1.0;
    double phasorIm_ = 0.0;
    double stepRe_ = 1.0;
    double stepIm_ = 0.0;
    double dumpRe_ = 0.0;
    double dumpIm_ = 0.0;
    std::size_t dumped_ = 0;
    // The notch: a phasor turning at the carrier's offset and the carrier's mean as seen
    // through it.
    bool notching_ = false;
    double notchRe_ = 1.0;
    double notchIm_ = 0.0;
    double notchStepRe_ = 1.0;
    double notchStepIm_ = 0.0;
    double carrierRe_ = 0.0;
    double carrierIm_ = 0.0;
    std::vector<double> ringRe_;
    std::vector<double> ringIm_;
    std::size_t ringPos_ = 0;
    std::size_t window_;
    std::size_t pushed_ = 0;
    double sumRe_ = 0.0;
    double sumIm_ = 0.0;
};

}  // namespace kirune
