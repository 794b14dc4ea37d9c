#include "cli/interruption.h"

#include <atomic>
#include <csignal>

namespace kirune::cli {

namespace {

// Often enough that the sound stops at once, to the ear.
constexpr int kWatchMs = 10;

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
    interrupted = true;
}

}  // namespace

Interruption::Interruption(std::initializer_list<int> stopSignals, std::function<void()> stop) {
    for (const int signal : stopSignals) {
        std::signal(signal, OnInterrupt);
    }
    QObject::connect(&watch_, &QTimer::timeout, [this, stop = std::move(stop)] {
        if (interrupted) {
            watch_.stop();
            stop();
        }
    });
    watch_.start(kWatchMs);
}

bool Interruption::Happened() {
    return interrupted;
}

}  // namespace kirune::cli
