#include "win32/sound_devices.h"

namespace kirune::win32 {

namespace {

// No sound device yet on Windows: every attempt is reported as finding none.
class NoSoundDevices : public window::Devices {
  public:
    explicit NoSoundDevices(const HWND& window) : window_(window) {}

    bool Playing() const override { return false; }
    void Play(SjisText, const SoundSettings&) override {
        PostMessageW(window_, kSoundFailed, static_cast<WPARAM>(SoundFailure::NoDevice), 0);
    }
    void StopSound() override {}

    bool Listening() const override { return false; }
    void StartListening() override {
        PostMessageW(window_, kListeningFailed, static_cast<WPARAM>(ListenFailure::NoDevice), 0);
    }
    void StopListening() override {}

  private:
    const HWND& window_;
};

}  // namespace

std::unique_ptr<SjisText> TakeHeard(LPARAM lParam) {
    return std::unique_ptr<SjisText>(reinterpret_cast<SjisText*>(lParam));
}

std::unique_ptr<window::Devices> NewSoundDevices(const HWND& window) {
    return std::make_unique<NoSoundDevices>(window);
}

}  // namespace kirune::win32
