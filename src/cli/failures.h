#pragma once

#include <functional>

namespace kirune::cli {

// Runs `command` and returns its exit status, or that of the failure it threw: 2 for wrong
// usage with a hint to --help, 1 for a failure or any other std::exception, each with one
// line on standard error; 0, quietly, when the output was closed.
int RunReportingFailures(const std::function<int()>& command);

}  // namespace kirune::cli
