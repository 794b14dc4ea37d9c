/*
 * Dispatches kirune-cli's command line to a subcommand and writes the program's help and version.
 * Run hands RunCommandLine to RunReportingFailures, which turns every exception into an exit
 * status. RunCommandLine first answers --help and --version, then finds the kCommands row named by
 * the first word. It parses the remaining words against that row's options and operand limit and
 * calls the row's handler. encode, decode and format convert in this process through ConvertText,
 * and play, wav and listen go to RunInSoundModule by name.
 */
#include "cli/commands.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/failures.h"
#include "cli/sound_module.h"
#include "cli/sound_options.h"
#include "cli/streams.h"
#include "cli/system_io.h"
#include "cli/text_stream.h"

namespace kirune::cli {

namespace {

constexpr std::string_view kProgram = "kirune-cli";

constexpr CommandOption kSjis{"--sjis", "", "Shift_JIS bytes in and out, unconverted"};
constexpr CommandOption kTextOptions[] = {kSjis};
// Encode and decode also take kWabun; format takes only --sjis.
constexpr CommandOption kConversionOptions[] = {kSjis, kWabun};

// The window's three commands over a file or standard input; encode and decode with
// --wabun in Wabun code.
template <Operation kOperation, Operation kInWabun = kOperation>
int RunTextCommand(const Arguments& arguments) {
    Input input(arguments.File());
    Output output;
    // With --wabun the second template argument is chosen. Format has kFormat for both, and it
    // never sees --wabun, because its option list makes ParseArguments reject that option.
    ConvertText(input, output, arguments.Has(kWabun.name) ? kInWabun : kOperation,
                arguments.Has(kSjis.name) ? Bytes::kSjis : Bytes::kUtf8);
    return 0;
}

// A subcommand: one row of kCommands. To add one, write its handler (it gets the parsed
// Arguments and returns the exit status; throw Failure for exit status 1), list its own
// options in an CommandOption array like kTextOptions, and add a row here: --help, the option
// parser and the error lines come with it.
struct Command {
    std::string_view name;
    std::string_view usage;    // what follows the name in the usage line
    std::string_view summary;  // what it does, in a few words
    std::string_view example;  // a whole command line
    std::span<const CommandOption> options;
    // ParseArguments throws at the first operand past this count; every row allows 1.
    std::size_t maxOperands;
    int (*run)(const Arguments&);
};

// The order of these rows is the order of the help's Commands and Examples lists.
const Command kCommands[] = {
    {"encode", "[--sjis] [--wabun] [FILE]", "hiragana -> Morse text (the window's Encode)",
     "printf 'かな' | kirune-cli encode", kConversionOptions, 1,
     RunTextCommand<Operation::kEncode, Operation::kEncodeWabun>},
    {"decode", "[--sjis] [--wabun] [FILE]", "Morse text -> hiragana (the window's Decode)",
     "kirune-cli decode letter.morse > letter.txt", kConversionOptions, 1,
     RunTextCommand<Operation::kDecode, Operation::kDecodeWabun>},
    {"format", "[--sjis] [FILE]", "Morse text -> clipboard text (the window's copy)",
     "kirune-cli format letter.morse > lines.txt", kTextOptions, 1,
     RunTextCommand<Operation::kFormat>},
    {"play", "[OPTION]... [FILE]", "sounds Morse text; Ctrl+C stops (exit 130)",
     "kirune-cli encode <<< 'かな' | kirune-cli play", kPlayOptions, 1,
     [](const Arguments& arguments) { return RunInSoundModule("play", arguments); }},
    {"wav", "-o OUT.wav [OPTION]... [FILE]", "Morse text -> WAV file (16-bit mono PCM)",
     "kirune-cli wav --wpm 15 -o kana.wav letter.morse", kWavOptions, 1,
     [](const Arguments& arguments) { return RunInSoundModule("wav", arguments); }},
    {"listen", "[--kana [--wabun]] [FILE]", "Morse sound -> Morse text; no FILE: the microphone",
     "kirune-cli listen --kana recording.flac", kListenOptions, 1,
     [](const Arguments& arguments) { return RunInSoundModule("listen", arguments); }},
};

// A linear search of the six rows, giving nullptr when no name matches exactly.
const Command* FindCommand(std::string_view name) {
    for (const Command& command : kCommands) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

void PrintHelp() {
    std::string help =
        "Usage: kirune-cli COMMAND [OPTION]... [FILE]\n"
        "Converts between hiragana and Morse text as the Kirune window does.\n\n"
        "Commands:\n";
    // Options from all commands, each name once, in the order first seen, so --sjis is listed
    // once.
    std::vector<const CommandOption*> options;
    for (const Command& command : kCommands) {
        std::string line = "  ";
        line.append(command.name).append(" ").append(command.usage);
        // Pads to column 30, or two spaces past a longer text. "  encode [--sjis] [--wabun]
        // [FILE]" is 34 characters, so its summary starts at column 36.
        line.resize(std::max<std::size_t>(line.size() + 2, 30), ' ');
        help.append(line).append(command.summary).append("\n");
        for (const CommandOption& option : command.options) {
            // Compared by name, because each option array holds its own copy of kSjis, so the
            // pointers differ.
            const auto same = [&](const CommandOption* o) { return o->name == option.name; };
            if (std::ranges::none_of(options, same)) {
                options.push_back(&option);
            }
        }
    }
    help += "\nOptions:\n";
    const auto addOption = [&](std::string_view name, std::string_view valueName,
                               std::string_view text) {
        std::string line = "  ";
        line.append(name);
        if (!valueName.empty()) {
            line.append(" ").append(valueName);
        }
        line.resize(std::max<std::size_t>(line.size() + 2, 30), ' ');
        help.append(line).append(text).append("\n");
    };
    for (const CommandOption* option : options) {
        addOption(option->name, option->valueName, option->help);
    }
    // No command lists --help or --version, because RunCommandLine handles both before any
    // parsing, so they are added here by hand.
    addOption("--help", "", "this help");
    addOption("--version", "", "the version");
    help +=
        "\nFILE is UTF-8 text, read as the window's boxes read it; without FILE, or with \"-\",\n"
        "standard input is read. encode, decode and format write their result to standard\n"
        "output with a line break; play and wav take Morse text, listen a sound file.\n"
        "Exit status: 0 done, 1 failed, 2 wrong usage.\n\nExamples:\n";
    for (const Command& command : kCommands) {
        help += "  " + std::string(command.example) + "\n";
    }
    Output().Write(help);
}

void PrintVersion() {
    Output().Write(std::string(kProgram) + " " + KIRUNE_VERSION + "\n");
}

int RunCommandLine(int& argc, char** argv) {
    // Skips argv[0]. With argc 0, std::min gives 0, nothing is skipped and words stays empty.
    const std::vector<std::string_view> words(argv + std::min(argc, 1), argv + argc);
    if (words.empty()) {
        throw UsageError("no command given");
    }
    const std::string_view first = words.front();
    // Only the first word is checked here; a later "-h" reaches ParseArguments and is an unknown
    // option.
    if (first == "--help" || first == "-h") {
        PrintHelp();
        return 0;
    }
    if (first == "--version") {
        PrintVersion();
        return 0;
    }
    const Command* command = FindCommand(first);
    if (command == nullptr) {
        // A first word starting with '-' is reported as an option: "--wpm" gives unknown option
        // '--wpm'.
        throw UsageError(first.starts_with('-') ? "unknown option '" + std::string(first) + "'"
                                                : "unknown command '" + std::string(first) + "'");
    }
    const std::span<const std::string_view> rest(words.begin() + 1, words.end());
    // --help among the options, before any "--" that makes the words after it operands.
    const auto optionsEnd = std::ranges::find(rest, std::string_view("--"));
    // This runs before ParseArguments, so "play --bogus --help" still prints the help instead of
    // failing on --bogus.
    if (std::find(rest.begin(), optionsEnd, std::string_view("--help")) != optionsEnd) {
        PrintHelp();
        return 0;
    }
    Arguments arguments = ParseArguments(rest, command->options, command->maxOperands);
    // Set after parsing, since ParseArguments returns a fresh Arguments; argc stays a pointer to
    // the caller's variable, which QCoreApplication may change.
    arguments.argc = &argc;
    arguments.argv = argv;
    return command->run(arguments);
}

}  // namespace

int Run(int& argc, char** argv) {
    PrepareStandardStreams();
    return RunReportingFailures([&] { return RunCommandLine(argc, argv); });
}

}  // namespace kirune::cli
