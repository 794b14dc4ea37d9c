#include <QApplication>

#include "Main.h"
#include "platform/error_box.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The name only: a display name would be appended to every window title.
    QApplication::setApplicationName(QString::fromLatin1(kirune::platform::kApplicationTitle));
    kirune::TfrmMain frmMain;
    frmMain.show();
    return QApplication::exec();
}
