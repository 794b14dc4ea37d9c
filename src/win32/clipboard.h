#pragma once

#include <string>
#include <string_view>

#include "win32/windows_api.h"

namespace kirune::win32 {

// Replaces the clipboard's content with one CF_UNICODETEXT item holding `text` (Windows
// offers it as CF_TEXT too). Throws kirune::Error, with nothing changed, when another
// program holds the clipboard open; once it is open, a failure to place the text is not
// reported.
void PlaceText(HWND owner, std::wstring_view text);

// The clipboard's CF_UNICODETEXT item, or nothing when it has none.
std::wstring ClipboardText(HWND owner);

}  // namespace kirune::win32
