/*
 * Runs a sound subcommand by loading the sound module's entry and calling it with the command and
 * the arguments.
 */
#include "cli/sound_module.h"

#include <string>

#include "cli/modules.h"

namespace kirune::cli {

int RunInSoundModule(std::string_view command, const Arguments& arguments) {
    const auto entry = reinterpret_cast<SoundModuleEntry>(
        LoadModuleEntry(KIRUNE_SOUND_MODULE, kSoundModuleEntry, "sound module"));
    // The copy gives the entry a null-terminated name, and the temporary lives until the call
    // returns.
    return entry(std::string(command).c_str(), arguments);
}

}  // namespace kirune::cli
