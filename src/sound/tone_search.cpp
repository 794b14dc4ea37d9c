#include "sound/tone_search.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kirune {
namespace {

// The averaged rate stays above twice the highest tone with room for the band's edge.
constexpr double kLowestAveragedRate = 5600.0;
// Frames are a power of two long, so that a bin is about this wide.
constexpr double kBinWidth = 7.0;
// Smoothing of each bin's power per frame (frames start 50 to 100 ms apart).
constexpr float kSmoothing = 0.15f;
// A tone is found when its bin holds this many times the band's median power; noise bins
// smoothed over this many frames stay below about twice the median.
constexpr float kFoundContrast = 4.0f;
// ... and is at least this strong: about -70 dB below full scale, so that the faint hiss
// of an idle input is no tone.
constexpr float kQuietestPower = 1.5e-3f;
// Noise averaged over fewer frames than this may stand out as far as a tone.
constexpr std::size_t kFirstFindingFrame = 4;
// A tone being followed must keep this contrast for its estimate to move.
constexpr float kFollowContrast = 2.0f;
constexpr std::size_t kFollowBins = 2;
constexpr double kFollowRate = 0.3;
// A rival takes over when it is this much stronger for this many frames in a row.
constexpr float kRivalRatio = 4.0f;
constexpr std::size_t kRivalFrames = 14;

std::size_t FrameSize(double averagedRate) {
    std::size_t size = 256;
    while (averagedRate / double(size) > kBinWidth * std::numbers::sqrt2) {
        size *= 2;
    }
    return size;
}

}  // namespace

ToneSearch::ToneSearch(double sampleRate)
    : decimation_(std::max<std::size_t>(1, std::size_t(sampleRate / kLowestAveragedRate))),
      frameSize_(FrameSize(sampleRate / double(decimation_))),
      binWidth_(sampleRate / double(decimation_) / double(frameSize_)),
      firstBin_(std::max<std::size_t>(2, std::size_t(kLowestTone / binWidth_))),
      lastBin_(std::min(frameSize_ / 2 - 2, std::size_t(std::ceil(kHighestTone / binWidth_)))),
      fft_(frameSize_),
      window_(frameSize_),
      work_(frameSize_),
      power_(frameSize_ / 2, 0.0f) {
    for (std::size_t i = 0; i < frameSize_; ++i) {
        window_[i] =
            float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(frameSize_)));
    }
    recent_.reserve(frameSize_);
}

std::size_t ToneSearch::SamplesToNextFrame() const {
    const std::size_t hop = frameSize_ / 2;
    const std::size_t needed = recent_.size() < frameSize_ ? frameSize_ - recent_.size() : hop;
    return needed * decimation_ - summed_;
}

void ToneSearch::Process(std::span<const float> samples) {
    for (const float sample : samples) {
        sum_ += sample;
        if (++summed_ < decimation_) {
            continue;
        }
        recent_.push_back(sum_ / float(decimation_));
        sum_ = 0;
        summed_ = 0;
        if (recent_.size() == frameSize_) {
            AnalyseFrame();
            recent_.erase(recent_.begin(), recent_.begin() + std::ptrdiff_t(frameSize_ / 2));
        }
    }
}

void ToneSearch::AnalyseFrame() {
    for (std::size_t i = 0; i < frameSize_; ++i) {
        work_[i] = recent_[i] * window_[i];
    }
    fft_.Transform(work_);
    // At first the plain mean of the frames so far: a single frame of noise has peaks many
    // times its median.
    const float rate = std::max(kSmoothing, 1.0f / float(frames_ + 1));
    for (std::size_t bin = firstBin_ - 1; bin <= lastBin_ + 1; ++bin) {
        power_[bin] += rate * (std::norm(work_[bin]) - power_[bin]);
    }
    ++frames_;

    sorted_.assign(power_.begin() + firstBin_, power_.begin() + lastBin_ + 1);
    auto middle = sorted_.begin() + sorted_.size() / 2;
    std::nth_element(sorted_.begin(), middle, sorted_.end());
    const float median = std::max(*middle, 1e-30f);

    const std::size_t strongest = StrongestBin(firstBin_, lastBin_);
    const bool found = frames_ >= kFirstFindingFrame &&
                       power_[strongest] >= kFoundContrast * median &&
                       power_[strongest] >= kQuietestPower;
    if (!tone_) {
        if (found) {
            tone_ = PeakFrequency(strongest);
        }
        return;
    }
    const auto current = std::size_t(std::lround(*tone_ / binWidth_));
    const std::size_t near = StrongestBin(std::max(firstBin_, current - kFollowBins),
                                          std::min(lastBin_, current + kFollowBins));
    const bool followed = power_[near] >= kFollowContrast * median;
    if (followed) {
        *tone_ += kFollowRate * (PeakFrequency(near) - *tone_);
    }
    const bool rival =
        strongest + kFollowBins + 1 < current || strongest > current + kFollowBins + 1;
    if (rival && found && power_[strongest] >= kRivalRatio * power_[near]) {
        // A tone where the old one has faded into the noise takes over at once.
        if (++rivalFrames_ >= kRivalFrames) {
            tone_ = PeakFrequency(strongest);
            rivalFrames_ = 0;
        }
    } else {
        rivalFrames_ = 0;
    }
}

std::size_t ToneSearch::StrongestBin(std::size_t first, std::size_t last) const {
    std::size_t strongest = first;
    for (std::size_t bin = first + 1; bin <= last; ++bin) {
        if (power_[bin] > power_[strongest]) {
            strongest = bin;
        }
    }
    return strongest;
}

// A parabola through the logarithms of three bins: exact for the Gaussian-like peak that a
// Hann window gives a steady tone.
double ToneSearch::PeakFrequency(std::size_t bin) const {
    const double below = std::log(double(power_[bin - 1]) + 1e-30);
    const double at = std::log(double(power_[bin]) + 1e-30);
    const double above = std::log(double(power_[bin + 1]) + 1e-30);
    const double curvature = below - 2.0 * at + above;
    const double offset = curvature < 0 ? 0.5 * (below - above) / curvature : 0.0;
    return (double(bin) + std::clamp(offset, -0.5, 0.5)) * binWidth_;
}

}  // namespace kirune
