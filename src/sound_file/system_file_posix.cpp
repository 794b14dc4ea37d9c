/*
 * Implements the system file calls for POSIX, with SystemFile's handle holding a plain descriptor.
 * Every failing call throws SystemFileError with strerror's text for errno.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sound_file/system_file.h"

namespace kirune {

namespace {

[[noreturn]] void FailWithErrno() {
    throw SystemFileError(std::strerror(errno));
}

int Descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

}  // namespace

std::optional<SystemFile> SystemFile::CreateNew(const std::string& path, const std::string& like) {
    // O_EXCL makes creation fail on an existing name, which returns none; the user's umask narrows
    // the requested mode of 0666.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    if (descriptor < 0) {
        if (errno == EEXIST) {
            return std::nullopt;
        }
        FailWithErrno();
    }
    SystemFile file(descriptor);
    struct stat older {};
    if (stat(like.c_str(), &older) == 0) {
        // Failing leaves the defaults, which is no reason to give up the file.
        (void)fchmod(descriptor, older.st_mode & 07777);
    }
    return file;
}

SystemFile::SystemFile(SystemFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = kClosed;
}

SystemFile::~SystemFile() {
    if (handle_ != kClosed) {
        close(Descriptor(handle_));
    }
}

void SystemFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked, so the loop carries on from where it stopped, and
        // a call interrupted by a signal is simply tried again.
        const ssize_t written = write(Descriptor(handle_), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            FailWithErrno();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void SystemFile::Flush() {
    if (fsync(Descriptor(handle_)) != 0) {
        FailWithErrno();
    }
}

void SystemFile::Close() {
    const int descriptor = Descriptor(handle_);
    // Marked closed before the call, so the destructor never closes the descriptor a second time,
    // even when close fails.
    handle_ = kClosed;
    if (close(descriptor) != 0) {
        FailWithErrno();
    }
}

void RenameOver(const std::string& from, const std::string& to) {
    // rename replaces `to` in one step when both names are on one file system.
    if (rename(from.c_str(), to.c_str()) != 0) {
        FailWithErrno();
    }
}

void RemoveFileQuietly(const std::string& path) noexcept {
    unlink(path.c_str());
}

int OpenForReading(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        FailWithErrno();
    }
    return descriptor;
}

}  // namespace kirune
