#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/text_encoding.h"

namespace kirune::platform {

namespace {

// Only the X11 clipboard says whether taking it failed: another client can keep the
// selection, and Qt then does not own it. Elsewhere Qt's clipboard cannot fail or cannot
// tell, and not owning it means nothing.
bool OwnershipShowsSuccess() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

class QtClipboard final : public Clipboard {
  public:
    void PlaceText(const SjisText& text) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(FromSjis(text), QClipboard::Clipboard);
        if (OwnershipShowsSuccess() && !clipboard->ownsClipboard()) {
            throw ClipboardUnavailable();
        }
    }
};

}  // namespace

Error ClipboardUnavailable() {
    return Error(ToSjis(QStringLiteral("クリップボードを開くことができません")));
}

Clipboard& SystemClipboard() {
    static QtClipboard clipboard;
    return clipboard;
}

}  // namespace kirune::platform
