// listen on the microphone through WASAPI on a thread of its own, while this one waits for
// Ctrl+C; each piece of Morse text is printed as it is heard.
#include <atomic>
#include <chrono>
#include <future>
#include <iostream>
#include <optional>

#include "cli/listen_microphone.h"
#include "cli/sound_commands.h"
#include "cli/stop_signals.h"
#include "cli/streams.h"
#include "sound/morse_listener.h"
#include "win32/wasapi.h"

namespace kirune::cli {

namespace {

// How often the waiting thread looks for Ctrl+C.
constexpr std::chrono::milliseconds kStopLook{10};

}  // namespace

void ListenOnMicrophone(const Arguments&, Reading reading) {
    CatchStopSignals({});
    std::atomic<bool> stop{false};
    std::optional<MorseListener> listener;
    Output output;
    std::string morse;
    const auto keep = [&](const std::string& piece) {
        morse += piece;
        if (reading == Reading::kMorse && !piece.empty()) {
            output.Write(piece);
        }
    };
    ListenFailure failure{};
    std::future<bool> listened = std::async(std::launch::async, [&] {
        const auto open = [&](int sampleRate) { listener.emplace(sampleRate); };
        const auto hear = [&](std::span<const float> samples) {
            listener->Process(samples);
            keep(listener->TakeText());
        };
        if (!win32::ListenOnDefaultInput(open, hear, stop, failure)) {
            return false;
        }
        listener->Finish();
        keep(listener->TakeText());
        return true;
    });
    while (listened.wait_for(kStopLook) != std::future_status::ready) {
        stop = stop || StopSignalCame();
    }
    if (!listened.get()) {
        std::cerr << "kirune-cli: listen: " << DescribeListenFailure(failure) << "\n";
        Leave(1);
    }
    output.Write((reading == Reading::kMorse ? std::string() : Read(morse, reading)) + "\n");
    Leave(0);
}

}  // namespace kirune::cli
