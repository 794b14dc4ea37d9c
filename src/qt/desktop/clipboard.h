#pragma once

#include <QString>

#include "shared/error_message.h"
#include "shared/sjis_text.h"

class QMimeData;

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

// A plain text item for the clipboard or a drag, held as the UTF-8 bytes that other
// programs ask for. Made now, they need no memory when the text is handed over: the X11
// clipboard would convert the text then, outside any handler that could report a failure,
// and the program would end when memory is short.
QMimeData* NewTextItem(const QString& text);

}  // namespace kirune::platform
