#pragma once

#include "sound_file/wav_file.h"

class QWidget;

namespace kirune::platform {

// Writes a WAV file for the window: off the GUI thread, with a progress dialog and Cancel
// once it takes a while, so the window keeps painting. Returns when the file is written or
// given up; a sound too long for the format and a failed write are shown in the error box.
void ExportWav(QWidget* parent, const WavJob& job);

}  // namespace kirune::platform
