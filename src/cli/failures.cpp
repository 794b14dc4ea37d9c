#include "cli/failures.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/streams.h"

namespace kirune::cli {

namespace {

void PrintError(std::string_view message) {
    std::fflush(stdout);
    std::cerr << "kirune-cli: " << message << "\n";
}

}  // namespace

int RunReportingFailures(const std::function<int()>& command) {
    try {
        return command();
    } catch (const UsageError& error) {
        PrintError(std::string(error.what()) + " (see 'kirune-cli --help')");
        return 2;
    } catch (const Failure& error) {
        PrintError(error.what());
        return 1;
    } catch (const OutputClosed&) {
        return 0;
    } catch (const std::bad_alloc&) {
        PrintError("out of memory");
        return 1;
    } catch (const std::exception& error) {
        // Anything else the library throws (a thread that cannot start, a broken invariant)
        // is still a failure with its one line, not a crash.
        PrintError(error.what());
        return 1;
    }
}

}  // namespace kirune::cli
