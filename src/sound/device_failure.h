#pragma once

namespace kirune {

// Why a sound could not be played.
enum class SoundFailure {
    NoDevice,  // no output device: no sound server, or none that can be reached
    NoAnswer,  // the server did not start the sound in time
    Refused,   // the server refused or dropped the sound
};

// Why listening could not start.
enum class ListenFailure {
    NoDevice,    // no input device: no sound server, or no source on it
    CannotOpen,  // the server refused to open the input
    NoAnswer,    // the server did not open the input in time
};

}  // namespace kirune
