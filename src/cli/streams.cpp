#include "cli/streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kirune::cli {

namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;

}  // namespace

Input::Input(const std::optional<std::string>& file)
    : name_(file.value_or("standard input")), fd_(STDIN_FILENO) {
    if (file) {
        fd_ = open(file->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            throw Failure(name_, std::strerror(errno));
        }
    }
    struct stat status {};
    regularFile_ = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
}

Input::~Input() {
    if (fd_ != STDIN_FILENO) {
        close(fd_);
    }
}

// A regular file's bytes are always there to read; a pipe or terminal may have none yet.
bool Input::WouldWait() const {
    if (regularFile_) {
        return false;
    }
    pollfd ready{.fd = fd_, .events = POLLIN, .revents = 0};
    return poll(&ready, 1, 0) == 0;
}

std::size_t Input::ReadSome(std::string& buffer, std::size_t size,
                            const std::function<void()>& beforeWaiting) {
    if (beforeWaiting && WouldWait()) {
        beforeWaiting();
    }
    const std::size_t old = buffer.size();
    buffer.resize(old + size);
    for (;;) {
        const ssize_t got = read(fd_, buffer.data() + old, size);
        if (got >= 0) {
            buffer.resize(old + static_cast<std::size_t>(got));
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            buffer.resize(old);
            throw Failure(name_, std::strerror(errno));
        }
    }
}

void Input::ReadAll(std::string& buffer) {
    while (ReadSome(buffer, kReadBlock) > 0) {
    }
}

void Output::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (errno == EPIPE) {
            throw OutputClosed();
        } else if (errno != EINTR) {
            throw Failure("standard output", std::strerror(errno));
        }
    }
}

}  // namespace kirune::cli
