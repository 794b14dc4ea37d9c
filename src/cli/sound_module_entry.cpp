// The sound module's entry: kirune-cli loads this library for the subcommands that make or
// hear sound, so that converting text never waits for Qt Multimedia to load.

#include "cli/sound_module.h"

// The failures are reported within, so that no exception crosses into the program.
extern "C" __attribute__((visibility("default"))) int kirune_cli_sound_run(
    const char* command, const kirune::cli::Arguments& arguments) {
    return kirune::cli::RunSoundCommand(command, arguments);
}
