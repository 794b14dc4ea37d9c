#pragma once

// Text between Unicode and the boxes' Shift_JIS (code page 932 as glibc converts it), without
// Qt or iconv: the same on every platform.

#include <string>
#include <string_view>

#include "shared/sjis_text.h"

namespace kirune::text {

// Unicode text as the program reads it: composed to NFC (か and a combining voiced mark
// read as が), every line break ("\n", "\r\n", a lone "\r", U+2028, U+2029) as CR LF, and
// every character Shift_JIS cannot hold, a lone surrogate included, as one "?".
SjisText ToSjis(std::u16string_view text);

// The same for a box's plain text, as a text box gives it: a line separator is a line feed
// (so that CR and a line separator make one break), and a no-break space is a space, which
// Shift_JIS has.
SjisText PlainTextToSjis(std::u16string_view text);

// PlainTextToSjis of UTF-8 read as a text box would take it, as QString::fromUtf8 reads it:
// a byte order mark at the start left out, each byte of a broken sequence one U+FFFD.
void AppendPlainTextSjisOfUtf8(std::string_view utf8, SjisText& sjis);

// Shift_JIS bytes back to Unicode, line breaks as they are. Bytes that form no character
// become U+FFFD, one for an undefined double-byte code and one for each other stray byte.
std::u16string FromSjis(std::string_view sjis);

// FromSjis written to `text`, which has room for sjis.size() units (every character takes at
// least one byte), for strings that need not be cleared first; returns the units written.
std::size_t FromSjisInto(std::string_view sjis, char16_t* text);

// FromSjis as UTF-8, appended.
void AppendUtf8OfSjisText(std::string_view sjis, std::string& utf8);

}  // namespace kirune::text
