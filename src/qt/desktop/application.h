#pragma once

#include <QApplication>

namespace kirune::platform {

// The program's application object, named with the application title. It is the last
// safety net for failures: an exception that escapes any event handler (memory running
// out while text is pasted, copied or laid out) is shown in the error box as a failed
// command's is, and the program carries on with what its boxes hold.
class Application : public QApplication {
    Q_OBJECT

  public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    bool reporting_ = false;
};

}  // namespace kirune::platform
