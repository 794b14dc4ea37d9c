/*
 * Checks a subcommand's words against the options it declares and answers what was given.
 * ParseArguments walks the words once, left to right, and fills the option map and operand list of
 * the Arguments it is a friend of. Any word it cannot place throws UsageError, with that word
 * quoted.
 */
#include "cli/command_line.h"

#include <algorithm>

namespace kirune::cli {

namespace {

const CommandOption* FindOption(std::span<const CommandOption> options, std::string_view name) {
    // The name must match exactly, so "--wp" is not taken for "--wpm".
    const auto found = std::ranges::find(options, name, &CommandOption::name);
    return found == options.end() ? nullptr : &*found;
}

std::string Quoted(std::string_view word) {
    return "'" + std::string(word) + "'";
}

}  // namespace

std::optional<std::string> Arguments::Value(std::string_view option) const {
    const auto found = options_.find(option);
    if (found == options_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> Arguments::File() const {
    if (operands_.empty() || operands_.front() == "-") {
        return std::nullopt;
    }
    return operands_.front();
}

Arguments ParseArguments(std::span<const std::string_view> words,
                         std::span<const CommandOption> options, std::size_t maxOperands) {
    Arguments arguments;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // A lone "-", a word not starting with '-', and every word after "--" are operands; with
        // maxOperands 1, "a b" throws at b.
        if (optionsEnded || word == "-" || !word.starts_with('-')) {
            if (arguments.operands_.size() == maxOperands) {
                throw UsageError("extra operand " + Quoted(word));
            }
            arguments.operands_.emplace_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // For "--wpm=15", equals is 5, so the name is "--wpm" and the value is "15". Without '=',
        // find gives npos and substr keeps the whole word as the name.
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const CommandOption* option = FindOption(options, name);
        if (option == nullptr) {
            throw UsageError("unknown option " + Quoted(name));
        }
        if (option->valueName.empty()) {
            if (equals != std::string_view::npos) {
                throw UsageError("option " + Quoted(name) + " takes no value");
            }
            // A flag is stored with an empty value, so Has finds it; giving it twice changes
            // nothing.
            arguments.options_[std::string(name)];
        } else if (equals != std::string_view::npos) {
            // A repeated option keeps its last value, because the map entry is overwritten.
            arguments.options_[std::string(name)] = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word becomes the value even when it starts with '-', and the loop skips it.
            arguments.options_[std::string(name)] = words[++i];
        } else {
            throw UsageError("option " + Quoted(name) + " needs a value " +
                             std::string(option->valueName));
        }
    }
    return arguments;
}

}  // namespace kirune::cli
