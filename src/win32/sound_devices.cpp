/*
 * Runs Morse playback and microphone listening for the window, each on a std::thread of its own,
 * and reports every outcome back with PostMessage and the SoundMessage codes. Play and
 * StartListening each join that thread's previous run, set their flag to true, and hand the device
 * work to PlayOnDefaultOutput or ListenOnDefaultInput. The atomic stop flags are the only way the
 * window's thread steers a running thread. Heard text reaches the window as a heap SjisText
 * carried in lParam, which TakeHeard takes back.
 */
#include "win32/sound_devices.h"

#include <atomic>
#include <optional>
#include <thread>

#include "sound/morse_listener.h"
#include "sound/tone.h"
#include "win32/wasapi.h"

namespace kirune::win32 {

namespace {

// Playback and the microphone on WASAPI, each on a thread of its own that reports to the
// window by PostMessage alone.
class WasapiDevices : public window::Devices {
  public:
    explicit WasapiDevices(const HWND& window) : window_(window) {}
    // Both stop flags are set before either join, so the playback fade-out and the listener's
    // wind-down run side by side, and no member is destroyed while a thread still uses it.
    ~WasapiDevices() override {
        stopSound_ = true;
        stopListening_ = true;
        Join(player_);
        Join(listener_);
    }
    WasapiDevices(const WasapiDevices&) = delete;
    WasapiDevices& operator=(const WasapiDevices&) = delete;

    bool Playing() const override { return playing_; }

    void Play(SjisText morse, const SoundSettings& settings) override {
        // Blocks until any previous run has finished, which after StopSound includes its fade-out;
        // a std::thread must be joined before it is assigned.
        Join(player_);
        stopSound_ = false;
        // Set here, not in the thread, so Playing() is true as soon as Play returns.
        playing_ = true;
        player_ = std::thread([this, morse = std::move(morse), settings] {
            // Empty until the device's rate is known. The open callback builds it, and
            // PlayOnDefaultOutput calls open before any render or fadeOut.
            std::optional<ToneGenerator> tone;
            PlaybackSource source{
                [&](int sampleRate) {
                    tone.emplace(MorseTone(morse, settings.Timing(), settings.tone, sampleRate));
                },
                [&](std::span<float> block) { return tone->Render(block); },
                [&] { tone->FadeOut(); },
            };
            SoundFailure failure{};
            const bool played = PlayOnDefaultOutput(source, stopSound_, failure);
            // Cleared before posting, so Playing() already reads false when the window handles
            // kSoundEnded or kSoundFailed.
            playing_ = false;
            if (played) {
                PostMessageW(window_, kSoundEnded, 0, 0);
            } else {
                PostMessageW(window_, kSoundFailed, static_cast<WPARAM>(failure), 0);
            }
        });
    }

    void StopSound() override { stopSound_ = true; }

    bool Listening() const override { return listening_; }

    void StartListening() override {
        Join(listener_);
        stopListening_ = false;
        listening_ = true;
        listener_ = std::thread([this] {
            std::optional<MorseListener> listener;
            const auto open = [&](int sampleRate) { listener.emplace(sampleRate); };
            const auto hear = [&](std::span<const float> samples) {
                listener->Process(samples);
                PostHeard(listener->TakeText());
            };
            ListenFailure failure{};
            const bool listened = ListenOnDefaultInput(open, hear, stopListening_, failure);
            // Finish and the last TakeText run only after a successful listen, the one case where
            // open has built the listener.
            if (listened) {
                listener->Finish();
                PostHeard(listener->TakeText());
            }
            listening_ = false;
            if (listened) {
                PostMessageW(window_, kListeningEnded, 0, 0);
            } else {
                PostMessageW(window_, kListeningFailed, static_cast<WPARAM>(failure), 0);
            }
        });
    }

    void StopListening() override { stopListening_ = true; }

  private:
    static void Join(std::thread& thread) {
        if (thread.joinable()) {
            thread.join();
        }
    }

    // The message owns the text; a message the window never receives leaks only at exit.
    void PostHeard(std::string text) {
        // An empty piece of heard text posts nothing.
        if (text.empty()) {
            return;
        }
        auto* heard = new SjisText(std::move(text));
        // If the post fails, the window never sees the pointer, so it is freed here; on success
        // the receiver owns it through TakeHeard.
        if (!PostMessageW(window_, kHeard, 0, reinterpret_cast<LPARAM>(heard))) {
            delete heard;
        }
    }

    const HWND& window_;
    std::thread player_;
    std::atomic<bool> playing_{false};
    std::atomic<bool> stopSound_{false};
    std::thread listener_;
    std::atomic<bool> listening_{false};
    std::atomic<bool> stopListening_{false};
};

}  // namespace

// Must be called once for each kHeard message; the unique_ptr then deletes the text PostHeard
// allocated.
std::unique_ptr<SjisText> TakeHeard(LPARAM lParam) {
    return std::unique_ptr<SjisText>(reinterpret_cast<SjisText*>(lParam));
}

std::unique_ptr<window::Devices> NewSoundDevices(const HWND& window) {
    return std::make_unique<WasapiDevices>(window);
}

}  // namespace kirune::win32
