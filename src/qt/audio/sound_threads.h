#pragma once

#include <chrono>

class QObject;
class QThread;

namespace kirune::platform {

// How long the sound server may take to open a device before playing or listening gives up:
// Qt's device query can wait 30 s on a server that does not answer.
inline constexpr std::chrono::milliseconds kSoundServerAnswerTimeout{8000};

// How long closing a device may take before its thread is left behind.
inline constexpr std::chrono::milliseconds kSoundCloseTimeout{2000};

// Leaves `thread`, stuck in a sound server that does not answer, to end by itself, if ever:
// it cannot be stopped. It and `worker`, which lives on it, are deleted once it ends.
void AbandonSoundThread(QThread* thread, QObject* worker);

// Counts a thread that did not close its device in time; it is never deleted.
void NoteSoundThreadStuck();

// Whether a sound thread is still waiting for a server that never answered. Such a thread
// also holds up the ending of the program in Qt's clean-up, so the program should then
// leave without it (std::_Exit).
bool SoundThreadsStuck();

}  // namespace kirune::platform
