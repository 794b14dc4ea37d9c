#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "conversion/tables.h"

namespace kirune::detail {

// Lookups into the four tables by direct indexing, built from them at compile time so the
// tables stay the one source of truth. Every entry of a table is distinct, so an index can
// hold at most one row per key.

inline constexpr std::uint8_t kNoRow = 0xFF;

constexpr unsigned PairKey(unsigned char first, unsigned char second) {
    return (static_cast<unsigned>(first) << 8) | second;
}

// Row of each two-byte entry by its bytes.
template <std::size_t N>
constexpr std::array<std::uint8_t, 0x10000> RowsByPair(
    const std::array<std::string_view, N>& entries) {
    std::array<std::uint8_t, 0x10000> rows{};
    rows.fill(kNoRow);
    for (std::size_t row = 0; row < N; ++row) {
        rows[PairKey(entries[row][0], entries[row][1])] = static_cast<std::uint8_t>(row);
    }
    return rows;
}

inline constexpr auto kKanaRowByChar = RowsByPair(KanaChars);
inline constexpr auto kKanaRowByCode = RowsByPair(KanaCodes);

// A sign of at most six dots and dashes as one number: bit i is 1 where symbol i is a dash,
// and a 1 above the symbols marks the length.
inline constexpr std::size_t kMaxSignLength = 6;
inline constexpr std::size_t kSignKeys = std::size_t{2} << kMaxSignLength;

constexpr unsigned SignKey(std::string_view sign) {
    unsigned key = 1u << sign.size();
    for (std::size_t i = 0; i < sign.size(); ++i) {
        key |= (sign[i] == '-' ? 1u : 0u) << i;
    }
    return key;
}

// Code letter (or 0 for none) by sign key.
inline constexpr auto kLetterBySignKey = [] {
    std::array<char, kSignKeys> letters{};
    for (std::size_t row = 0; row < MorseCodes.size(); ++row) {
        letters[SignKey(MorseCodes[row])] = CodeLetters[row][0];
    }
    return letters;
}();

// Sign of each code letter by the letter's byte.
inline constexpr auto kSignByLetter = [] {
    std::array<std::string_view, 256> signs{};
    for (std::size_t row = 0; row < CodeLetters.size(); ++row) {
        signs[static_cast<unsigned char>(CodeLetters[row][0])] = MorseCodes[row];
    }
    return signs;
}();

}  // namespace kirune::detail
