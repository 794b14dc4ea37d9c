#pragma once

#include "cli/streams.h"
#include "shared/sjis_text.h"

namespace kirune::cli {

// How text comes in and goes out: UTF-8, converted as the window's boxes convert it, or the
// program's own Shift_JIS bytes as they are.
enum class Bytes { kUtf8, kSjis };

// Reads the whole input, converts it with `convert` and writes the result and one "\n".
void ConvertText(Input& input, Output& output, SjisText (*convert)(const SjisText&), Bytes bytes);

}  // namespace kirune::cli
