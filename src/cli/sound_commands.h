#pragma once

#include <string>

#include "cli/command_line.h"
#include "shared/sjis_text.h"
#include "sound/device_failure.h"
#include "sound/sound_settings.h"

namespace kirune::cli {

// The speeds and tone of --wpm, --farnsworth and --tone, each checked against its range.
SoundSettings ReadSettings(const Arguments& arguments);

// The Morse text of the FILE operand or standard input, as the window's Morse box would hold it.
SjisText ReadMorse(const Arguments& arguments);

// The line play prints when the sound cannot be played.
std::string DescribePlayFailure(SoundFailure failure);

// The exit status of a sound stopped by Ctrl+C, as a shell reports a SIGINT.
inline constexpr int kInterrupted = 130;

// kirune-cli play [FILE] [--wpm N] [--farnsworth N] [--tone HZ]: sounds the Morse text and
// returns once it has been heard; Ctrl+C fades it out and exits with 130.
int RunPlay(const Arguments& arguments);

// Ends the program at once with `status`, whatever a thread stuck in a sound server that
// does not answer is doing.
[[noreturn]] void Leave(int status);

// kirune-cli wav -o OUT.wav [FILE] [... --rate HZ]: writes the sound as a WAV file.
int RunWav(const Arguments& arguments);

}  // namespace kirune::cli
