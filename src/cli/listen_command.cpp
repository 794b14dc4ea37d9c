/*
 * Runs listen: picks from --kana and --wabun how the heard Morse text is printed, then hears
 * either the microphone or one sound file. A file's Morse text is printed whole, once the file has
 * been heard, and standard input ("-") is read into memory first. Sound file errors are turned
 * into Failure so that they are reported like other failures.
 */
#include "cli/listen_command.h"

#include <string>
#include <vector>

#include "cli/listen_microphone.h"
#include "cli/sound_options.h"
#include "cli/streams.h"
#include "conversion/conversion.h"
#include "conversion/wabun.h"
#include "sound_file/sound_file.h"
#include "text/utf8_text.h"

namespace kirune::cli {

namespace {

std::string HeardInFile(const std::string& operand) {
    try {
        // Standard input cannot be opened by name, so all its bytes are read first. The reader
        // then works from memory and names the source "standard input" in its errors.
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

}  // namespace

// The kana readings decode to Shift JIS and then convert to UTF-8, and the Morse reading is
// returned as heard.
std::string Read(const std::string& morse, Reading reading) {
    if (reading == Reading::kMorse) {
        return morse;
    }
    return text::Utf8OfSjis(reading == Reading::kWabun ? DecodeWabun(morse) : DecodeMorse(morse));
}

std::string DescribeListenFailure(ListenFailure failure) {
    switch (failure) {
        case ListenFailure::NoDevice:
            return "no sound input (is a sound server running?)";
        case ListenFailure::CannotOpen:
            return "the sound server refused to open the sound input";
        case ListenFailure::NoAnswer:
            return "the sound server does not answer";
    }
    // Reached only for a value outside the three named failures.
    return "cannot listen";
}

int RunListen(const Arguments& arguments) {
    if (arguments.Has(kWabun.name) && !arguments.Has(kKana.name)) {
        throw UsageError("option '--wabun' of listen needs '--kana'");
    }
    // Without --kana the Morse text is printed. --kana alone gives the kana of the Morse code, and
    // --kana --wabun gives the Wabun kana.
    const Reading reading = !arguments.Has(kKana.name)   ? Reading::kMorse
                            : arguments.Has(kWabun.name) ? Reading::kWabun
                                                         : Reading::kKana;
    // ListenOnMicrophone never returns, so the operand below is read only when there is one. Any
    // operands after the first are ignored.
    if (arguments.Operands().empty()) {
        ListenOnMicrophone(arguments, reading);
    }
    const std::string morse = HeardInFile(arguments.Operands().front());
    Output().Write(Read(morse, reading) + "\n");
    return 0;
}

}  // namespace kirune::cli
