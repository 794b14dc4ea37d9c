// The sound module's entry: kirune-cli loads this library for the subcommands that make or
// hear sound, so that converting text never waits for Qt Multimedia to load.

#include <string_view>

#include "cli/failures.h"
#include "cli/listen_command.h"
#include "cli/sound_commands.h"
#include "cli/sound_module.h"

namespace kirune::cli {

namespace {

const struct {
    std::string_view name;
    int (*run)(const Arguments&);
} kSoundCommands[] = {
    {"play", RunPlay},
    {"wav", RunWav},
    {"listen", RunListen},
};

}  // namespace

}  // namespace kirune::cli

// The failures are reported here, so that no exception crosses into the program.
extern "C" __attribute__((visibility("default"))) int kirune_cli_sound_run(
    const char* command, const kirune::cli::Arguments& arguments) {
    for (const auto& row : kirune::cli::kSoundCommands) {
        if (row.name == command) {
            return kirune::cli::RunReportingFailures([&] { return row.run(arguments); });
        }
    }
    return 2;
}
