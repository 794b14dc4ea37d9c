/*
 * Turns the given stop signals into one call of `stop` from the Qt event loop.
 */
#include "cli/interruption.h"

#include "cli/stop_signals.h"

namespace kirune::cli {

Interruption::Interruption(std::initializer_list<int> stopSignals, std::function<void()> stop)
    : wake_(CatchStopSignals(stopSignals), QSocketNotifier::Read) {
    QObject::connect(&wake_, &QSocketNotifier::activated, [this, stop = std::move(stop)] {
        // Nothing reads the wake-up, so disabling stops repeats.
        wake_.setEnabled(false);
        stop();
    });
}

bool Interruption::Happened() {
    return StopSignalCame();
}

}  // namespace kirune::cli
