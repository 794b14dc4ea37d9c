#include "qt/desktop/dialog_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <optional>
#include <utility>
#include <vector>

namespace kirune::platform {

namespace {

// A control with an accelerator letter ("&H" in its caption) and what that letter does.
struct Accelerator {
    Qt::Key key;
    QWidget* control;
};

std::optional<Qt::Key> MnemonicKey(const QString& caption) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    if (mnemonic.isEmpty()) {
        return std::nullopt;
    }
    return mnemonic[0].key();
}

std::vector<Accelerator> AcceleratorsOf(QWidget* window) {
    std::vector<Accelerator> accelerators;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (const auto key = MnemonicKey(label->text()); key && label->buddy()) {
            accelerators.push_back({*key, label});
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (const auto key = MnemonicKey(button->text())) {
            accelerators.push_back({*key, button});
        }
    }
    return accelerators;
}

// Does what the accelerator does with Alt: a label focuses its buddy, as Qt's own mnemonics
// do, and a button is clicked at once.
void Trigger(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->buddy()->setFocus(Qt::ShortcutFocusReason);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->click();
    }
}

// Qt answers a button's own mnemonic by showing the button pressed for 100 ms and only then
// clicking it, which puts a tenth of a second between Alt+P and the sound. The button is
// clicked as the key comes instead; an ambiguous mnemonic is left to Qt, which focuses the
// button.
bool ClickedAtOnce(QAbstractButton* button, const QShortcutEvent& shortcut) {
    if (shortcut.isAmbiguous()) {
        return false;
    }
    button->click();
    return true;
}

bool IsEnter(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

class ButtonKeys final : public QObject {
  public:
    ButtonKeys(std::vector<Accelerator> accelerators, QObject* parent)
        : QObject(parent), accelerators_(std::move(accelerators)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            return ClickedAtOnce(static_cast<QAbstractButton*>(watched),
                                 static_cast<const QShortcutEvent&>(*event));
        }
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const Qt::KeyboardModifiers held =
            key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (held != Qt::NoModifier) {
            return false;
        }
        if (IsEnter(key)) {
            static_cast<QAbstractButton*>(watched)->click();
            return true;
        }
        for (const Accelerator& accelerator : accelerators_) {
            if (accelerator.key == key.key()) {
                Trigger(accelerator.control);
                return true;
            }
        }
        return false;
    }

  private:
    std::vector<Accelerator> accelerators_;
};

}  // namespace

void AddDialogKeys(QWidget* window) {
    const std::vector<Accelerator> accelerators = AcceleratorsOf(window);
    for (const Accelerator& accelerator : accelerators) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | accelerator.key), window);
        QObject::connect(shortcut, &QShortcut::activated, accelerator.control,
                         [control = accelerator.control] { Trigger(control); });
    }
    auto* buttonKeys = new ButtonKeys(accelerators, window);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        button->installEventFilter(buttonKeys);
    }
}

}  // namespace kirune::platform
