// The text module's entry: kirune-cli loads this library at the first character that its
// direct conversion leaves to the boxes' own path, so that ASCII and kana never wait for
// Qt Core to load.

#include "cli/text_module.h"
#include "platform/text_encoding.h"

extern "C" __attribute__((visibility("default"))) const kirune::platform::BoxConversion*
kirune_cli_text_conversion() {
    return &kirune::platform::kBoxConversion;
}
