#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "cli/system_io.h"

namespace kirune::cli {

void PrepareStandardStreams() {
    // A closed pipe shows up as EPIPE from write, which ends the program quietly, whatever
    // the shell left SIGPIPE at.
    std::signal(SIGPIPE, SIG_IGN);
}

int OpenForReading(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

void CloseFile(int descriptor) {
    close(descriptor);
}

bool IsRegularFile(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

bool ReadWouldWait(int descriptor) {
    pollfd ready{.fd = descriptor, .events = POLLIN, .revents = 0};
    return poll(&ready, 1, 0) == 0;
}

std::ptrdiff_t ReadBytes(int descriptor, char* out, std::size_t size) {
    return read(descriptor, out, size);
}

std::ptrdiff_t WriteStandardOutput(std::string_view bytes) {
    return write(STDOUT_FILENO, bytes.data(), bytes.size());
}

bool ReaderHasGone() {
    return errno == EPIPE;
}

}  // namespace kirune::cli
