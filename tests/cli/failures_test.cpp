// What each kind of failure a command throws becomes: an exit status and at most one line.

#include "cli/failures.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "cli/command_line.h"
#include "cli/streams.h"

namespace kirune::cli {
namespace {

// A thrower with the exit status and the exact standard error text expected when
// RunReportingFailures catches what it throws.
struct Case {
    const char* name;
    std::function<void()> throwIt;
    int exitStatus;
    std::string err;
};

// One case for each kind caught: usage error, failure, closed output, out of memory, a thread that
// cannot start, and a logic error.
const Case kCases[] = {
    {"usage", [] { throw UsageError("no command given"); }, 2,
     "kirune-cli: no command given (see 'kirune-cli --help')\n"},
    {"failure", [] { throw Failure("letter.txt", "Is a directory"); }, 1,
     "kirune-cli: letter.txt: Is a directory\n"},
    {"closed output", [] { throw OutputClosed(); }, 0, ""},
    {"out of memory", [] { throw std::bad_alloc(); }, 1, "kirune-cli: out of memory\n"},
    {"thread that cannot start",
     [] {
         // The message is the system text for EAGAIN, the error a thread that cannot start is
         // expected to report.
         throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
     },
     1, "kirune-cli: Resource temporarily unavailable\n"},
    {"logic error", [] { throw std::logic_error("a broken invariant"); }, 1,
     "kirune-cli: a broken invariant\n"},
};

TEST(Failures, EachEndsInItsStatusAndOneLine) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        // The lambda never reaches its return 0; the status comes from the thrown failure.
        const int status = RunReportingFailures([&] {
            c.throwIt();
            return 0;
        });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(status, c.exitStatus);
    }
}

}  // namespace
}  // namespace kirune::cli
