#pragma once

// Code page 932 as glibc's iconv converts it, from a table in the program, so that every
// platform converts alike.

#include <array>
#include <cstdint>

#include "text/cp932_data.h"

namespace kirune::text {

// The character a byte 0x80-0xFF decodes to on its own, 0 for none.
char16_t Cp932SingleByte(unsigned char byte);

// The row of kCp932DoubleBytes that each byte leads, kNotLead for the bytes that lead none.
inline constexpr std::uint8_t kNotLead = 0xFF;
inline constexpr std::array<std::uint8_t, 256> kCp932LeadRows = [] {
    std::array<std::uint8_t, 256> rows{};
    rows.fill(kNotLead);
    std::uint8_t row = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead <= 0x9F || lead >= 0xE0) {
            rows[lead] = row++;
        }
    }
    return rows;
}();

// The character a lead byte and a trail byte decode to, 0 for none. Inline: it decodes
// every double-byte character of a text.
inline char16_t Cp932DoubleByte(unsigned char lead, unsigned char trail) {
    const std::size_t row = kCp932LeadRows[lead];
    const std::size_t column = static_cast<std::size_t>(trail) - kCp932FirstTrail;
    if (row == kNotLead || column >= kCp932TrailBytes) {
        return 0;
    }
    return kCp932DoubleBytes[row * kCp932TrailBytes + column];
}

// The code each BMP character encodes to, by character: a byte (ASCII and the half-width
// katakana) or lead << 8 | trail; 0 for none, apart from U+0000, which is byte 0.
using Cp932Codes = std::array<std::uint16_t, 0x10000>;
const Cp932Codes& Cp932CodesByCharacter();

// The characters outside the BMP that encode to no byte at all rather than to none (the
// tag characters, which iconv drops); every other one has no code.
bool Cp932Drops(char32_t character);

}  // namespace kirune::text
