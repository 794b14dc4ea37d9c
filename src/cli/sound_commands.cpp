/*
 * Reads the settings and Morse text that play and wav share, writes WAV files, and turns play
 * failures into the line shown to the user. Numeric options are parsed strictly against their
 * ranges, and anything else is a usage error. Leave is how the sound commands end: it flushes the
 * output and exits without running destructors.
 */
#include "cli/sound_commands.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli/sound_options.h"
#include "cli/streams.h"
#include "sound/sound_settings.h"
#include "sound/wav.h"
#include "sound_file/wav_file.h"
#include "text/utf8_text.h"

namespace kirune::cli {

namespace {

// The option's value, or `range.initial` when it is not given.
int NumberOption(const Arguments& arguments, const CommandOption& option, SettingRange range) {
    const std::optional<std::string> text = arguments.Value(option.name);
    if (!text) {
        return range.initial;
    }
    int value = 0;
    // The whole value must parse. "20x" leaves end short of the text and from_chars rejects "+20",
    // so both are usage errors, as is any number outside min..max.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < range.min ||
        value > range.max) {
        throw UsageError("option '" + std::string(option.name) + "' takes a number from " +
                         std::to_string(range.min) + " to " + std::to_string(range.max) +
                         ", not '" + *text + "'");
    }
    return value;
}

std::string Duration(std::int64_t seconds) {
    // Hours first, then the minutes and seconds within the hour: 3725 gives "1 h 2 min 5 s".
    return std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min " +
           std::to_string(seconds % 60) + " s";
}

}  // namespace

SoundSettings ReadSettings(const Arguments& arguments) {
    SoundSettings settings;
    settings.speed = NumberOption(arguments, kWpm, kSpeedRange);
    // Speed is read first because the range of --farnsworth depends on it.
    settings.overallSpeed = NumberOption(arguments, kFarnsworth, OverallSpeedRange(settings.speed));
    settings.tone = NumberOption(arguments, kTone, kToneRange);
    return settings;
}

SjisText ReadMorse(const Arguments& arguments) {
    Input input(arguments.File());
    std::string text;
    input.ReadAll(text);
    // The file or standard input is read as UTF-8 and held as Shift JIS.
    return text::SjisOfUtf8(text);
}

std::string DescribePlayFailure(SoundFailure failure) {
    switch (failure) {
        case SoundFailure::NoDevice:
            return "no sound output (is a sound server running?)";
        case SoundFailure::NoAnswer:
            return "the sound server does not answer";
        case SoundFailure::Refused:
            return "the sound server refused the sound";
    }
    // Reached only for a value outside the three named failures.
    return "cannot play";
}

void Leave(int status) {
    std::cout.flush();
    std::cerr.flush();
    // Every C stream is flushed here, because _Exit skips the flushing and the destructors that a
    // normal exit runs.
    std::fflush(nullptr);
    std::_Exit(status);
}

int RunWav(const Arguments& arguments) {
    const std::optional<std::string> out = arguments.Value(kOutput.name);
    // An empty -o value is refused just like a missing one.
    if (!out || out->empty()) {
        throw UsageError("wav needs -o OUT.wav");
    }
    const SoundSettings settings = ReadSettings(arguments);
    const int rate = NumberOption(arguments, kRate, {kWavMinRate, kWavMaxRate, 1, kWavDefaultRate});
    const WavJob job{*out, ReadMorse(arguments), settings.Timing(),
                     static_cast<double>(settings.tone), rate};
    // The progress callback ignores both counts and returns true every time.
    const WavOutcome outcome = WriteWavFile(job, [](std::int64_t, std::int64_t) { return true; });
    switch (outcome.result) {
        case WavOutcome::Result::Written:
        // A cancelled write counts as success.
        case WavOutcome::Result::Cancelled:
            return 0;
        case WavOutcome::Result::TooLong:
            // The message names the longest duration a file at this rate can hold.
            throw Failure(*out, "the sound is longer than a WAV file holds at " +
                                    std::to_string(rate) + " Hz (" + Duration(WavMaxSeconds(rate)) +
                                    ")");
        case WavOutcome::Result::Failed:
            throw Failure(*out, outcome.error);
    }
    return 0;
}

}  // namespace kirune::cli
