#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "cli/system_io.h"

namespace kirune::cli {

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

std::wstring Wide(std::string_view text) {
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
    return out;
}

HANDLE HandleOf(int descriptor) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// How many bytes at the end of `bytes` begin a UTF-8 character that the next write ends.
std::size_t UnfinishedTail(std::string_view bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) != 0x80) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return length > back ? back : 0;
        }
    }
    return 0;
}

// Text for a console, as UTF-16: a console shows UTF-8 bytes in its own code page otherwise.
std::ptrdiff_t WriteConsoleText(HANDLE console, std::string_view bytes) {
    static std::string pending;  // a character split between two writes
    std::string text = pending + std::string(bytes);
    const std::size_t tail = UnfinishedTail(text);
    pending = text.substr(text.size() - tail);
    text.resize(text.size() - tail);
    const std::wstring wide = Wide(text);
    std::size_t done = 0;
    while (done < wide.size()) {
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                           &written, nullptr)) {
            errno = EIO;
            return -1;
        }
        done += written;
    }
    return static_cast<std::ptrdiff_t>(bytes.size());
}

}  // namespace

void PrepareStandardStreams() {
    _setmode(kStandardInput, _O_BINARY);
    _setmode(kStandardOutput, _O_BINARY);
    _setmode(kStandardError, _O_BINARY);
}

int OpenForReading(const std::string& path) {
    return _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

void CloseFile(int descriptor) {
    _close(descriptor);
}

bool IsRegularFile(int descriptor) {
    struct _stat64 status {};
    return _fstat64(descriptor, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
}

bool ReadWouldWait(int descriptor) {
    const HANDLE handle = HandleOf(descriptor);
    if (GetFileType(handle) != FILE_TYPE_PIPE) {
        return IsConsole(handle);
    }
    DWORD available = 0;
    // A pipe whose writer has gone reads its end at once.
    return PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) && available == 0;
}

std::ptrdiff_t ReadBytes(int descriptor, char* out, std::size_t size) {
    const unsigned int block = size > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(size);
    return _read(descriptor, out, block);
}

std::ptrdiff_t WriteStandardOutput(std::string_view bytes) {
    const HANDLE handle = HandleOf(kStandardOutput);
    if (IsConsole(handle)) {
        return WriteConsoleText(handle, bytes);
    }
    const unsigned int block =
        bytes.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(bytes.size());
    return _write(kStandardOutput, bytes.data(), block);
}

bool ReaderHasGone() {
    // Windows reports a pipe whose reader has gone as ERROR_NO_DATA or ERROR_BROKEN_PIPE;
    // wine, writing to a Unix pipe, as an invalid handle of what was a pipe.
    const DWORD error = GetLastError();
    return errno == EPIPE || error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
           (error == ERROR_INVALID_HANDLE &&
            GetFileType(HandleOf(kStandardOutput)) == FILE_TYPE_PIPE);
}

}  // namespace kirune::cli
