#pragma once

#include "win32/handles.h"

namespace kirune::win32 {

// The window's font at `dpi`: the face the layout was drawn with, or the first Japanese
// Gothic face of those Windows versions and wine ship that this machine has.
UniqueFont WindowFont(int dpi);

}  // namespace kirune::win32
