#include "sound/tone_search.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kirune {
namespace {

// The averaged rate stays above twice the highest tone with room for the band's edge.
constexpr double kLowestAveragedRate = 5600.0;
// A steady carrier this near the tone passes the detector's window strongly enough to be
// taken away; farther ones the window itself rejects.
constexpr double kCarrierReach = 150.0;
// How far back a bin's least power is looked for: a keyed tone is silent at least once in
// this long (a word gap, even at 5 WPM).
constexpr double kFloorSeconds = 3.0;
constexpr std::size_t kFloorBlock = 8;
// A keyed tone's least is its noise, far below its power, and even fast keying leaves
// frames at a third of it; a carrier's stays near its power, and its window's main lobe
// spreads it over this many bins on either side.
constexpr float kSteadyShare = 0.7f;
constexpr std::size_t kLobeBins = 2;
// Fast keying can hold a tone for a second without a silent frame: until this many frames
// (about a second) no bin is judged steady.
constexpr std::size_t kSteadyFrames = 16;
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
      power_(frameSize_ / 2, 0.0f),
      keyed_(frameSize_ / 2, 0.0f),
      least_(frameSize_ / 2, 0.0f),
      floorBlocks_(std::size_t(std::ceil(kFloorSeconds * binWidth_ * 2.0 / kFloorBlock))),
      blockLeast_((floorBlocks_ + 1) * (lastBin_ - firstBin_ + 3), 0.0f) {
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
    // The least power of each bin in each block of frames: the last block's slot is being
    // filled, the others hold the blocks before it.
    const std::size_t bins = lastBin_ - firstBin_ + 3;
    const std::size_t block = frames_ / kFloorBlock;
    float* const least = &blockLeast_[(block % (floorBlocks_ + 1)) * bins];
    for (std::size_t bin = firstBin_ - 1; bin <= lastBin_ + 1; ++bin) {
        const float now = std::norm(work_[bin]);
        power_[bin] += rate * (now - power_[bin]);
        float& blockLeast = least[bin + 1 - firstBin_];
        blockLeast = frames_ % kFloorBlock == 0 ? now : std::min(blockLeast, now);
    }
    ++frames_;
    FindKeyedPower(bins, std::min(block, floorBlocks_) + 1);
    if (frames_ >= kSteadyFrames) {
        RejectSteady();
    }

    // The noise is judged by the whole power: taking each bin's least away spreads noise
    // bins wider, and one of them would pass for a tone.
    sorted_.assign(power_.begin() + firstBin_, power_.begin() + lastBin_ + 1);
    auto middle = sorted_.begin() + sorted_.size() / 2;
    std::nth_element(sorted_.begin(), middle, sorted_.end());
    const float median = std::max(*middle, 1e-30f);

    const std::size_t strongest = StrongestBin(firstBin_, lastBin_);
    const bool found = frames_ >= kFirstFindingFrame &&
                       keyed_[strongest] >= kFoundContrast * median &&
                       keyed_[strongest] >= kQuietestPower;
    if (!tone_) {
        if (found) {
            tone_ = PeakFrequency(strongest);
        }
        FindCarrier(median);
        return;
    }
    const auto current = std::size_t(std::lround(*tone_ / binWidth_));
    const std::size_t near = StrongestBin(std::max(firstBin_, current - kFollowBins),
                                          std::min(lastBin_, current + kFollowBins));
    const bool followed = keyed_[near] >= kFollowContrast * median;
    if (followed) {
        *tone_ += kFollowRate * (PeakFrequency(near) - *tone_);
    }
    const bool rival =
        strongest + kFollowBins + 1 < current || strongest > current + kFollowBins + 1;
    if (rival && found && keyed_[strongest] >= kRivalRatio * keyed_[near]) {
        // A tone where the old one has faded into the noise takes over at once.
        if (++rivalFrames_ >= kRivalFrames) {
            tone_ = PeakFrequency(strongest);
            rivalFrames_ = 0;
            ++takeovers_;
        }
    } else {
        rivalFrames_ = 0;
    }
    FindCarrier(median);
}

// The strongest steady tone near the keyed one, if it stands out of the noise.
void ToneSearch::FindCarrier(float median) {
    carrier_.reset();
    if (!tone_) {
        return;
    }
    const auto current = std::size_t(std::lround(*tone_ / binWidth_));
    const auto reach = std::size_t(kCarrierReach / binWidth_);
    const std::size_t first = std::max(firstBin_, current > reach ? current - reach : 0);
    const std::size_t last = std::min(lastBin_, current + reach);
    std::size_t steadiest = 0;
    float steadiestPower = 0;
    for (std::size_t bin = first; bin <= last; ++bin) {
        const float steady = power_[bin] - keyed_[bin];
        const bool apart = bin + kFollowBins + 1 < current || bin > current + kFollowBins + 1;
        if (apart && steady > steadiestPower) {
            steadiest = bin;
            steadiestPower = steady;
        }
    }
    if (steadiestPower >= kFoundContrast * median && steadiestPower >= kQuietestPower) {
        carrier_ = PeakFrequency(steadiest);
    }
}

// Each bin's power above the least it held in any frame of the last few seconds: a keyed
// tone falls silent between words and keeps nearly all its power, a steady carrier never
// does and keeps only its noise.
void ToneSearch::FindKeyedPower(std::size_t bins, std::size_t blocks) {
    for (std::size_t bin = firstBin_ - 1; bin <= lastBin_ + 1; ++bin) {
        float least = blockLeast_[bin + 1 - firstBin_];
        for (std::size_t block = 1; block < blocks; ++block) {
            least = std::min(least, blockLeast_[block * bins + bin + 1 - firstBin_]);
        }
        least_[bin] = least;
        keyed_[bin] = std::max(0.0f, power_[bin] - least);
    }
}

void ToneSearch::RejectSteady() {
    // A bin that never fell far below its power in the last few seconds holds a steady
    // tone, whatever its noise does: noise on a strong carrier sways its power by more than
    // a keyed tone holds. So do the bins of its main lobe where it outweighs all else.
    for (std::size_t bin = firstBin_; bin <= lastBin_; ++bin) {
        for (std::size_t near = bin - kLobeBins; near <= bin + kLobeBins; ++near) {
            const bool steady = near >= firstBin_ - 1 && near <= lastBin_ + 1 &&
                                least_[near] > kSteadyShare * power_[near] &&
                                least_[near] >= kSteadyShare * power_[bin];
            if (steady) {
                keyed_[bin] = 0.0f;
                break;
            }
        }
    }
}

std::size_t ToneSearch::StrongestBin(std::size_t first, std::size_t last) const {
    std::size_t strongest = first;
    for (std::size_t bin = first + 1; bin <= last; ++bin) {
        if (keyed_[bin] > keyed_[strongest]) {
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
