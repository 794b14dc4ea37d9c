// play: the Morse text sounded through WASAPI on a thread of its own, while this one waits
// for it or for Ctrl+C, which stops it.
#include <atomic>
#include <chrono>
#include <future>
#include <iostream>
#include <optional>

#include "cli/sound_commands.h"
#include "cli/stop_signals.h"
#include "sound/keying.h"
#include "sound/tone.h"
#include "win32/wasapi.h"

namespace kirune::cli {

namespace {

// How often the waiting thread looks for Ctrl+C: soon enough that the fade starts at once.
constexpr std::chrono::milliseconds kStopLook{10};

}  // namespace

int RunPlay(const Arguments& arguments) {
    const SoundSettings settings = ReadSettings(arguments);
    const SjisText morse = ReadMorse(arguments);
    if (!HasSign(morse)) {
        return 0;
    }
    CatchStopSignals({});
    std::atomic<bool> stop{false};
    std::optional<ToneGenerator> tone;
    win32::PlaybackSource source{
        [&](int sampleRate) {
            tone.emplace(MorseTone(morse, settings.Timing(), settings.tone, sampleRate));
        },
        [&](std::span<float> block) { return tone->Render(block); },
        [&] { tone->FadeOut(); },
    };
    SoundFailure failure{};
    std::future<bool> played = std::async(
        std::launch::async, [&] { return win32::PlayOnDefaultOutput(source, stop, failure); });
    while (played.wait_for(kStopLook) != std::future_status::ready) {
        stop = stop || StopSignalCame();
    }
    if (!played.get()) {
        std::cerr << "kirune-cli: play: " << DescribePlayFailure(failure) << "\n";
        Leave(1);
    }
    Leave(StopSignalCame() ? kInterrupted : 0);
}

}  // namespace kirune::cli
