#pragma once

#include "shared/error_message.h"
#include "shared/sjis_text.h"

namespace kirune::platform {

// Where the copy command puts its text. The window is given one, so that a test can hand
// it a clipboard that refuses.
class Clipboard {
  public:
    virtual ~Clipboard() = default;

    // Replaces the clipboard's whole content with one text item holding `text` (an empty
    // text leaves an empty item). Throws ClipboardUnavailable() when the clipboard cannot be
    // taken.
    virtual void PlaceText(const SjisText& text) = 0;
};

// The failure of a clipboard that another program holds.
Error ClipboardUnavailable();

// The desktop's clipboard.
Clipboard& SystemClipboard();

}  // namespace kirune::platform
