#include "platform/text_box.h"

#include <QTextCursor>
#include <utility>

#include "platform/input_method.h"
#include "platform/text_encoding.h"

namespace kirune::platform {

TextBox::TextBox(InputMode inputMode, QWidget* parent)
    : QPlainTextEdit(parent), inputMode_(inputMode) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_InputMethodEnabled, inputMode_ != InputMode::Disabled);
}

SjisText TextBox::ReadSjis() const {
    // The plain text has every line break as "\n" and no-break spaces as spaces, which
    // Shift_JIS lacks.
    return ToSjis(toPlainText());
}

void TextBox::WriteSjis(const SjisText& text) {
    if (ReadSjis() == text) {
        return;
    }
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    // The box's own line break is "\n".
    cursor.insertText(FromSjis(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    cursor.endEditBlock();
    moveCursor(QTextCursor::Start);
}

// The text edit answers the input method's question itself, whatever the widget attribute
// says, so a box that must not compose has to answer it here.
QVariant TextBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    return inputMethodQuery(query, QVariant());
}

QVariant TextBox::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const {
    if (query == Qt::ImEnabled && inputMode_ == InputMode::Disabled) {
        return false;
    }
    return QPlainTextEdit::inputMethodQuery(query, std::move(argument));
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (inputMode_ == InputMode::Hiragana) {
        OpenNativeInputMethod();
    } else {
        CloseInputMethod();
    }
}

}  // namespace kirune::platform
