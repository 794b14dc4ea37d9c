#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "cli/stop_signals.h"
#include "cli/streams.h"

namespace kirune::cli {

namespace {

std::atomic<bool> came{false};
// The pipe the handler writes to, made once: its read end wakes the event loop.
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void OnStopSignal(int) {
    const int savedErrno = errno;
    came = true;
    const char byte = 0;
    // Full (a few thousand signals not yet read) is as good as written.
    [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);
    errno = savedErrno;
}

}  // namespace

int CatchStopSignals(std::initializer_list<int> stopSignals) {
    if (wakeRead < 0) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            throw Failure("cannot watch for Ctrl+C", std::strerror(errno));
        }
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : stopSignals) {
        sigaction(signal, &action, nullptr);
    }
    return wakeRead;
}

bool StopSignalCame() {
    return came;
}

}  // namespace kirune::cli
