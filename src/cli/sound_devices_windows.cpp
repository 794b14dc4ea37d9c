// Listening on the microphone, which kirune-cli.exe cannot do yet: it says so plainly.
#include "cli/listen_microphone.h"
#include "cli/streams.h"

namespace kirune::cli {

void ListenOnMicrophone(const Arguments&, Reading) {
    throw Failure("listen", "the microphone not yet on Windows (listen FILE hears a file)");
}

}  // namespace kirune::cli
