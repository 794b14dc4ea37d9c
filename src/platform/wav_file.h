#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "sound/keying.h"
#include "sound/wav.h"

namespace kirune::platform {

// A Morse text's sound as a WAV file, with the settings it is made with.
struct WavJob {
    QString path;
    SjisText morse;
    MorseTiming timing;
    double frequency = 700;
    int sampleRate = kWavDefaultRate;
};

struct WavOutcome {
    enum class Result { Written, TooLong, Cancelled, Failed };
    Result result = Result::Written;
    QString error;  // for Failed: why the file could not be written, as the system says it
};

// Writes the file atomically: it appears complete under its name or not at all. A sound
// longer than the format holds is refused before anything is written. `carryOn` hears the
// bytes done and due between pieces and cancels by returning false. Takes a while for long
// texts: call it off the GUI thread.
WavOutcome WriteWavFile(const WavJob& job,
                        const std::function<bool(std::int64_t done, std::int64_t total)>& carryOn);

}  // namespace kirune::platform
