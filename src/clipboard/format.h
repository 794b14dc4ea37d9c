#pragma once

#include <cstddef>
#include <string_view>

#include "shared/sjis_text.h"

namespace kirune {

// Breaks `text` into lines of about `maxColumn` columns. A cut is made only at a byte of
// `breakBytes` outside quoted stretches and inserts `breakString` after it; an existing
// `breakString` in the text ends a line where it stands. Double-byte characters count two
// columns and are never split.
SjisText WrapLines(const SjisText& text, std::string_view breakString, std::string_view breakBytes,
                   std::size_t maxColumn);

// The Morse text as it goes to the clipboard: wrapped at 60 columns with CR LF and a
// leading space on each new line, and no space left before a line break, so that the
// copy still decodes to the same kana when it is pasted back.
SjisText FormatForClipboard(const SjisText& morse);

}  // namespace kirune
