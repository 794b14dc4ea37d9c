/*
 * Measures how strong a tone is in the sound. Process mixes each input sample down with a phasor
 * at the tone and adds up dump_ of these products into one baseband sample. PushBaseband may notch
 * out a steady carrier through RemoveCarrier, then keeps a running complex sum over the last
 * window_ baseband samples in a ring. Each envelope value is that sum's magnitude divided by the
 * number of input samples behind it. SetTone sets the mixer: until it is called the step is 1, so
 * the sound is mixed at 0 Hz.
 */
#include "sound/tone_detector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kirune {
namespace {

// At 44100 Hz, dump_ is 44, which gives an envelope rate of about 1002.27 Hz.
constexpr double kBasebandRate = 1000.0;
constexpr double kFirstWindow = 0.02;
// The notch learns a carrier over about this long: a keyed tone 40 Hz away changes its
// estimate by less than a hundredth.
constexpr double kCarrierTime = 0.3;

}  // namespace

ToneDetector::ToneDetector(double sampleRate)
    : sampleRate_(sampleRate),
      dump_(std::max<std::size_t>(1, std::size_t(std::lround(sampleRate / kBasebandRate)))),
      envelopeRate_(sampleRate / double(dump_)),
      ringRe_(std::size_t(std::ceil(kLongestWindow * envelopeRate_)) + 1, 0.0),
      ringIm_(ringRe_.size(), 0.0),
      window_(std::size_t(std::lround(kFirstWindow * envelopeRate_))) {}

void ToneDetector::SetTone(double hz) {
    const double step = 2.0 * std::numbers::pi * hz / sampleRate_;
    stepRe_ = std::cos(step);
    // The negative sine turns the phasor backwards, so a tone at hz comes out near 0 Hz.
    stepIm_ = -std::sin(step);
}

void ToneDetector::SetCarrierOffset(double hz) {
    notching_ = hz != 0.0;
    // The notch works on baseband samples, so its step is measured at the envelope rate.
    const double step = 2.0 * std::numbers::pi * hz / envelopeRate_;
    notchStepRe_ = std::cos(step);
    notchStepIm_ = -std::sin(step);
}

void ToneDetector::LearnCarrier(const ToneDetector& other) {
    carrierRe_ = other.carrierRe_;
    carrierIm_ = other.carrierIm_;
}

void ToneDetector::SetWindow(double seconds) {
    const double clamped = std::clamp(seconds, kShortestWindow, kLongestWindow);
    const auto length = std::max<std::size_t>(
        1, std::min(ringRe_.size() - 1, std::size_t(std::lround(clamped * envelopeRate_))));
    if (length != window_) {
        window_ = length;
        // The sum is rebuilt from the stored samples, so the new length takes effect at once.
        ResumWindow();
    }
}

void ToneDetector::Process(std::span<const float> samples, std::vector<float>& envelope,
                           std::vector<std::complex<float>>* baseband) {
    for (const float sample : samples) {
        dumpRe_ += sample * phasorRe_;
        dumpIm_ += sample * phasorIm_;
        const double re = phasorRe_ * stepRe_ - phasorIm_ * stepIm_;
        phasorIm_ = phasorRe_ * stepIm_ + phasorIm_ * stepRe_;
        phasorRe_ = re;
        if (++dumped_ == dump_) {
            PushBaseband(dumpRe_, dumpIm_, envelope, baseband);
            dumpRe_ = dumpIm_ = 0.0;
            dumped_ = 0;
            // The phasor is put back on the unit circle once per dump, so rounding cannot slowly
            // change its size.
            const double norm = 1.0 / std::sqrt(phasorRe_ * phasorRe_ + phasorIm_ * phasorIm_);
            phasorRe_ *= norm;
            phasorIm_ *= norm;
        }
    }
}

void ToneDetector::RemoveCarrier(double& re, double& im) {
    // In the notch's turning frame the carrier stands still, so a slow average can find it.
    const double seenRe = re * notchRe_ - im * notchIm_;
    const double seenIm = re * notchIm_ + im * notchRe_;
    // This is a one-pole average with time constant kCarrierTime; at about 1002 Hz the rate is
    // near 1/300.7.
    const double rate = 1.0 / (kCarrierTime * envelopeRate_);
    carrierRe_ += rate * (seenRe - carrierRe_);
    carrierIm_ += rate * (seenIm - carrierIm_);
    // Back from the notch's turning frame: multiply by the conjugate phasor.
    re -= carrierRe_ * notchRe_ + carrierIm_ * notchIm_;
    im -= carrierIm_ * notchRe_ - carrierRe_ * notchIm_;
    const double turnedRe = notchRe_ * notchStepRe_ - notchIm_ * notchStepIm_;
    notchIm_ = notchRe_ * notchStepIm_ + notchIm_ * notchStepRe_;
    notchRe_ = turnedRe;
    const double norm = 1.0 / std::sqrt(notchRe_ * notchRe_ + notchIm_ * notchIm_);
    notchRe_ *= norm;
    notchIm_ *= norm;
}

void ToneDetector::PushBaseband(double re, double im, std::vector<float>& envelope,
                                std::vector<std::complex<float>>* baseband) {
    if (notching_) {
        RemoveCarrier(re, im);
    }
    if (baseband != nullptr) {
        baseband->emplace_back(float(re / double(dump_)), float(im / double(dump_)));
    }
    const std::size_t size = ringRe_.size();
    // This slot was written window_ pushes ago, so it is the one leaving the window.
    const std::size_t leaving = (ringPos_ + size - window_) % size;
    sumRe_ += re - ringRe_[leaving];
    sumIm_ += im - ringIm_[leaving];
    ringRe_[ringPos_] = re;
    ringIm_[ringPos_] = im;
    if (++ringPos_ == size) {
        ringPos_ = 0;
        // Adding and taking away for hours leaves rounding behind; start the sum afresh.
        ResumWindow();
    }
    // Until the window has filled, the sum covers only what was heard: an average over
    // silence that never was would make the first noise look quieter than it is.
    pushed_ = std::min(pushed_ + 1, ringRe_.size());
    // A window of 60 baseband samples with dump_ 44 divides by 2640, the mean over the inputs; a
    // sine of peak A gives A/2.
    const double scale = 1.0 / double(std::min(pushed_, window_) * dump_);
    envelope.push_back(float(std::sqrt(sumRe_ * sumRe_ + sumIm_ * sumIm_) * scale));
}

void ToneDetector::ResumWindow() {
    const std::size_t size = ringRe_.size();
    sumRe_ = sumIm_ = 0.0;
    // The window covers the window_ entries written just before ringPos_.
    for (std::size_t back = 1; back <= window_; ++back) {
        const std::size_t at = (ringPos_ + size - back) % size;
        sumRe_ += ringRe_[at];
        sumIm_ += ringIm_[at];
    }
}

}  // namespace kirune
