#pragma once

#include <optional>

#include "shared/sjis_text.h"
#include "sound/sound_settings.h"
#include "win32/windows_api.h"

namespace kirune::win32 {

// Asks where to save the sound of `morse` and writes it there as a WAV file.
void SaveWavFile(HWND owner, SjisText morse, const SoundSettings& settings);

// Asks for a sound file and reads the Morse text in it; nothing when the user cancelled or
// the file could not be read.
std::optional<SjisText> ListenToFile(HWND owner);

}  // namespace kirune::win32
