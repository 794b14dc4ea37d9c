#include "Main.h"
#include "platform/application.h"

int main(int argc, char* argv[]) {
    kirune::platform::Application application(argc, argv);
    kirune::TfrmMain frmMain;
    frmMain.show();
    return kirune::platform::Application::exec();
}
