#pragma once

#include <string>

#include "cli/command_line.h"
#include "sound/device_failure.h"

namespace kirune::cli {

// What listen prints of what it hears: the Morse text, or the kana it decodes to in either
// code.
enum class Reading { kMorse, kKana, kWabun };

// The Morse text `morse` as `reading` prints it.
std::string Read(const std::string& morse, Reading reading);

// The line listen prints when the microphone cannot be heard.
std::string DescribeListenFailure(ListenFailure failure);

// listen without FILE: the microphone until Ctrl+C, each piece of Morse text printed as it is
// heard (the kana, which come in pairs of letters, only at the end). Does not return.
[[noreturn]] void ListenOnMicrophone(const Arguments& arguments, Reading reading);

}  // namespace kirune::cli
