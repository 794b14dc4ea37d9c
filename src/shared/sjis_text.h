#pragma once

#include <string>
#include <string_view>

namespace kirune {

// Text as the boxes hold it: Shift_JIS (code page 932) bytes. Lengths are byte counts.
using SjisText = std::string;

// A lead byte takes the next byte as the second half of a double-byte character.
constexpr bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Replaces every occurrence of `search` that begins at the start of a character, scanning
// from the front; the inserted text is never searched again. Bytes on either side of a
// replaced occurrence may form a new one, which stays: removing CR LF from CR CR LF LF
// leaves CR LF.
SjisText ReplaceAll(const SjisText& text, std::string_view search, std::string_view replacement);

}  // namespace kirune
