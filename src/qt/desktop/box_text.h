#pragma once

// The boxes' text conversion (text/text_encoding.h) for Qt's strings.

#include <QString>

#include "shared/sjis_text.h"

namespace kirune::platform {

// The text as QTextDocument::toPlainText gives it: a line break within a block is a line
// break, and a no-break space a space (Shift_JIS has none).
QString PlainText(QString text);

// text::ToSjis of the string: NFC, every line break as CR LF, "?" for what Shift_JIS lacks.
SjisText ToSjis(const QString& text);

// ToSjis(PlainText(text)) in one pass.
SjisText PlainTextToSjis(const QString& text);

// text::FromSjis as a string: U+FFFD for bytes that form no character.
QString FromSjis(const SjisText& text);

}  // namespace kirune::platform
