#pragma once

#include <exception>
#include <functional>

#include "shared/sjis_text.h"

class QWidget;

namespace kirune::platform {

// The application's title: its name, and the caption of its error boxes.
inline constexpr char kApplicationTitle[] = "Kirune";

// Shows `message` with a full stop added where it lacks one (one that has it is shown as it
// is), in an error box over `parent` that keeps the rest of the application disabled until
// its OK button closes it.
void ShowErrorBox(QWidget* parent, const SjisText& message);

// Shows a failure in the error box: memory running out as "メモリが足りません", any other
// with its own message.
void ShowFailure(QWidget* parent, const std::exception& failure);

// Runs one command of the window. A failure that escapes it is shown in the error box and
// the program carries on: Qt cannot pass an exception on through its own event handling,
// so each command is guarded where it is called. (Application catches what escapes
// elsewhere.)
void RunReportingFailures(QWidget* parent, const std::function<void()>& command);

}  // namespace kirune::platform
