#pragma once

#include "cli/command_line.h"

namespace kirune::cli {

// kirune-cli play [FILE] [--wpm N] [--farnsworth N] [--tone HZ]: sounds the Morse text and
// returns once it has been heard; Ctrl+C fades it out and exits with 130.
int RunPlay(const Arguments& arguments);

// Ends the program at once with `status`, whatever a thread stuck in a sound server that
// does not answer is doing.
[[noreturn]] void Leave(int status);

// kirune-cli wav -o OUT.wav [FILE] [... --rate HZ]: writes the sound as a WAV file.
int RunWav(const Arguments& arguments);

}  // namespace kirune::cli
