#pragma once

#include <QSocketNotifier>
#include <functional>
#include <initializer_list>

namespace kirune::cli {

// Ctrl+C (or another of `stopSignals`) while a sound plays or is heard: the signal handler only
// notes it and wakes the running event loop, which then calls `stop` once, so that the sound
// ends in order. Needs the application object.
class Interruption {
  public:
    Interruption(std::initializer_list<int> stopSignals, std::function<void()> stop);

    // Whether one of the signals came.
    static bool Happened();

  private:
    QSocketNotifier wake_;
};

}  // namespace kirune::cli
