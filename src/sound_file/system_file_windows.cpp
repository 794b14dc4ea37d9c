/*
 * Implements the system file calls for Windows. UTF-8 names are turned into wide ones for the
 * wide-character API, and SystemFile holds a HANDLE cast to an integer. Failures throw
 * SystemFileError: the common system errors listed in kErrnoOfError are given in the C library's
 * text, so they read as on POSIX, and all others in the system's own message.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sound_file/system_file.h"

namespace kirune {

namespace {

std::string Utf8(const wchar_t* text, int length) {
    // A first call with no buffer returns the size needed; a second call fills a string of that
    // size.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

// The errors a user meets most, in the C library's words as on Linux (and as the text
// commands say them); the rest in the system's.
const struct {
    DWORD error;
    int number;
} kErrnoOfError[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT}, {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},  {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_DISK_FULL, ENOSPC},      {ERROR_HANDLE_DISK_FULL, ENOSPC},
};

// The system's message for `error`, as one line without its closing full stop.
std::string SystemMessage(DWORD error) {
    wchar_t* message = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER, the system allocates the message and stores its address
    // in `message`, which LocalFree then releases.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string reason = length > 0 ? Utf8(message, static_cast<int>(length))
                                    : "system error " + std::to_string(error);
    LocalFree(message);
    // System messages end in a full stop and a line break; these and any trailing spaces are
    // removed so the reason can end a line.
    while (!reason.empty() && std::strchr(".\r\n ", reason.back()) != nullptr) {
        reason.pop_back();
    }
    return reason;
}

[[noreturn]] void FailWithLastError() {
    // Read before anything else, so that no other call can replace the last error first.
    const DWORD error = GetLastError();
    for (const auto& row : kErrnoOfError) {
        if (row.error == error) {
            throw SystemFileError(std::strerror(row.number));
        }
    }
    throw SystemFileError(SystemMessage(error));
}

[[noreturn]] void FailWithErrno() {
    throw SystemFileError(std::strerror(errno));
}

std::wstring Wide(const std::string& name) {
    const int length = static_cast<int>(name.size());
    const int size =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, nullptr, 0);
    if (size == 0 && length > 0) {
        throw SystemFileError("the name is not UTF-8");
    }
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, out.data(), size);
    return out;
}

HANDLE Handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

// Windows files take their permissions from the folder, so `like` has nothing to give.
std::optional<SystemFile> SystemFile::CreateNew(const std::string& path, const std::string&) {
    // CREATE_NEW fails with ERROR_FILE_EXISTS on an existing name, which returns none; a share
    // mode of 0 keeps others from opening the file while it is being written.
    const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_EXISTS) {
            return std::nullopt;
        }
        FailWithLastError();
    }
    return SystemFile(reinterpret_cast<std::intptr_t>(handle));
}

SystemFile::SystemFile(SystemFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = kClosed;
}

SystemFile::~SystemFile() {
    if (handle_ != kClosed) {
        CloseHandle(Handle(handle_));
    }
}

void SystemFile::Write(std::string_view bytes) {
    // WriteFile counts bytes in a DWORD, so a large view goes out in pieces of at most 1 GiB, and
    // a short write is continued from where it stopped.
    constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
        if (!WriteFile(Handle(handle_), bytes.data(), wanted, &written, nullptr)) {
            FailWithLastError();
        }
        bytes.remove_prefix(written);
    }
}

void SystemFile::Flush() {
    if (!FlushFileBuffers(Handle(handle_))) {
        FailWithLastError();
    }
}

void SystemFile::Close() {
    const HANDLE handle = Handle(handle_);
    // Marked closed first, so a failing CloseHandle is never followed by a second one in the
    // destructor.
    handle_ = kClosed;
    if (!CloseHandle(handle)) {
        FailWithLastError();
    }
}

void RenameOver(const std::string& from, const std::string& to) {
    if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        FailWithLastError();
    }
}

void RemoveFileQuietly(const std::string& path) noexcept {
    try {
        DeleteFileW(Wide(path).c_str());
    } catch (const std::exception&) {
        // A name that is not UTF-8 was never created.
    }
}

int OpenForReading(const std::string& path) {
    // _wopen reports failure through errno, not GetLastError; _O_BINARY keeps the bytes free of
    // newline translation.
    const int descriptor = _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        FailWithErrno();
    }
    return descriptor;
}

}  // namespace kirune
