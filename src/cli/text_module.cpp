/*
 * Hands out a conversion table whose two functions load the text module on first use and forward
 * each run to the table it exports; a function-local static keeps that load to one, shared by
 * later calls and threads.
 */
#include "cli/text_module.h"

#include "cli/modules.h"

namespace kirune::cli {

namespace {

// Loaded once, by whichever thread needs it first.
const platform::BoxConversion& LoadedConversion() {
    static const platform::BoxConversion* const conversion = reinterpret_cast<TextModuleEntry>(
        LoadModuleEntry("kirune-cli-text.so", kTextModuleEntry, "text conversion module"))();
    return *conversion;
}

void AppendSjisOfRun(std::string_view utf8, SjisText& sjis) {
    LoadedConversion().appendSjisOfUtf8(utf8, sjis);
}

void AppendUtf8OfRun(std::string_view sjis, std::string& utf8) {
    LoadedConversion().appendUtf8OfSjis(sjis, utf8);
}

// Handing this out loads nothing; only a converted run does.
constexpr platform::BoxConversion kLoadedWhenNeeded = {AppendSjisOfRun, AppendUtf8OfRun};

}  // namespace

const platform::BoxConversion& TextModuleConversion() {
    return kLoadedWhenNeeded;
}

}  // namespace kirune::cli
