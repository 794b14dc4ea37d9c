#include "sound/tone_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kirune {
namespace {

constexpr double kRate = 8000;
constexpr double kTone = 700;
constexpr double kAmplitude = 0.5;

std::vector<float> SteadyTone(double seconds) {
    std::vector<float> sound(std::size_t(seconds * kRate));
    for (std::size_t n = 0; n < sound.size(); ++n) {
        sound[n] = float(kAmplitude * std::sin(2 * std::numbers::pi * kTone * double(n) / kRate));
    }
    return sound;
}

// The listener widens the window as it learns a slower dot, in the middle of a tone: the
// level must stay the tone's (half its peak), not jump by the ratio of the windows while
// the wider sum is still divided as the narrow one was.
TEST(ToneDetectorTest, WideningTheWindowKeepsTheLevel) {
    ToneDetector detector(kRate);
    detector.SetTone(kTone);
    detector.SetWindow(0.02);
    std::vector<float> envelope;
    detector.Process(SteadyTone(0.2), envelope);
    detector.SetWindow(0.08);
    envelope.clear();
    detector.Process(SteadyTone(0.2), envelope);
    const float loudest = *std::max_element(envelope.begin(), envelope.end());
    EXPECT_NEAR(loudest, kAmplitude / 2, 0.01);
}

}  // namespace
}  // namespace kirune
