#pragma once

// What composing to NFC needs, as data written by scripts/generate-text-tables; nfc.h reads
// it. Hangul syllables are left out: they compose and decompose by arithmetic.

#include <cstdint>
#include <span>

namespace kirune::text {

// Characters first to last of one canonical combining class other than 0, sorted.
struct CombiningClassRun {
    char32_t first;
    char32_t last;
    std::uint8_t combiningClass;
};
extern const std::span<const CombiningClassRun> kCombiningClasses;

// A character's full canonical decomposition, in canonical order: `length` characters of
// kDecompositionPool from `start`. Sorted by character.
struct Decomposition {
    char32_t character;
    std::uint16_t start;
    std::uint8_t length;
};
extern const std::span<const char32_t> kDecompositionPool;
extern const std::span<const Decomposition> kDecompositions;

// Two characters that compose to a third, sorted by the first, then the second.
struct CompositionPair {
    char32_t first;
    char32_t second;
    char32_t composite;
};
extern const std::span<const CompositionPair> kCompositionPairs;

// Characters first to last, sorted.
struct CharacterRun {
    char32_t first;
    char32_t last;
};

// Every character that NFC may change, or that may change what comes before it: a combining
// mark, one that composes with the character before it, one that decomposes in NFC. A text
// splits before every other character into pieces that compose apart.
extern const std::span<const CharacterRun> kUnstableRuns;

}  // namespace kirune::text
