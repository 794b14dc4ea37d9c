#include <cstdio>
#include <cstdlib>

#include "Main.h"
#include "qt/audio/sound_threads.h"
#include "qt/desktop/application.h"

int main(int argc, char* argv[]) {
    kirune::platform::Application application(argc, argv);
    kirune::TfrmMain frmMain;
    frmMain.show();
    const int status = kirune::platform::Application::exec();
    if (kirune::platform::SoundThreadsStuck()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
