/*
 * Opens sound files through libsndfile, from a path or from bytes in memory, and reads them as
 * mono float samples; ListenToFile feeds those samples block by block to a MorseListener. Both
 * constructors end in Open, which takes the handle and reads the channel count, rate and length.
 * It throws SoundFileError through Fail when the file has no channel or its rate is outside the
 * listener's range. Memory gives libsndfile read-only, seekable access to a byte vector, and its
 * position stays within the bytes.
 */
#include "sound_file/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "sound/morse_listener.h"
#include "sound_file/system_file.h"

namespace kirune {
namespace {

// libsndfile's message as the end of one line: its "System error : " prefix and closing
// full stop go.
std::string Reason(std::string_view message) {
    // "System error : No such file or directory.\n" becomes "No such file or directory"; a message
    // without the prefix loses only its trailing full stops and newlines.
    constexpr std::string_view kPrefix = "System error : ";
    if (message.starts_with(kPrefix)) {
        message.remove_prefix(kPrefix.size());
    }
    while (!message.empty() && (message.back() == '.' || message.back() == '\n')) {
        message.remove_suffix(1);
    }
    return std::string(message);
}

}  // namespace

// Bytes in memory seen by libsndfile as a seekable file.
struct SoundFileReader::Memory {
    std::vector<unsigned char> bytes;
    sf_count_t position = 0;

    static sf_count_t Length(void* self) {
        return sf_count_t(static_cast<Memory*>(self)->bytes.size());
    }

    static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
        Memory& memory = *static_cast<Memory*>(self);
        const sf_count_t size = sf_count_t(memory.bytes.size());
        // SEEK_SET takes the offset as it is; a target outside the bytes is clamped to 0 or to the
        // end, so a later Read never goes past them.
        sf_count_t target = offset;
        if (whence == SEEK_CUR) {
            target = memory.position + offset;
        } else if (whence == SEEK_END) {
            target = size + offset;
        }
        memory.position = std::clamp<sf_count_t>(target, 0, size);
        return memory.position;
    }

    static sf_count_t Read(void* out, sf_count_t count, void* self) {
        Memory& memory = *static_cast<Memory*>(self);
        const sf_count_t size = sf_count_t(memory.bytes.size());
        // At most `count` bytes, and none once the position is at the end, which libsndfile takes
        // as the end of the file.
        const sf_count_t available = std::clamp<sf_count_t>(size - memory.position, 0, count);
        if (available > 0) {
            std::memcpy(out, memory.bytes.data() + memory.position, std::size_t(available));
            memory.position += available;
        }
        return available;
    }

    // Nothing is written: the file is only ever opened with SFM_READ.
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

    static sf_count_t Tell(void* self) { return static_cast<Memory*>(self)->position; }
};

SoundFileReader::SoundFileReader(const std::string& path) : name_(path) {
    // Opened here so that a missing or locked file is named by the system's own words.
    int descriptor = -1;
    try {
        descriptor = OpenForReading(path);
    } catch (const SystemFileError& error) {
        // Fail always throws, so the descriptor is never used while it is still -1.
        Fail(error.what());
    }
    SF_INFO info{};
    // SF_TRUE hands the descriptor to libsndfile, which closes it along with the file.
    Open(sf_open_fd(descriptor, SFM_READ, &info, SF_TRUE));
}

SoundFileReader::SoundFileReader(std::vector<unsigned char> bytes, std::string name)
    : name_(std::move(name)), memory_(std::make_unique<Memory>()) {
    memory_->bytes = std::move(bytes);
    // Static, since it holds only the functions; the Memory each call works on comes in as the
    // user data, memory_.get().
    static SF_VIRTUAL_IO io{Memory::Length, Memory::Seek, Memory::Read, Memory::Write,
                            Memory::Tell};
    SF_INFO info{};
    Open(sf_open_virtual(&io, SFM_READ, &info, memory_.get()));
}

SoundFileReader::~SoundFileReader() = default;

void SoundFileReader::Closer::operator()(SNDFILE* file) const {
    sf_close(file);
}

void SoundFileReader::Open(SNDFILE* handle) {
    if (handle == nullptr) {
        // When opening fails there is no handle to ask, so sf_strerror(nullptr) gives libsndfile's
        // reason for the failed open.
        Fail(Reason(sf_strerror(nullptr)));
    }
    // Taken before any check, so that a check that throws still closes the file through Closer.
    file_.reset(handle);
    SF_INFO info{};
    sf_command(file_.get(), SFC_GET_CURRENT_SF_INFO, &info, sizeof info);
    channels_ = info.channels;
    sampleRate_ = info.samplerate;
    // A length of 0, a negative one or the largest sf_count_t is kept as 0, meaning unknown.
    frames_ = info.frames > 0 && info.frames < std::numeric_limits<sf_count_t>::max()
                  ? std::size_t(info.frames)
                  : 0;
    if (channels_ < 1) {
        Fail("no sound channel in it");
    }
    if (sampleRate_ < MorseListener::kLowestRate || sampleRate_ > MorseListener::kHighestRate) {
        Fail("its sample rate of " + std::to_string(info.samplerate) +
             " Hz is outside 8000 to 192000 Hz");
    }
}

void SoundFileReader::Read(std::vector<float>& block, std::size_t frames) {
    // libsndfile fills whole frames with their channels interleaved, so the scratch holds frames
    // times channels floats.
    interleaved_.resize(frames * std::size_t(channels_));
    const sf_count_t got = sf_readf_float(file_.get(), interleaved_.data(), sf_count_t(frames));
    if (got < 0) {
        Fail(Reason(sf_strerror(file_.get())));
    }
    block.resize(std::size_t(got));
    const auto channels = std::size_t(channels_);
    // Each frame becomes the mean of its channels: a stereo frame of 0.2 and 0.6 gives 0.4.
    const float share = 1.0f / float(channels);
    for (std::size_t frame = 0; frame < block.size(); ++frame) {
        float sum = 0;
        for (std::size_t channel = 0; channel < channels; ++channel) {
            sum += interleaved_[frame * channels + channel];
        }
        block[frame] = sum * share;
    }
}

void SoundFileReader::Fail(const std::string& reason) const {
    throw SoundFileError(name_, reason);
}

std::optional<std::string> ListenToFile(SoundFileReader& reader,
                                        const std::function<bool(std::size_t)>& carryOn) {
    constexpr std::size_t kBlockFrames = std::size_t{1} << 15;
    MorseListener listener(reader.SampleRate());
    std::vector<float> block;
    std::size_t done = 0;
    // An empty block, which is how Read reports the end, ends the loop; a failed read throws out
    // of it.
    for (reader.Read(block, kBlockFrames); !block.empty(); reader.Read(block, kBlockFrames)) {
        listener.Process(block);
        done += block.size();
        if (!carryOn(done)) {
            return std::nullopt;
        }
    }
    // Reached only after the last block, so text comes only from a file heard to its end.
    listener.Finish();
    return listener.TakeText();
}

std::string ReadFailureMessage(const SoundFileError& failure) {
    // A fixed lead-in, then the file's name and the reason, each after ": ".
    return "音声ファイルを読めません: " + failure.File() + ": " + failure.Reason();
}

}  // namespace kirune
