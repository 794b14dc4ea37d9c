#pragma once

#include "win32/windows_api.h"

namespace kirune::win32 {

// Opens the input method of `box`, which has the focus, in hiragana mode (native,
// full-shape characters). False when the box has no input context or the IME refuses.
bool OpenHiragana(HWND box);

// Takes the input context away from `box`: keys always reach it as they are.
void DisableInputMethod(HWND box);

struct InputMethodState {
    bool hasContext;
    bool open;
    DWORD conversion;
};

InputMethodState ReadInputMethod(HWND box);

}  // namespace kirune::win32
