#pragma once

#include <random>

#include "conversion/conversion.h"
#include "conversion/tables.h"
#include "conversion/wabun.h"

namespace kirune::bench {

// Random kana of the table, exactly `size` bytes.
inline SjisText RandomKana(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> row(0, KanaChars.size() - 1);
    SjisText text;
    text.reserve(size);
    while (text.size() < size) {
        text += KanaChars[row(random)];
    }
    return text;
}

inline SjisText RandomKana(std::size_t size) {
    return RandomKana(size, 42);
}

// The encoding of random kana, cut to exactly `size` bytes.
inline SjisText RandomMorse(std::size_t size) {
    SjisText morse = EncodeKana(RandomKana(size / 2));
    morse.resize(size, '/');
    return morse;
}

// The Wabun encoding of random kana, cut to exactly `size` bytes.
inline SjisText RandomWabunMorse(std::size_t size) {
    SjisText morse = EncodeWabun(RandomKana(size / 2));
    morse.resize(size, '/');
    return morse;
}

}  // namespace kirune::bench
