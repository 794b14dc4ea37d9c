#pragma once

#include "cli/streams.h"
#include "shared/sjis_text.h"

namespace kirune::cli {

// How text comes in and goes out: UTF-8, converted as the window's boxes convert it, or the
// program's own Shift_JIS bytes as they are.
enum class Bytes { kUtf8, kSjis };

// The window's commands, Encode and Decode also in Wabun code.
enum class Operation { kEncode, kDecode, kFormat, kEncodeWabun, kDecodeWabun };

// Reads the input, converts it and writes the result and one "\n", in blocks that stay in
// the cache: the result is the one the whole-text functions give, byte for byte.
void ConvertText(Input& input, Output& output, Operation operation, Bytes bytes);

}  // namespace kirune::cli
