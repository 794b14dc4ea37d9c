#include "cli/listen_command.h"

#include <QCoreApplication>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/interruption.h"
#include "cli/sound_commands.h"
#include "cli/sound_options.h"
#include "cli/streams.h"
#include "conversion/conversion.h"
#include "conversion/wabun.h"
#include "qt/audio/sound_input.h"
#include "sound_file/sound_file.h"
#include "text/utf8_text.h"

namespace kirune::cli {

namespace {

std::string HeardInFile(const std::string& operand) {
    try {
        if (operand == "-") {
            Input input(std::nullopt);
            std::string bytes;
            input.ReadAll(bytes);
            SoundFileReader reader(std::vector<unsigned char>(bytes.begin(), bytes.end()),
                                   "standard input");
            return *ListenToFile(reader);
        }
        SoundFileReader reader(operand);
        return *ListenToFile(reader);
    } catch (const SoundFileError& error) {
        throw Failure(error.File(), error.Reason());
    }
}

// What the text is read as: Morse text, or the kana it decodes to in either code.
enum class Reading { kMorse, kKana, kWabun };

std::string Read(const std::string& morse, Reading reading) {
    if (reading == Reading::kMorse) {
        return morse;
    }
    return text::Utf8OfSjis(reading == Reading::kWabun ? DecodeWabun(morse) : DecodeMorse(morse));
}

std::string Describe(ListenFailure failure) {
    switch (failure) {
        case ListenFailure::NoDevice:
            return "no sound input (is a sound server running?)";
        case ListenFailure::CannotOpen:
            return "the sound server refused to open the sound input";
        case ListenFailure::NoAnswer:
            return "the sound server does not answer";
    }
    return "cannot listen";
}

// The microphone until Ctrl+C: each piece of Morse text is printed as it is heard (the
// kana, which come in pairs of letters, only at the end).
int ListenOnMicrophone(const Arguments& arguments, Reading reading) {
    QCoreApplication application(*arguments.argc, arguments.argv);
    platform::SoundInput input;
    Output output;
    std::string morse;
    QObject::connect(&input, &platform::SoundInput::heard, &application, [&](const QString& piece) {
        morse += piece.toStdString();
        if (reading == Reading::kMorse) {
            output.Write(piece.toStdString());
        }
    });
    QObject::connect(&input, &platform::SoundInput::failed, &application,
                     [](ListenFailure failure) {
                         std::cerr << "kirune-cli: listen: " << Describe(failure) << "\n";
                         Leave(1);
                     });
    QObject::connect(&input, &platform::SoundInput::finished, &application,
                     [] { QCoreApplication::exit(0); });
    const Interruption interruption({SIGINT, SIGTERM}, [&] { input.Stop(); });
    input.Start();
    QCoreApplication::exec();
    output.Write((reading == Reading::kMorse ? std::string() : Read(morse, reading)) + "\n");
    Leave(0);
}

}  // namespace

int RunListen(const Arguments& arguments) {
    if (arguments.Has(kWabun.name) && !arguments.Has(kKana.name)) {
        throw UsageError("option '--wabun' of listen needs '--kana'");
    }
    const Reading reading = !arguments.Has(kKana.name)   ? Reading::kMorse
                            : arguments.Has(kWabun.name) ? Reading::kWabun
                                                         : Reading::kKana;
    if (arguments.Operands().empty()) {
        return ListenOnMicrophone(arguments, reading);
    }
    const std::string morse = HeardInFile(arguments.Operands().front());
    Output().Write(Read(morse, reading) + "\n");
    return 0;
}

}  // namespace kirune::cli
