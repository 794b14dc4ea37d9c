#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kirune::cli {

// A failure the user is told about in one line "kirune-cli: <what>: <why>", exit status 1.
class Failure : public std::runtime_error {
  public:
    Failure(std::string_view what, std::string_view why)
        : std::runtime_error(std::string(what) + ": " + std::string(why)) {}
};

// The reader of standard output went away: the program ends quietly.
class OutputClosed : public std::exception {};

// The input: a file, or standard input when `file` is empty. Read in blocks.
class Input {
  public:
    explicit Input(const std::optional<std::string>& file);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Appends up to `size` bytes to `buffer`; returns how many, 0 at the end. Calls
    // `beforeWaiting` first if the read has to wait for more input to come.
    std::size_t ReadSome(std::string& buffer, std::size_t size,
                         const std::function<void()>& beforeWaiting = {});
    // Appends everything that is left.
    void ReadAll(std::string& buffer);

  private:
    bool WouldWait() const;

    std::string name_;
    int fd_;
    bool regularFile_ = false;
};

// Standard output, written in whole.
class Output {
  public:
    void Write(std::string_view bytes);
};

}  // namespace kirune::cli
