#pragma once

#include "sound/keying.h"

namespace kirune {

// A number the user sets: its bounds, the step of an arrow key or button, and where it
// starts.
struct SettingRange {
    int min, max, step, initial;

    constexpr bool Holds(int value) const { return value >= min && value <= max; }
};

// The character speed, in words per minute.
inline constexpr SettingRange kSpeedRange{5, 60, 1, 20};

// The tone, in Hz.
inline constexpr SettingRange kToneRange{300, 1500, 10, 700};

// The overall speed goes from 5 up to the character speed, and starts equal to it: below it
// only the gaps between signs and words stretch.
constexpr SettingRange OverallSpeedRange(int speed) {
    return {5, speed, 1, speed};
}

// The settings of the sound of Morse text, the same for playing, WAV files and every front
// end.
struct SoundSettings {
    int speed = kSpeedRange.initial;
    int overallSpeed = kSpeedRange.initial;
    int tone = kToneRange.initial;

    MorseTiming Timing() const {
        return {static_cast<double>(speed), static_cast<double>(overallSpeed)};
    }

    friend bool operator==(const SoundSettings&, const SoundSettings&) = default;
};

}  // namespace kirune
