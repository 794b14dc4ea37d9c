// play: the Morse text sounded through Qt Multimedia.
#include <QCoreApplication>
#include <csignal>
#include <iostream>

#include "cli/interruption.h"
#include "cli/sound_commands.h"
#include "qt/audio/sound_output.h"
#include "sound/keying.h"
#include "sound/tone.h"

namespace kirune::cli {

namespace {

// The exit status of a sound stopped by Ctrl+C, as a shell reports a SIGINT.
constexpr int kInterrupted = 130;

std::string Describe(platform::SoundFailure failure) {
    switch (failure) {
        case platform::SoundFailure::NoDevice:
            return "no sound output (is a sound server running?)";
        case platform::SoundFailure::NoAnswer:
            return "the sound server does not answer";
        case platform::SoundFailure::Refused:
            return "the sound server refused the sound";
    }
    return "cannot play";
}

}  // namespace

int RunPlay(const Arguments& arguments) {
    const SoundSettings settings = ReadSettings(arguments);
    const SjisText morse = ReadMorse(arguments);
    if (!HasSign(morse)) {
        return 0;
    }
    QCoreApplication application(*arguments.argc, arguments.argv);
    platform::SoundOutput output;
    QObject::connect(&output, &platform::SoundOutput::finished, &application,
                     [] { QCoreApplication::exit(Interruption::Happened() ? kInterrupted : 0); });
    QObject::connect(&output, &platform::SoundOutput::failed, &application,
                     [&](platform::SoundFailure failure) {
                         std::cerr << "kirune-cli: play: " << Describe(failure) << "\n";
                         Leave(1);
                     });
    const Interruption interruption({SIGINT}, [&] { output.Stop(); });
    output.Play([morse, settings](int sampleRate) {
        return MorseTone(morse, settings.Timing(), settings.tone, sampleRate);
    });
    Leave(QCoreApplication::exec());
}

}  // namespace kirune::cli
