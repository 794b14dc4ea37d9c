#include "qt/desktop/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "qt/desktop/box_text.h"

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
        clipboard->setMimeData(NewTextItem(FromSjis(text)), QClipboard::Clipboard);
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

QMimeData* NewTextItem(const QString& text) {
    auto* item = new QMimeData;
    // Qt reads plain text bytes as UTF-8, and hands them out as they are for every text
    // type asked for.
    item->setData(QStringLiteral("text/plain"), text.toUtf8());
    return item;
}

}  // namespace kirune::platform
