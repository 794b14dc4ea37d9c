#include <windows.h>

#include <atomic>

#include "cli/stop_signals.h"
#include "cli/streams.h"

namespace kirune::cli {

namespace {

std::atomic<bool> stopCame{false};

// Called by Windows on a thread of its own: Ctrl+C and Ctrl+Break are only noted.
BOOL WINAPI NoteStop(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    stopCame = true;
    return TRUE;
}

}  // namespace

// A console has no signals: its handler notes Ctrl+C, and there is no descriptor to watch
// (-1); the waiting thread looks at StopSignalCame instead.
int CatchStopSignals(std::initializer_list<int>) {
    if (!SetConsoleCtrlHandler(NoteStop, TRUE)) {
        throw Failure("Ctrl+C", "cannot be caught");
    }
    return -1;
}

bool StopSignalCame() {
    return stopCame;
}

}  // namespace kirune::cli
