/*
 * Reads input in blocks and writes standard output in whole. System failures become Failure and a
 * closed output becomes OutputClosed. Interrupted calls are retried.
 */
#include "cli/streams.h"

#include <cerrno>
#include <cstring>

#include "cli/system_io.h"

namespace kirune::cli {

namespace {

// One MiB per read when reading everything.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;

}  // namespace

Input::Input(const std::optional<std::string>& file)
    : name_(file.value_or("standard input")), fd_(kStandardInput) {
    if (file) {
        fd_ = OpenForReading(*file);
        if (fd_ < 0) {
            throw Failure(name_, std::strerror(errno));
        }
    }
    // This is checked once, for standard input too, so WouldWait makes no system call on a regular
    // file.
    regularFile_ = IsRegularFile(fd_);
}

Input::~Input() {
    // Standard input is never closed.
    if (fd_ != kStandardInput) {
        CloseFile(fd_);
    }
}

// A regular file's bytes are always there to read; a pipe or terminal may have none yet.
bool Input::WouldWait() const {
    if (regularFile_) {
        return false;
    }
    return ReadWouldWait(fd_);
}

std::size_t Input::ReadSome(std::string& buffer, std::size_t size,
                            const std::function<void()>& beforeWaiting) {
    // beforeWaiting runs only when it is given and the read would block.
    if (beforeWaiting && WouldWait()) {
        beforeWaiting();
    }
    const std::size_t old = buffer.size();
    // The buffer grows by the full size before the read and shrinks afterward to the bytes that
    // came. On failure it goes back to its old size.
    buffer.resize(old + size);
    for (;;) {
        const std::ptrdiff_t got = ReadBytes(fd_, buffer.data() + old, size);
        if (got >= 0) {
            buffer.resize(old + static_cast<std::size_t>(got));
            return static_cast<std::size_t>(got);
        }
        // An interrupted read is tried again.
        if (errno != EINTR) {
            buffer.resize(old);
            throw Failure(name_, std::strerror(errno));
        }
    }
}

void Input::ReadAll(std::string& buffer) {
    // Stops at the first read that returns 0 bytes.
    while (ReadSome(buffer, kReadBlock) > 0) {
    }
}

void Output::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        // A short write leaves the rest for the next pass of the loop.
        const std::ptrdiff_t written = WriteStandardOutput(bytes);
        if (written >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (ReaderHasGone()) {
            throw OutputClosed();
        } else if (errno != EINTR) {
            throw Failure("standard output", std::strerror(errno));
        }
    }
}

}  // namespace kirune::cli
