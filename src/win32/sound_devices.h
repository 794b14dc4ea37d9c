#pragma once

#include <memory>

#include "shared/sjis_text.h"
#include "win32/windows_api.h"
#include "window/presenter.h"

namespace kirune::win32 {

// What the sound threads tell the window, by PostMessage only: the window's thread never
// waits on a device.
enum SoundMessage : UINT {
    kSoundEnded = WM_APP + 1,
    kSoundFailed,  // wParam: the SoundFailure
    kHeard,        // lParam: the signs heard, taken with TakeHeard
    kListeningEnded,
    kListeningFailed,  // wParam: the ListenFailure
};

// The signs a kHeard message carries; the message owns them.
std::unique_ptr<SjisText> TakeHeard(LPARAM lParam);

// Playback and the microphone, reporting to `window` (read when there is something to say).
std::unique_ptr<window::Devices> NewSoundDevices(const HWND& window);

}  // namespace kirune::win32
