// kirune-cli.exe has the sound commands in it: without Qt Multimedia there is nothing slow
// to keep out of the text commands' way.
#include "cli/sound_module.h"

namespace kirune::cli {

int RunInSoundModule(std::string_view command, const Arguments& arguments) {
    return RunSoundCommand(command, arguments);
}

}  // namespace kirune::cli
