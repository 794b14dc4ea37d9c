#pragma once

#include "cli/command_line.h"

namespace kirune::cli {

// kirune-cli listen [FILE] [--kana]: the Morse text heard in a sound file ("-" for standard
// input), or on the microphone until Ctrl+C, printed as it is heard.
int RunListen(const Arguments& arguments);

}  // namespace kirune::cli
