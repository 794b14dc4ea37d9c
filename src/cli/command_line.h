#pragma once

#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kirune::cli {

// An option a subcommand takes: "--sjis" (a flag) or "--wpm" with the value name "N".
struct CommandOption {
    std::string_view name;
    std::string_view valueName;  // empty for a flag
    std::string_view help;
};

// The command line after the subcommand's name, checked against its options.
class Arguments {
  public:
    bool Has(std::string_view option) const { return options_.contains(option); }
    // The option's value, or nothing when it was not given.
    std::optional<std::string> Value(std::string_view option) const;
    const std::vector<std::string>& Operands() const { return operands_; }
    // The FILE operand: nothing for standard input (no operand, or "-").
    std::optional<std::string> File() const;

    // For a subcommand that runs a Qt application (QCoreApplication wants both).
    int* argc = nullptr;
    char** argv = nullptr;

  private:
    friend Arguments ParseArguments(std::span<const std::string_view>,
                                    std::span<const CommandOption>, std::size_t);
    std::map<std::string, std::string, std::less<>> options_;
    std::vector<std::string> operands_;
};

// Wrong usage: exit status 2 with a hint to --help.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses `words` (after the subcommand) against `options`: "--name", "--name VALUE",
// "--name=VALUE", "--" ending the options, and at most `maxOperands` operands ("-" is one).
Arguments ParseArguments(std::span<const std::string_view> words,
                         std::span<const CommandOption> options, std::size_t maxOperands);

}  // namespace kirune::cli
