/*
 * Checks the WAV writer that wraps a Morse tone generator. WholeFile drains WavWriter through Next
 * until it returns an empty piece, checking BytesDone and TotalBytes against the bytes gathered so
 * far. The tests then read header fields and samples back with ReadLe. The last test checks the
 * 32-bit size fields at the largest sample count, and the longest durations that fit.
 */
#include "sound/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kirune {
namespace {

// Reads from the highest byte down, shifting each one up to make room for the next. For example,
// the bytes 0x10 0x00 give 16; any size from 1 to 4 fits in 32 bits.
std::uint32_t ReadLe(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

std::string WholeFile(const SjisText& morse, int rate) {
    const MorseTiming timing;
    WavWriter writer(MorseTone(morse, timing, 700, rate), rate,
                     MorseToneLength(morse, timing, rate));
    std::string file;
    for (std::string_view piece = writer.Next(); !piece.empty(); piece = writer.Next()) {
        file += piece;
        EXPECT_EQ(writer.BytesDone(), static_cast<std::int64_t>(file.size()));
    }
    EXPECT_EQ(writer.TotalBytes(), static_cast<std::int64_t>(file.size()));
    return file;
}

TEST(WavTest, HeaderDescribesSixteenBitMonoPcm) {
    for (const int rate : {8000, 44100, 48000}) {
        SCOPED_TRACE(rate);
        const std::string file = WholeFile("-.- .- -. .- /", rate);
        // Lead-in 50 ms, then 9 + 3 + 5 + 3 + 5 + 3 + 5 + 7 units of 60 ms.
        const auto samples = static_cast<std::uint32_t>(std::llround((0.05 + 40 * 0.06) * rate));
        // A 44-byte header, then two bytes for each 16-bit mono sample.
        ASSERT_EQ(file.size(), 44 + 2 * samples);
        EXPECT_EQ(file.substr(0, 4), "RIFF");
        // The RIFF size counts everything after its own first 8 bytes.
        EXPECT_EQ(ReadLe(file, 4, 4), file.size() - 8);
        EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(ReadLe(file, 16, 4), 16u);
        EXPECT_EQ(ReadLe(file, 20, 2), 1u);  // PCM
        EXPECT_EQ(ReadLe(file, 22, 2), 1u);  // mono
        EXPECT_EQ(ReadLe(file, 24, 4), static_cast<std::uint32_t>(rate));
        // Byte rate is the sample rate times two bytes per frame.
        EXPECT_EQ(ReadLe(file, 28, 4), static_cast<std::uint32_t>(rate * 2));
        EXPECT_EQ(ReadLe(file, 32, 2), 2u);
        EXPECT_EQ(ReadLe(file, 34, 2), 16u);
        EXPECT_EQ(file.substr(36, 4), "data");
        EXPECT_EQ(ReadLe(file, 40, 4), 2 * samples);
    }
}

TEST(WavTest, DataIsTheSignedLittleEndianTone) {
    const std::string file = WholeFile("-", 44100);
    std::int16_t peak = 0;
    for (std::size_t at = 44; at < file.size(); at += 2) {
        // The cast reads the two's-complement sign from the unsigned 16-bit value.
        const auto sample = static_cast<std::int16_t>(ReadLe(file, at, 2));
        peak = std::max<std::int16_t>(peak, sample);
    }
    // Samples fall up to half a sample period off the crest: 0.1 % at 700 Hz.
    EXPECT_NEAR(peak, 16384, 25);
    // Lead-in is silent.
    EXPECT_EQ(file.substr(44, 2 * 2000), std::string(2 * 2000, '\0'));
}

TEST(WavTest, LargestSizeFitsTheThirtyTwoBitCounts) {
    const auto header = WavHeader(44100, kWavMaxSamples);
    std::string bytes(header.begin(), header.end());
    // The RIFF size is 36 + 2N and the data size is 2N, so N = kWavMaxSamples leaves both inside
    // 32 bits.
    EXPECT_EQ(ReadLe(bytes, 4, 4), UINT32_MAX - 1);  // an even data size
    EXPECT_EQ(ReadLe(bytes, 40, 4), UINT32_MAX - 37);
    // One more sample would overflow the RIFF size.
    EXPECT_GT(2 * (kWavMaxSamples + 1) + 36, std::int64_t{UINT32_MAX});
    EXPECT_EQ(WavMaxSeconds(44100), 48695);  // 13 h 31 min 35 s
    EXPECT_EQ(WavMaxSeconds(8000), 268435);
}

}  // namespace
}  // namespace kirune
