#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kirune::test {

// How a test sound is keyed and what happens to it on the way.
struct SoundConditions {
    double wpm = 20;
    double farnsworth = 0;  // overall speed, below wpm; 0 for none
    double tone = 700;
    double sampleRate = 8000;
    double snrDb = 99;  // tone power while keyed against the noise in 2500 Hz; 99 is clean
    double jitter = 0;  // each element and gap is off by up to this share, evenly spread
    double fadeDb = 0;  // the level sinks by up to this much and back
    double fadePeriod = 4;
    double driftHz = 0;  // the tone wanders by up to this much and back, once per 20 s
    // The share of a dot and the gap after it that is tone: lighter keying (below 0.5)
    // shortens every element and lengthens every gap by the same time, heavier the reverse.
    double weight = 0.5;
    // Each element starts the tone at a phase of its own, as a generator that starts every
    // element's sine afresh does; otherwise one oscillator is keyed on and off.
    bool phasePerElement = false;
    double leadIn = 0.05;  // silence before the first tone; 0 starts at the first sample
    // Every this many words the speed doubles, and then halves back; 0 keeps one speed.
    std::size_t speedJumpWords = 0;
    // An unkeyed tone this far from the keyed one (0 for none), this much stronger.
    double carrierOffsetHz = 0;
    double carrierDb = 8;
    // A second Morse signal (other letters, 25 WPM) this far from the first (0 for none),
    // this much weaker, starting this long before it.
    double secondOffsetHz = 0;
    double secondDb = 6;
    double secondHeadStart = 0;
    std::uint32_t seed = 1;
};

// Morse text (signs and "/" between spaces) as sound: keyed by the sound module (PARIS
// timing, Farnsworth, raised-cosine edges, the 50 ms lead-in), then spoilt as the
// conditions say: each step's length, the level, the tone, other tones and added white
// noise. Loud noise scales the whole sound down, never clips it, so the SNR holds in a file.
std::vector<float> MakeTestSound(std::string_view morse, const SoundConditions& conditions);

// The WAV file Kirune's Save WAV writes of Morse text at 25 WPM and 700 Hz, at the default
// rate.
std::string KiruneWav(std::string_view morse);

// Random Morse text of `letters` letters from the table (a-z, comma, full stop), in words
// of 1 to 7 letters, in the format the decoder writes.
std::string RandomMorseText(std::size_t letters, std::uint32_t seed);

// Letter errors between what was sent and what was read: the edit distance between their
// sign sequences ("/" not counted).
std::size_t LetterErrors(std::string_view sent, std::string_view heard);
std::size_t LetterCount(std::string_view morse);

}  // namespace kirune::test
