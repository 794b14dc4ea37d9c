#pragma once

#include <string_view>

#include "cli/command_line.h"

namespace kirune::cli {

// Runs a subcommand that makes or hears sound (play, wav, listen) from the sound module beside
// the program, and returns its exit status. Qt Multimedia and the sound server's client
// take longer to load than encode converts a large file, so only these subcommands load
// them.
int RunInSoundModule(std::string_view command, const Arguments& arguments);

// The one function the sound module exports.
using SoundModuleEntry = int (*)(const char* command, const Arguments& arguments);
inline constexpr char kSoundModuleEntry[] = "kirune_cli_sound_run";

}  // namespace kirune::cli
