#pragma once

// glibc's CP932 as data, written by scripts/generate-text-tables; cp932.h reads it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kirune::text {

// Lead bytes 0x81-0x9F and 0xE0-0xFC, each with trail bytes 0x40-0xFC.
inline constexpr std::size_t kCp932LeadBytes = 60;
inline constexpr std::size_t kCp932TrailBytes = 189;
inline constexpr unsigned char kCp932FirstTrail = 0x40;

// What the bytes 0x80-0xFF alone decode to, 0 for nothing.
extern const std::array<char16_t, 128> kCp932HighBytes;

// What each double-byte code decodes to, row by lead byte, 0 for nothing.
extern const std::array<char16_t, kCp932LeadBytes * kCp932TrailBytes> kCp932DoubleBytes;

// A character and the code it encodes to: a byte, or lead << 8 | trail; 0 for none.
struct Cp932Encoding {
    char16_t character;
    std::uint16_t sjis;
};

// Every character that does not encode to the first code, in byte order, that decodes to it:
// those of two codes that encode to the later one, and those that encode to a code that
// decodes to another character, or to none at all.
extern const std::span<const Cp932Encoding> kCp932EncodingExceptions;

// Characters that encode to no byte at all.
struct Cp932Dropped {
    char32_t first;
    char32_t last;
};
extern const Cp932Dropped kCp932Dropped;

}  // namespace kirune::text
