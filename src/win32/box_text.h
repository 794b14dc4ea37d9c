#pragma once

#include <string>
#include <string_view>

#include "win32/windows_api.h"

namespace kirune::win32 {

// The text of a multi-line box, kept in rows of the box's width by soft breaks (see
// soft_breaks.h) whether the program writes it or the user pastes it; cutting and copying
// leave them out.
void KeepRowsShort(HWND box);

// The box's text without its soft breaks.
std::wstring BoxText(HWND box);

// Replaces the box's whole text as one step that Ctrl+Z takes back.
void ReplaceBoxText(HWND box, std::wstring_view text);

// Cuts the box's text into rows again, for its width and font now (after a change of dpi),
// keeping the selection on the same characters. Ctrl+Z then has nothing to take back.
void RecutRows(HWND box);

}  // namespace kirune::win32
