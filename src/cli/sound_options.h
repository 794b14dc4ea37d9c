#pragma once

#include "cli/command_line.h"

namespace kirune::cli {

// The options of play, wav and listen. Both halves of the program read them: kirune-cli parses
// them, and the sound module reads their values.
inline constexpr CommandOption kWpm{"--wpm", "N", "character speed, 5-60 words per minute (20)"};
inline constexpr CommandOption kFarnsworth{"--farnsworth", "N",
                                           "overall speed, 5 up to --wpm; gaps stretch (as --wpm)"};
inline constexpr CommandOption kTone{"--tone", "HZ", "tone, 300-1500 Hz (700)"};
inline constexpr CommandOption kOutput{"-o", "OUT.wav", "the WAV file to write (wav: required)"};
inline constexpr CommandOption kRate{"--rate", "HZ", "sample rate, 8000-48000 Hz (44100)"};
inline constexpr CommandOption kKana{"--kana", "",
                                     "listen: print the hiragana instead of the Morse text"};

// encode, decode and listen --kana.
inline constexpr CommandOption kWabun{"--wabun", "",
                                      "encode, decode, listen --kana: in Wabun code"};

inline constexpr CommandOption kPlayOptions[] = {kWpm, kFarnsworth, kTone};
inline constexpr CommandOption kWavOptions[] = {kOutput, kWpm, kFarnsworth, kTone, kRate};
inline constexpr CommandOption kListenOptions[] = {kKana, kWabun};

}  // namespace kirune::cli
