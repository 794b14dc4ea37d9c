#include <cstdio>
#include <cstdlib>

#include "Main.h"
#include "qt/desktop/application.h"
#include "qt/audio/sound_output.h"

int main(int argc, char* argv[]) {
    kirune::platform::Application application(argc, argv);
    kirune::TfrmMain frmMain;
    frmMain.show();
    const int status = kirune::platform::Application::exec();
    if (kirune::platform::SoundOutput::ThreadsStuck()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
