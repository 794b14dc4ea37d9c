/*
 * Maps each sound subcommand's name to the function that runs it, and runs the one that matches
 * with its failures reported.
 */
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

int RunSoundCommand(std::string_view command, const Arguments& arguments) {
    for (const auto& row : kSoundCommands) {
        if (row.name == command) {
            // Only the first row with a matching name runs.
            return RunReportingFailures([&] { return row.run(arguments); });
        }
    }
    // No row has this name.
    return 2;
}

}  // namespace kirune::cli
