#pragma once

// The conversion between UTF-8 and the program's Shift_JIS that kirune-cli streams: ASCII,
// line breaks, the hiragana and 、。 are converted here directly, and every other run of
// characters goes through the boxes' own conversion (text_encoding.h).

#include <cstddef>
#include <string>
#include <string_view>

#include "shared/sjis_text.h"

namespace kirune::text {

// UTF-8 read as the boxes read it (AppendPlainTextSjisOfUtf8), appended to `sjis`. ASCII,
// line breaks, the hiragana and 、。 are converted here directly; every other run of
// characters goes there with the character before it. `utf8` must end at a cut LastUtf8Cut
// found, or where the text ends.
void AppendSjisOfUtf8(std::string_view utf8, SjisText& sjis);

// How many bytes at the start of `text` are ASCII other than CR and LF: the same bytes in
// UTF-8 and in Shift_JIS, converted either way.
std::size_t PlainAsciiLength(std::string_view text);

// How many bytes at the start of `text` are ASCII, which Shift_JIS keeps as they are in
// UTF-8 (line breaks too).
std::size_t AsciiLength(std::string_view text);

// The last place where UTF-8 can be cut so that its two sides convert apart as they do
// together: before ASCII other than a line feed, a hiragana, "、" or "。", which never join
// the character before them (no composition, no CR LF). 0 for none.
std::size_t LastUtf8Cut(std::string_view utf8);

// FromSjis(sjis) as UTF-8 appended to `utf8`, with the same characters converted directly and
// the others through the boxes' conversion. `sjis` must not end inside a character (see
// LastSjisCut).
void AppendUtf8OfSjis(std::string_view sjis, std::string& utf8);

// The whole of UTF-8 text as the boxes read it, and Shift_JIS as UTF-8.
SjisText SjisOfUtf8(std::string_view utf8);
std::string Utf8OfSjis(std::string_view sjis);

// `sjis` up to its end, or up to a last lead byte whose second half has yet to come.
std::size_t LastSjisCut(std::string_view sjis);

}  // namespace kirune::text
