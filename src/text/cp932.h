#pragma once

// Code page 932 as glibc's iconv converts it, from a table in the program, so that every
// platform converts alike.

#include <array>
#include <cstdint>

namespace kirune::text {

// The character a byte 0x80-0xFF decodes to on its own, 0 for none.
char16_t Cp932SingleByte(unsigned char byte);

// The character a lead byte and a trail byte decode to, 0 for none.
char16_t Cp932DoubleByte(unsigned char lead, unsigned char trail);

// The code each BMP character encodes to, by character: a byte (ASCII and the half-width
// katakana) or lead << 8 | trail; 0 for none, apart from U+0000, which is byte 0.
using Cp932Codes = std::array<std::uint16_t, 0x10000>;
const Cp932Codes& Cp932CodesByCharacter();

// The characters outside the BMP that encode to no byte at all rather than to none (the
// tag characters, which iconv drops); every other one has no code.
bool Cp932Drops(char32_t character);

}  // namespace kirune::text
