#pragma once

namespace kirune::platform {

// Asks the desktop's input method to open in its native (hiragana) mode for the focused
// box. Does nothing where no input method framework that can be asked is running.
void OpenNativeInputMethod();

// Asks the desktop's input method to switch off for the focused box.
void CloseInputMethod();

}  // namespace kirune::platform
