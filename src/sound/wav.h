#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sound/tone.h"

namespace kirune {

// WAV files as the program writes them: RIFF/WAVE, PCM, 16 bits, one channel.
inline constexpr int kWavDefaultRate = 44100;
inline constexpr int kWavMinRate = 8000;
inline constexpr int kWavMaxRate = 48000;
inline constexpr std::size_t kWavHeaderBytes = 44;

// The format counts its bytes in 32 bits: the RIFF size (data + 36) must fit.
inline constexpr std::int64_t kWavMaxSamples = (std::int64_t{UINT32_MAX} - 36) / 2;

// The header of a file of `samples` samples (at most kWavMaxSamples).
std::array<char, kWavHeaderBytes> WavHeader(int sampleRate, std::int64_t samples);

// The longest sound a WAV file holds at the rate, in whole seconds.
std::int64_t WavMaxSeconds(int sampleRate);

// Hands out a WAV file in pieces, header first, as the generator renders it, so that the
// writer can show progress and stop between pieces.
class WavWriter {
  public:
    // `samples` is the generator's whole length (ToneGenerator::Length), at most
    // kWavMaxSamples.
    WavWriter(ToneGenerator generator, int sampleRate, std::int64_t samples);

    // The next bytes of the file; empty once it is complete.
    std::string_view Next();

    std::int64_t TotalBytes() const;
    std::int64_t BytesDone() const { return bytesDone_; }

  private:
    ToneGenerator generator_;
    std::int64_t samples_;
    std::array<char, kWavHeaderBytes> header_;
    std::vector<std::int16_t> pcm_;
    std::string buffer_;
    std::int64_t bytesDone_ = 0;
};

}  // namespace kirune
