#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kirune::win32 {

// A text box lays out a wrapped line in time that grows with the square of the line's
// length, so one Encode result (a single line of megabytes) would keep the window busy for
// hours. Text that enters a box is therefore cut into lines of the box's width by soft
// breaks, CR CR LF, which the box shows as a wrap and the program reads as nothing.
inline constexpr std::wstring_view kSoftBreak = L"\r\r\n";

// `text` with a soft break wherever a line would be wider than `lineWidth` pixels, after the
// last space that still fits, or before the first unit that does not when the line has no
// such space. `unitWidths` holds the width of every UTF-16 unit (0x10000 of them); a pair
// of surrogates is never cut. CRs before a line feed are taken as one CR LF, which is how
// the box shows them, so that no soft break comes from `text` itself.
std::wstring WithSoftBreaks(std::wstring_view text, int lineWidth, std::span<const int> unitWidths);

// `text` without its soft breaks.
std::wstring WithoutSoftBreaks(std::wstring text);

// Where the place `position` of `rows` (a text with soft breaks) falls once they are taken
// out; a place inside a soft break falls where it starts.
std::size_t PlainPosition(std::wstring_view rows, std::size_t position);

// Where the place `position` of a text without soft breaks falls in `rows`, the same text
// with them; a place where a row ends stays at the end of that row.
std::size_t RowsPosition(std::wstring_view rows, std::size_t position);

}  // namespace kirune::win32
