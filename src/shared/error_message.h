#pragma once

#include <exception>
#include <stdexcept>

#include "shared/sjis_text.h"

namespace kirune {

// A failure the user is told about in the error box. Its what() holds the message as
// Shift_JIS bytes, like every other text in the program; every exception the window can
// show follows this rule (messages of the standard library are plain ASCII, which reads
// the same in Shift_JIS).
class Error : public std::runtime_error {
  public:
    explicit Error(const SjisText& message) : std::runtime_error(message) {}
};

// The message as the error box shows it: a "." is added unless the message is empty or its
// last character, compared byte by byte, is no greater than "." (so ".", "!", "," and ")"
// end it already). A double-byte last character always gets one.
SjisText WithFullStop(const SjisText& message);

// What the error box says of a failure: running out of memory as "メモリが足りません." (in
// Shift_JIS), any other failure its own message, with the full stop above.
SjisText MessageFor(const std::exception& failure);

}  // namespace kirune
