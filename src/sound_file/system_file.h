#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace kirune {

// The few file calls that differ between POSIX and Windows, each behind a function of its
// own. Names are UTF-8 (wide names on Windows); a failure throws SystemFileError with the
// system's own reason ("No space left on device").
class SystemFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A new file open for writing, by the system's handle; closed, never removed, when it goes.
class SystemFile {
  public:
    // Creates `path` for writing; none when a file of that name exists already. It gets the
    // permissions of `like` where that file exists, else the user's defaults.
    static std::optional<SystemFile> CreateNew(const std::string& path, const std::string& like);

    SystemFile(SystemFile&& other) noexcept;
    // The handle it held goes with `other`.
    SystemFile& operator=(SystemFile&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    SystemFile(const SystemFile&) = delete;
    ~SystemFile();

    // All of `bytes`, or a throw.
    void Write(std::string_view bytes);
    // Through to the disk, so that a rename over an older file never leaves an empty one.
    void Flush();
    // Closes it; a network disk may report a failed write only here.
    void Close();

  private:
    explicit SystemFile(std::intptr_t handle) : handle_(handle) {}
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t handle_;
};

// Renames `from` over `to` in one step, replacing a file of that name.
void RenameOver(const std::string& from, const std::string& to);

// Removes a file if it is there; a failure is ignored, since it only leaves a leftover.
void RemoveFileQuietly(const std::string& path) noexcept;

// Opens a file for reading as a C runtime descriptor, which libsndfile takes.
int OpenForReading(const std::string& path);

}  // namespace kirune
