#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kirune {

// Text as the boxes hold it: Shift_JIS (code page 932) bytes. Lengths are byte counts.
using SjisText = std::string;

// A lead byte takes the next byte as the second half of a double-byte character.
constexpr bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// CR or LF, the bytes of a line break.
constexpr bool IsLineBreakByte(char byte) {
    return byte == '\r' || byte == '\n';
}

// Whether a character starts at `at` of a text that starts with one: the byte after one that
// cannot lead a character ends a character, and from there the lead bytes pair up.
bool StartsCharacter(std::string_view text, std::size_t at);

// Replaces every occurrence of `search` that begins at the start of a character, scanning
// from the front; the inserted text is never searched again. Bytes on either side of a
// replaced occurrence may form a new one, which stays: removing CR LF from CR CR LF LF
// leaves CR LF.
SjisText ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);

// The text with every CR LF removed as ReplaceAll removes it. Most texts hold none and are
// returned as they are; otherwise the joined copy is kept in `storage`.
std::string_view WithoutLineBreaks(std::string_view text, SjisText& storage);

// Reserves room for `size` bytes. Large texts are asked to live on huge pages: first
// touching a fresh page costs far more than writing it, and megabyte texts touch thousands.
void ReserveText(SjisText& text, std::size_t size);

// Asks for the memory of a large buffer, not yet written, to be backed by huge pages.
void AdviseHugePages(const void* data, std::size_t size);

}  // namespace kirune
