#pragma once

#include <span>

#include "cli/command_line.h"

namespace kirune::cli {

// kirune-cli play [FILE] [--wpm N] [--farnsworth N] [--tone HZ]: sounds the Morse text and
// returns once it has been heard; Ctrl+C fades it out and exits with 130.
int RunPlay(const Arguments& arguments);
extern const std::span<const OptionSpec> kPlayOptions;

// kirune-cli wav -o OUT.wav [FILE] [... --rate HZ]: writes the sound as a WAV file.
int RunWav(const Arguments& arguments);
extern const std::span<const OptionSpec> kWavOptions;

}  // namespace kirune::cli
