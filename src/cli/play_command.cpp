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

int RunPlay(const Arguments& arguments) {
    const SoundSettings settings = ReadSettings(arguments);
    const SjisText morse = ReadMorse(arguments);
    // With nothing to sound, the command returns before any Qt object is made.
    if (!HasSign(morse)) {
        return 0;
    }
    QCoreApplication application(*arguments.argc, arguments.argv);
    platform::SoundOutput output;
    QObject::connect(&output, &platform::SoundOutput::finished, &application,
                     [] { QCoreApplication::exit(Interruption::Happened() ? kInterrupted : 0); });
    QObject::connect(&output, &platform::SoundOutput::failed, &application,
                     [&](platform::SoundFailure failure) {
                         std::cerr << "kirune-cli: play: " << DescribePlayFailure(failure) << "\n";
                         Leave(1);
                     });
    // Only SIGINT is caught, and its stop is handed to the output from within the event loop.
    const Interruption interruption({SIGINT}, [&] { output.Stop(); });
    // The tone is built once the output knows its sample rate. The lambda holds its own copies of
    // the text and the settings.
    output.Play([morse, settings](int sampleRate) {
        return MorseTone(morse, settings.Timing(), settings.tone, sampleRate);
    });
    // exec returns the status passed to exit, and Leave ends the process with it at once.
    Leave(QCoreApplication::exec());
}

}  // namespace kirune::cli
