#pragma once

class QWidget;

namespace kirune::platform {

// Gives the window's buttons the keys of a desktop dialog that Qt's buttons lack, after
// all its controls exist:
// - while a button has the focus no text can be typed, so an accelerator letter alone
//   does what Alt with that letter does;
// - Enter presses the focused button, though no button is the window's default;
// - Alt+Shift with a letter works as Alt with it: accelerators ignore case.
// - an accelerator clicks its button at once, without the press animation Qt shows first;
// Alt with a letter itself stays Qt's otherwise: a label's mnemonic focuses its buddy, and a
// button's presses it without taking the focus.
void AddDialogKeys(QWidget* window);

}  // namespace kirune::platform
