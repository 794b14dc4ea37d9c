// listen on the microphone through Qt Multimedia.
#include "cli/listen_microphone.h"

#include <QCoreApplication>
#include <csignal>
#include <iostream>

#include "cli/interruption.h"
#include "cli/sound_commands.h"
#include "cli/streams.h"
#include "qt/audio/sound_input.h"

namespace kirune::cli {

void ListenOnMicrophone(const Arguments& arguments, Reading reading) {
    // QCoreApplication takes the argument count by reference, hence the dereference.
    QCoreApplication application(*arguments.argc, arguments.argv);
    platform::SoundInput input;
    Output output;
    std::string morse;
    // Every piece is kept for the final line. It is also printed at once only in Morse mode,
    // because the kana are decoded from the whole text at the end.
    QObject::connect(&input, &platform::SoundInput::heard, &application, [&](const QString& piece) {
        morse += piece.toStdString();
        if (reading == Reading::kMorse) {
            output.Write(piece.toStdString());
        }
    });
    QObject::connect(
        &input, &platform::SoundInput::failed, &application, [](ListenFailure failure) {
            std::cerr << "kirune-cli: listen: " << DescribeListenFailure(failure) << "\n";
            // Leave ends the process without going back to the event loop.
            Leave(1);
        });
    QObject::connect(&input, &platform::SoundInput::finished, &application,
                     [] { QCoreApplication::exit(0); });
    // SIGINT or SIGTERM asks the input to stop. The loop ends only through finished, failed or a
    // later exit.
    const Interruption interruption({SIGINT, SIGTERM}, [&] { input.Stop(); });
    input.Start();
    QCoreApplication::exec();
    // Morse mode has printed its pieces already and only ends the line here, while the other
    // readings print the whole decoded text.
    output.Write((reading == Reading::kMorse ? std::string() : Read(morse, reading)) + "\n");
    Leave(0);
}

}  // namespace kirune::cli
