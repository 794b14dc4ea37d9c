#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sound/keying.h"
#include "sound/wav.h"

namespace kirune {

// A Morse text's sound as a WAV file, with the settings it is made with.
struct WavJob {
    std::string path;  // UTF-8 on Windows; the name's own bytes elsewhere
    SjisText morse;
    MorseTiming timing;
    double frequency = 700;
    int sampleRate = kWavDefaultRate;
};

struct WavOutcome {
    enum class Result { Written, TooLong, Cancelled, Failed };
    Result result = Result::Written;
    std::string error;  // for Failed: why the file could not be written, as the system says it
};

// Writes the file atomically: under a temporary name in the same folder, through to the
// disk, then renamed over `path`, so that it appears complete under its name or not at all,
// and a file already there stays as it was unless the new one is whole. A sound longer than
// the format holds is refused before anything is written. `carryOn` hears the bytes done and
// due between pieces and cancels by returning false. Takes a while for long texts: call it
// off a window's thread.
WavOutcome WriteWavFile(const WavJob& job,
                        const std::function<bool(std::int64_t done, std::int64_t total)>& carryOn);

// What the window tells the user of an outcome, in UTF-8; empty when there is nothing to
// tell (written, or cancelled by the user). Both windows show the same words.
std::string WavOutcomeMessage(const WavJob& job, const WavOutcome& outcome);

}  // namespace kirune
