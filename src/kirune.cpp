#include <cstdio>
#include <cstdlib>

#include "Main.h"
#include "qt/audio/sound_threads.h"
#include "qt/desktop/application.h"

namespace {

// The window's sound leaves a thread behind when the server holds it up; the window must be
// gone before that can be known.
int RunWindow() {
    kirune::TfrmMain frmMain;
    frmMain.show();
    return kirune::platform::Application::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    kirune::platform::Application application(argc, argv);
    const int status = RunWindow();
    // A thread still waiting on the server would run on into the program's teardown.
    if (kirune::platform::SoundThreadsStuck()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
