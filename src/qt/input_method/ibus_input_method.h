#pragma once

namespace kirune::platform {

// Whether the program's windows type through IBus: Qt chose its IBus input context and
// that is connected to a running ibus-daemon.
bool IBusConnected();

// Makes IBus ready for kana in the focused box: switches the desktop's engine to a Japanese
// one if another is on, then the engine to hiragana. The engine it replaced comes back when
// the program's windows lose the focus. Returns at once; the calls run from the event loop.
void OpenIBusHiragana();

}  // namespace kirune::platform
