#pragma once

// Canonical composition (NFC) of Unicode text, piece by piece: a text splits before every
// stable character into pieces that compose apart, and nearly every piece is one character
// that stays as it is.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kirune::text {

// Whether NFC leaves the character as it is and nothing after it changes what comes before
// it: not a combining mark, not one that composes with the character before it, not one
// that NFC decomposes. Lone surrogates count as stable characters.
bool IsNfcStable(char32_t character);

// IsNfcStable of the BMP as one bit per character, for loops that ask it of every character.
using NfcStableBits = std::array<std::uint64_t, 0x10000 / 64>;
const NfcStableBits& NfcStableBmpCharacters();

inline bool IsNfcStableIn(const NfcStableBits& bmp, char32_t character) {
    return character <= 0xFFFF ? (bmp[character / 64] >> (character % 64) & 1) != 0
                               : IsNfcStable(character);
}

// Appends the NFC of `piece`, a stable character (or the start of a text) followed by
// characters that are not stable.
void AppendNfc(std::u32string_view piece, std::u32string& nfc);

}  // namespace kirune::text
