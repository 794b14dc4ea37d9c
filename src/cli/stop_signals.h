#pragma once

#include <initializer_list>

namespace kirune::cli {

// The system's side of Ctrl+C, in two small functions; another system gives them its own
// console handler.

// From now on, `stopSignals` are only noted, and each makes the descriptor returned readable at
// once, for an event loop to watch. A Windows console has no signals nor such a descriptor:
// there Ctrl+C is noted, -1 returned, and the waiting thread looks at StopSignalCame. Throws
// Failure when it cannot be made.
int CatchStopSignals(std::initializer_list<int> stopSignals);

// Whether one of the caught signals came.
bool StopSignalCame();

}  // namespace kirune::cli
