#pragma once

#include <QString>

#include "shared/sjis_text.h"

namespace kirune::platform {

// The text as QTextDocument::toPlainText gives it: a line break within a block is a line
// break, and a no-break space a space (Shift_JIS has none). Boxes and kirune-cli read text
// through it before ToSjis.
QString PlainText(QString text);

// Unicode text as the program reads it: composed to NFC (か and a combining voiced mark
// read as が), every line break ("\n", "\r\n", a lone "\r", U+2028, U+2029) as CR LF, and
// every character Shift_JIS cannot hold, a lone surrogate included, as "?".
SjisText ToSjis(const QString& text);

// Shift_JIS bytes back to Unicode, line breaks as they are. Bytes that form no character
// become U+FFFD, one for an undefined double-byte code and one for each other stray byte.
QString FromSjis(const SjisText& text);

}  // namespace kirune::platform
