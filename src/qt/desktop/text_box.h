#pragma once

#include <QPlainTextEdit>

#include "shared/sjis_text.h"

namespace kirune::platform {

// How a text box asks the input method to behave while it has the focus.
enum class InputMode {
    Hiragana,  // opened in its native mode, ready for kana
    Disabled,  // never composes: keys arrive as typed
};

// A multi-line text box read and written as Shift_JIS: lines wrap on screen without
// becoming line breaks, the vertical scroll bar is always there, Tab moves the focus on,
// and the program sets no length limit. Lines of any length stay quick to show and edit:
// a long line is held in several blocks (qt/desktop/long_lines.h), so the box's text is
// what ReadSjis and the clipboard give, not toPlainText().
class TextBox : public QPlainTextEdit {
    Q_OBJECT

  public:
    TextBox(InputMode inputMode, QWidget* parent);

    // The whole text, lines joined by CR LF.
    SjisText ReadSjis() const;

    // Replaces the whole text as one undo step, so Ctrl+Z brings back what was overwritten;
    // the steps before it are forgotten, so that the texts only they could bring back do
    // not take memory for ever. Nothing happens when the text is the same. Should it fail
    // (no memory), the box is as it was.
    void WriteSjis(const SjisText& text);

    // Qt asks both through the event and through the invokable form.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    InputMode inputMode_;
};

}  // namespace kirune::platform
