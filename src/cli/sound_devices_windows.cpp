// play and listening on the microphone, which kirune-cli.exe cannot do yet: they say so
// plainly, where the other commands work.
#include "cli/listen_microphone.h"
#include "cli/sound_commands.h"
#include "cli/streams.h"

namespace kirune::cli {

int RunPlay(const Arguments&) {
    throw Failure("play", "not yet on Windows (kirune-cli wav writes the sound to a file)");
}

void ListenOnMicrophone(const Arguments&, Reading) {
    throw Failure("listen", "the microphone not yet on Windows (listen FILE hears a file)");
}

}  // namespace kirune::cli
