#include "qt/desktop/text_box.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "qt/desktop/box_text.h"
#include "qt/desktop/clipboard.h"
#include "qt/desktop/long_lines.h"
#include "qt/input_method/input_method.h"

namespace kirune::platform {

namespace {

QString WholeText(const QTextDocument& document) {
    return TextBetween(document, 0, document.characterCount() - 1);
}

// Makes `edit` one undo step. Should it fail part way, what it did is taken back, so that
// the document is as it was.
void EditAsOneStep(QTextCursor& cursor, const std::function<void()>& edit) {
    QTextDocument* document = cursor.document();
    const int stepsBefore = document->availableUndoSteps();
    cursor.beginEditBlock();
    try {
        edit();
    } catch (...) {
        cursor.endEditBlock();
        if (document->availableUndoSteps() > stepsBefore) {
            document->undo();
            document->clearUndoRedoStacks(QTextDocument::RedoStack);
        }
        throw;
    }
    cursor.endEditBlock();
}

// A document like `model` that holds `old` and then, as its one undo step, `written`.
// A document never gives back the memory of the texts an undo could once reach, not even
// when its history is cleared; a new one for each write keeps just the two texts.
std::unique_ptr<QTextDocument> Rewritten(const QTextDocument& model, QString old,
                                         const QString& written) {
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setDefaultFont(model.defaultFont());
    document->setDefaultTextOption(model.defaultTextOption());
    document->setDocumentMargin(model.documentMargin());
    QTextCursor cursor(document.get());
    document->setUndoRedoEnabled(false);
    cursor.beginEditBlock();
    InsertText(cursor, old);
    cursor.endEditBlock();
    old = QString();  // its memory is wanted for the new text
    document->setUndoRedoEnabled(true);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    InsertText(cursor, written);
    cursor.endEditBlock();
    return document;
}

// Every line break of the text as a line separator, "\r\n" as one.
QString WithLineSeparators(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::replace_if(text.begin(), text.end(), StartsBlock, QChar(QChar::LineSeparator));
    return text;
}

// The cursor moved back over the cuts right before it.
QTextCursor BeforeCuts(QTextCursor cursor) {
    while (cursor.atBlockStart() && ContinuesLine(cursor.block())) {
        cursor.movePosition(QTextCursor::PreviousCharacter);
    }
    return cursor;
}

// The cursor moved on over the cuts right after it.
QTextCursor AfterCuts(QTextCursor cursor) {
    while (cursor.atBlockEnd() && ContinuesLine(cursor.block().next())) {
        cursor.movePosition(QTextCursor::NextCharacter);
    }
    return cursor;
}

}  // namespace

TextBox::TextBox(InputMode inputMode, QWidget* parent)
    : QPlainTextEdit(parent), inputMode_(inputMode) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_InputMethodEnabled, inputMode_ != InputMode::Disabled);
}

SjisText TextBox::ReadSjis() const {
    // Every line break as "\n", which becomes CR LF.
    return PlainTextToSjis(WholeText(*document()));
}

// The new text goes into a new document, which is shown once it is complete: should memory
// run out on the way, the box is as it was.
void TextBox::WriteSjis(const SjisText& text) {
    QString old = WholeText(*document());
    if (PlainTextToSjis(old) == text) {
        return;
    }
    std::unique_ptr<QTextDocument> rewritten =
        Rewritten(*document(), std::move(old), FromSjis(text));
    // The first document belongs to the text edit, which deletes it when it is replaced;
    // the later ones are the box's own.
    QTextDocument* replaced = document();
    const bool ours = replaced->parent() == this;
    rewritten->setParent(this);
    setDocument(rewritten.release());
    if (ours) {
        delete replaced;
    }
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

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::InsertParagraphSeparator)) {
        // The new line starts where the cursor ends up.
        const int from = textCursor().selectionStart();
        const int revision = document()->revision();
        QPlainTextEdit::keyPressEvent(event);
        if (document()->revision() != revision) {
            UnmarkNewBlocks(*document(), from, textCursor().position());
        }
        return;
    }
    // Backspace and Delete next to a cut would remove the cut, which the user does not see;
    // they remove the character beyond it.
    const bool backspace = event->key() == Qt::Key_Backspace &&
                           (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
    if ((backspace || event->matches(QKeySequence::Delete)) && !textCursor().hasSelection()) {
        const QTextCursor cursor = textCursor();
        const QTextCursor beyond = backspace ? BeforeCuts(cursor) : AfterCuts(cursor);
        if (beyond.position() != cursor.position()) {
            setTextCursor(beyond);
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

// A line break that the input method commits stays in its block as a line separator, which
// reads as a line break too: the text edit would give a new block the format of the block
// it splits, mark of a cut included, and then its position would be hard to tell.
void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (std::none_of(commit.begin(), commit.end(), StartsBlock)) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent withinBlock(event->preeditString(), event->attributes());
    withinBlock.setCommitString(WithLineSeparators(commit), event->replacementStart(),
                                event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&withinBlock);
    event->setAccepted(withinBlock.isAccepted());
}

// Only plain text: the cut lines joined again.
QMimeData* TextBox::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    return NewTextItem(
        PlainText(TextBetween(*document(), selection.selectionStart(), selection.selectionEnd())));
}

// Pasted and dropped text, with long lines cut as the program's own writes cut them.
void TextBox::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    EditAsOneStep(cursor, [&] { InsertText(cursor, source->text()); });
    setTextCursor(cursor);
    ensureCursorVisible();
}

}  // namespace kirune::platform
