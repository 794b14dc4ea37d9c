#pragma once

// Shared-mode WASAPI streams for the sound threads: the default output and input, in their
// own mix format, as mono float samples on our side.

#include <atomic>
#include <functional>
#include <span>

#include "sound/device_failure.h"

namespace kirune::win32 {

// Plays what `render` gives until it returns fewer samples than asked and that sound has
// been heard, or until `stop` is set, when `fadeOut` is called once and rendering goes on
// until it ends. Call on a thread of its own. Returns the failure, if any.
struct PlaybackSource {
    // Called once the device's rate is known, before the first render.
    std::function<void(int sampleRate)> open;
    std::function<std::size_t(std::span<float> block)> render;
    std::function<void()> fadeOut;
};

bool PlayOnDefaultOutput(PlaybackSource& source, const std::atomic<bool>& stop,
                         SoundFailure& failure);

// Hands the default input's sound to `hear`, mixed to mono, until `stop` is set; `open`
// first learns its rate. Call on a thread of its own. False, with `failure`, when it could
// not listen.
bool ListenOnDefaultInput(const std::function<void(int sampleRate)>& open,
                          const std::function<void(std::span<const float> samples)>& hear,
                          const std::atomic<bool>& stop, ListenFailure& failure);

}  // namespace kirune::win32
