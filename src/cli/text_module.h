#pragma once

#include "platform/utf8_text.h"

namespace kirune::cli {

// The boxes' own text conversion, from the text module beside the program. Qt Core and its
// libraries take longer to load than encode converts a large file, and ASCII, the hiragana
// and 、。 never need it, so the module is loaded at the first character that does.
const platform::BoxConversion& TextModuleConversion();

// The one function the text module exports: the boxes' conversion it links.
using TextModuleEntry = const platform::BoxConversion* (*)();
inline constexpr char kTextModuleEntry[] = "kirune_cli_text_conversion";

}  // namespace kirune::cli
