#pragma once

namespace kirune::platform {

// Asks the desktop's input method to open in its native (hiragana) mode for the focused
// box. Talks to IBus when the program types through it (qt/input_method/ibus_input_method.h),
// else to fcitx5 over the session bus when it runs; does nothing, without waiting, where no
// input method framework that can be asked is running. Returns at once: the requests run
// from the event loop.
void OpenNativeInputMethod();

// Asks the desktop's input method to switch off for the focused box, so that keys type
// Latin letters. Same conditions as above, except that under IBus it leaves the engine as it
// is: the box must keep IBus out by itself (TextBox answers that it takes no input method).
void CloseInputMethod();

}  // namespace kirune::platform
