#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

struct sf_private_tag;  // libsndfile's SNDFILE

namespace kirune {

// A sound file that cannot be read: what() is "NAME: reason".
class SoundFileError : public std::runtime_error {
  public:
    SoundFileError(const std::string& file, const std::string& reason)
        : std::runtime_error(file + ": " + reason), file_(file), reason_(reason) {}
    const std::string& File() const { return file_; }
    const std::string& Reason() const { return reason_; }

  private:
    std::string file_;
    std::string reason_;
};

// What the window tells the user of a file it cannot read, in UTF-8.
std::string ReadFailureMessage(const SoundFileError& failure);

// Reads a sound file as mono samples, block by block: WAV (8 to 32-bit integers, 32 and
// 64-bit floats), FLAC, Ogg Vorbis and Opus, MP3 and whatever else libsndfile knows.
// Channels are mixed down by their mean. The rate must suit the decoder (8 to 192 kHz).
class SoundFileReader {
  public:
    // From a path; `name` is how the file is called in errors.
    explicit SoundFileReader(const std::string& path);
    // From bytes in memory (standard input, say), which the reader keeps.
    SoundFileReader(std::vector<unsigned char> bytes, std::string name);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    double SampleRate() const { return sampleRate_; }
    // Length in frames as the header says; a stream may not know it (then 0).
    std::size_t Frames() const { return frames_; }

    // Replaces `block` with up to `frames` mono samples; empty at the end.
    void Read(std::vector<float>& block, std::size_t frames);

  private:
    struct Memory;
    void Open(sf_private_tag* handle);
    [[noreturn]] void Fail(const std::string& reason) const;

    struct Closer {
        void operator()(sf_private_tag* file) const;
    };

    std::string name_;
    std::unique_ptr<Memory> memory_;
    // Closed even when a constructor gives up after opening.
    std::unique_ptr<sf_private_tag, Closer> file_;
    int channels_ = 1;
    double sampleRate_ = 0;
    std::size_t frames_ = 0;
    std::vector<float> interleaved_;
};

// The Morse text MorseListener hears in the whole file. After each block `carryOn` is told how
// many frames are done, and ends the listening, with nothing heard, by returning false.
std::optional<std::string> ListenToFile(
    SoundFileReader& reader,
    const std::function<bool(std::size_t framesDone)>& carryOn = [](std::size_t) { return true; });

}  // namespace kirune
