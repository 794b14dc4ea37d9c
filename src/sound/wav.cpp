/*
 * Builds the 44-byte header of a 16-bit mono PCM WAV file and hands out the file piece by piece.
 * The first call to WavWriter::Next returns the header. Each later call returns a block of up to
 * 65536 samples, rendered by the ToneGenerator and stored little-endian, until TotalBytes have
 * been handed out. The length in the header is fixed when the writer is made, so every block is
 * padded with silence to match it.
 */
#include "sound/wav.h"

#include <algorithm>

namespace kirune {

namespace {

constexpr std::size_t kBlockSamples = 1 << 16;

// Stores the low `bytes` bytes of `value`, least significant first, as the format stores all its
// numbers: 16 in 2 bytes gives 0x10 then 0x00.
void PutLe(char* out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace

std::array<char, kWavHeaderBytes> WavHeader(int sampleRate, std::int64_t samples) {
    // Two bytes per sample; kWavMaxSamples keeps both this and 36 + dataBytes within 32 bits.
    const auto dataBytes = static_cast<std::uint32_t>(samples * 2);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::array<char, kWavHeaderBytes> header{};
    char* h = header.data();
    std::copy_n("RIFF", 4, h);
    PutLe(h + 4, 36 + dataBytes, 4);
    std::copy_n("WAVEfmt ", 8, h + 8);
    PutLe(h + 16, 16, 4);        // size of the format chunk
    PutLe(h + 20, 1, 2);         // PCM
    PutLe(h + 22, 1, 2);         // channels
    PutLe(h + 24, rate, 4);      // samples per second
    PutLe(h + 28, rate * 2, 4);  // bytes per second
    PutLe(h + 32, 2, 2);         // bytes per frame
    PutLe(h + 34, 16, 2);        // bits per sample
    std::copy_n("data", 4, h + 36);
    PutLe(h + 40, dataBytes, 4);
    return header;
}

std::int64_t WavMaxSeconds(int sampleRate) {
    // Integer division: at 44100 Hz, 2147483629 samples give 48695 whole seconds.
    return kWavMaxSamples / sampleRate;
}

WavWriter::WavWriter(ToneGenerator generator, int sampleRate, std::int64_t samples)
    : generator_(std::move(generator)),
      samples_(samples),
      header_(WavHeader(sampleRate, samples)) {}

std::int64_t WavWriter::TotalBytes() const {
    return static_cast<std::int64_t>(kWavHeaderBytes) + samples_ * 2;
}

std::string_view WavWriter::Next() {
    // bytesDone_ is zero only before the first call; after it, it is at least the header's size.
    if (bytesDone_ == 0) {
        bytesDone_ = kWavHeaderBytes;
        return {header_.data(), header_.size()};
    }
    // Samples still owed, counted from bytes: a file of 100000 samples has 34464 left after the
    // header and one full block of 65536.
    const std::int64_t left = (TotalBytes() - bytesDone_) / 2;
    if (left <= 0) {
        return {};
    }
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(left, kBlockSamples));
    pcm_.resize(wanted);
    const std::size_t got = generator_.Render(std::span<std::int16_t>(pcm_));
    // The length was counted beforehand; should the generator end early, silence keeps the
    // header true.
    std::fill(pcm_.begin() + static_cast<std::ptrdiff_t>(got), pcm_.end(), std::int16_t{0});
    buffer_.resize(wanted * 2);
    for (std::size_t i = 0; i < wanted; ++i) {
        PutLe(buffer_.data() + 2 * i, static_cast<std::uint16_t>(pcm_[i]), 2);
    }
    bytesDone_ += static_cast<std::int64_t>(wanted * 2);
    return buffer_;
}

}  // namespace kirune
