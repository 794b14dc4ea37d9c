#pragma once

#include <string>
#include <string_view>

#include "shared/sjis_text.h"

namespace kirune::win32 {

// The edge between the window's UTF-16 and the program's Shift_JIS, read as the Linux boxes
// read it (src/text: NFC, line breaks as CR LF, one "?" for a character Shift_JIS lacks) and
// converted by our own table, never by the machine's ANSI code page, so that every machine
// gives the same bytes.
SjisText ToSjis(std::wstring_view text);
std::wstring FromSjis(std::string_view text);

// UTF-8, in which file names and the sound files' messages travel, and back.
std::string Utf8(std::wstring_view text);
std::wstring Utf16(std::string_view text);

}  // namespace kirune::win32
