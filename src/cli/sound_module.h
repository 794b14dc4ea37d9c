#pragma once

#include <string_view>

#include "cli/command_line.h"

namespace kirune::cli {

// Runs a subcommand that makes or hears sound (play, wav, listen) and returns its exit status.
// On Linux it runs in the sound module beside the program: Qt Multimedia and the sound
// server's client take longer to load than encode converts a large file, so only these
// subcommands load them. kirune-cli.exe has them built in.
int RunInSoundModule(std::string_view command, const Arguments& arguments);

// Runs the sound subcommand `command` where it is built in, reporting its failures; 2 for a
// name that is none of them.
int RunSoundCommand(std::string_view command, const Arguments& arguments);

// The one function the sound module exports.
using SoundModuleEntry = int (*)(const char* command, const Arguments& arguments);
inline constexpr char kSoundModuleEntry[] = "kirune_cli_sound_run";

}  // namespace kirune::cli
