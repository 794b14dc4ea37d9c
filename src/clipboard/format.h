#pragma once

#include <cstddef>
#include <memory>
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

class LineWrapper;

// FormatForClipboard over a text that comes in pieces of any size, down to single bytes: the
// pieces' results joined are the whole text's, byte for byte. The current line waits for
// the bytes that decide where it is cut, and the last bytes for the end.
class ClipboardFormatter {
  public:
    ClipboardFormatter();
    ~ClipboardFormatter();
    ClipboardFormatter(const ClipboardFormatter&) = delete;
    ClipboardFormatter& operator=(const ClipboardFormatter&) = delete;

    // Appends the lines of what is certain so far.
    void Add(std::string_view morse, SjisText& lines);
    // Appends the rest.
    void Finish(SjisText& lines);

  private:
    // Appends the first `size` bytes of the wrapped text without the spaces before breaks.
    void AppendReplaced(std::size_t size, SjisText& lines);

    std::unique_ptr<LineWrapper> wrapper_;
    SjisText kept_;     // the input from the current line's start on
    SjisText wrapped_;  // wrapped lines whose last bytes may still meet the next ones
};

}  // namespace kirune
