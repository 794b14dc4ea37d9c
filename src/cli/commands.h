#pragma once

namespace kirune::cli {

// Runs kirune-cli on its command line; returns the exit status: 0 done, 1 failed (one line
// on standard error says why), 2 wrong usage.
int Run(int& argc, char** argv);

}  // namespace kirune::cli
