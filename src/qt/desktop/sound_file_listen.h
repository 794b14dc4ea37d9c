#pragma once

#include <QString>
#include <optional>

#include "shared/sjis_text.h"

class QWidget;

namespace kirune::platform {

// Reads the Morse text in a sound file for the window: off the GUI thread, with a progress
// dialog and Cancel once it takes a while, so the window keeps painting. Nothing when it
// is cancelled or the file cannot be read; the error box says why it cannot.
std::optional<SjisText> ListenToSoundFile(QWidget* parent, const QString& path);

}  // namespace kirune::platform
