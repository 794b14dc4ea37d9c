#pragma once

#include <QString>
#include <string_view>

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

// UTF-8 read as the boxes read it, ToSjis(PlainText(QString::fromUtf8(utf8))), appended to
// `sjis`. ASCII, the hiragana and 、。 are converted here directly; every other run of
// characters, with the character before it, goes through that very path. `utf8` must end
// at a cut LastUtf8Cut found, or where the text ends.
void AppendSjisOfUtf8(std::string_view utf8, SjisText& sjis);

// The last place where UTF-8 can be cut so that its two sides convert apart as they do
// together: before ASCII other than a line feed, a hiragana, "、" or "。", which never join
// the character before them (no composition, no CR LF). 0 for none.
std::size_t LastUtf8Cut(std::string_view utf8);

// FromSjis(sjis).toUtf8() appended to `utf8`, with the same characters converted directly.
// `sjis` must not end inside a character (see LastSjisCut).
void AppendUtf8OfSjis(std::string_view sjis, std::string& utf8);

// `sjis` up to its end, or up to a last lead byte whose second half has yet to come.
std::size_t LastSjisCut(std::string_view sjis);

}  // namespace kirune::platform
