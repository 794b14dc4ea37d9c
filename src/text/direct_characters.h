#pragma once

// The characters the UTF-8 conversion takes directly, without the boxes' conversion.

#include <cstddef>

#include "shared/sjis_text.h"

namespace kirune::text {

// The characters that make up nearly every text the boxes hold, ASCII (Morse text), the
// hiragana and 、。, are converted here, bytes to bytes: kirune-cli streams texts of millions
// of characters, and the boxes' conversion composes and looks up each one. ASCII is the same in
// both, the hiragana U+3041 to U+3093 are 0x829F to 0x82F1 in the same order, and 、。 are U+3001,
// U+3002 and 0x8141, 0x8142.
constexpr char16_t kFirstHiragana = u'\u3041';
constexpr char16_t kLastHiragana = u'\u3093';
constexpr unsigned char kHiraganaLead = 0x82;
constexpr unsigned char kFirstHiraganaTrail = 0x9F;
constexpr unsigned char kLastHiraganaTrail = kFirstHiraganaTrail + (kLastHiragana - kFirstHiragana);
constexpr char16_t kFirstStop = u'\u3001';
constexpr char16_t kLastStop = u'\u3002';
constexpr unsigned char kStopLead = 0x81;
constexpr unsigned char kFirstStopTrail = 0x41;
constexpr unsigned char kLastStopTrail = kFirstStopTrail + (kLastStop - kFirstStop);

constexpr bool IsHiragana(char32_t c) {
    return c >= kFirstHiragana && c <= kLastHiragana;
}

constexpr bool IsStop(char32_t c) {
    return c >= kFirstStop && c <= kLastStop;
}

// A double-byte character converted directly: its two bytes as lead << 8 | trail.
constexpr bool IsDirectDoubleByte(char32_t c) {
    return IsHiragana(c) || IsStop(c);
}

constexpr unsigned DirectSjis(char32_t c) {
    return IsHiragana(c) ? (kHiraganaLead << 8) | (kFirstHiraganaTrail + (c - kFirstHiragana))
                         : (kStopLead << 8) | (kFirstStopTrail + (c - kFirstStop));
}

// The character of a directly converted double-byte pair, or 0.
constexpr char16_t DirectUnicode(unsigned char lead, unsigned char trail) {
    if (lead == kHiraganaLead && trail >= kFirstHiraganaTrail && trail <= kLastHiraganaTrail) {
        return static_cast<char16_t>(kFirstHiragana + (trail - kFirstHiraganaTrail));
    }
    if (lead == kStopLead && trail >= kFirstStopTrail && trail <= kLastStopTrail) {
        return static_cast<char16_t>(kFirstStop + (trail - kFirstStopTrail));
    }
    return 0;
}

// The length of the character at `byte` as the direct conversion reads it: ASCII, or a
// direct double-byte character (0 when the boxes' conversion has to read it).
inline std::size_t DirectLength(const char* byte, const char* end) {
    const auto lead = static_cast<unsigned char>(byte[0]);
    if (lead < 0x80) {
        return 1;
    }
    if (byte + 1 < end && DirectUnicode(lead, static_cast<unsigned char>(byte[1])) != 0) {
        return 2;
    }
    return 0;
}

}  // namespace kirune::text
