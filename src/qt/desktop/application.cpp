#include "qt/desktop/application.h"

#include <exception>

#include "qt/desktop/error_box.h"

namespace kirune::platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The name only: a display name would be appended to every window title.
    setApplicationName(QString::fromLatin1(kApplicationTitle));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        // One box at a time: a handler that fails again while the box is up (a redraw
        // short of memory) would otherwise stack boxes without end.
        if (reporting_) {
            return false;
        }
        reporting_ = true;
        try {
            ShowFailure(activeWindow(), failure);
        } catch (const std::exception&) {
            // Not even the box could be shown: carry on without it, the boxes' text is
            // worth more than the message.
        }
        reporting_ = false;
        return false;
    }
}

}  // namespace kirune::platform
