#include "qt/desktop/text_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QTest>
#include <QTextBlock>
#include <memory>

#include "qt/desktop/long_lines.h"
#include "qt/desktop/box_text.h"

Q_DECLARE_METATYPE(kirune::platform::InputMode)

namespace kirune::platform {

namespace {

QByteArray Bytes(const SjisText& text) {
    return QByteArray::fromStdString(text);
}

// Asks the widget as Qt's input method support does before it lets a box compose.
bool AcceptsInputMethod(QWidget* widget) {
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(widget, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// Types on the keyboard, with kana arriving as the input method commits them.
void Type(QWidget* box, const QString& text) {
    for (QChar ch : text) {
        if (ch == u'\r') {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (ch == u'\n') {
            QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
        } else if (ch.unicode() < 0x80) {
            QTest::keyClick(box, ch.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(ch);
            QCoreApplication::sendEvent(box, &commit);
        }
    }
}

// `piece` repeated to exactly `length` characters.
QString Repeated(const QString& piece, qsizetype length) {
    return piece.repeated(length / piece.size() + 1).left(length);
}

// Longer than a block holds: the line is cut twice or more.
constexpr qsizetype kCutLine = 2 * kLongLine + kLongLine / 2;

// Puts `text` into the box as the user does: through the clipboard.
void Paste(QWidget* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// What the user gets from the box: all of it, through the clipboard.
QString CopyAll(QWidget* box) {
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

}  // namespace

class TextBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        window_ = std::make_unique<QWidget>();
        box_ = new TextBox(InputMode::Hiragana, window_.get());
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        box_->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box_->hasFocus(), 10000);
    }

    void cleanup() { window_.reset(); }

    // Lines the user makes in any way read as lines joined by CR LF.
    void readJoinsLinesWithCrLf_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sjis");
        QTest::newRow("one line") << QStringLiteral("かな") << QByteArray("\x82\xA9\x82\xC8");
        QTest::newRow("kana over lines")
            << QStringLiteral("か\rな") << QByteArray("\x82\xA9\r\n\x82\xC8");
        QTest::newRow("Enter") << QStringLiteral("a\rb") << QByteArray("a\r\nb");
        QTest::newRow("Enter at the end") << QStringLiteral("a\r") << QByteArray("a\r\n");
        QTest::newRow("empty lines") << QStringLiteral("\r\ra") << QByteArray("\r\n\r\na");
        QTest::newRow("Shift+Enter") << QStringLiteral("a\nb") << QByteArray("a\r\nb");
    }

    void readJoinsLinesWithCrLf() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sjis);
        Type(box_, typed);
        QCOMPARE(Bytes(box_->ReadSjis()), sjis);
    }

    void readShowsNoBreakForOnScreenWrapping() {
        const QString longLine = QStringLiteral("-.- .- ").repeated(200);
        box_->setPlainText(longLine);
        QVERIFY(box_->document()->lineCount() > 1);
        QCOMPARE(Bytes(box_->ReadSjis()), longLine.toLatin1());
    }

    void writeShowsLines() {
        box_->WriteSjis("a\r\n\x82\xA9\r\n");
        QCOMPARE(box_->toPlainText(), QStringLiteral("a\nか\n"));
        QCOMPARE(Bytes(box_->ReadSjis()), QByteArray("a\r\n\x82\xA9\r\n"));
    }

    // Writing what the box already holds leaves it alone: no undo step, the caret stays.
    void writingTheSameTextChangesNothing() {
        QTest::keyClicks(box_, QStringLiteral("abc"));
        QTest::keyClick(box_, Qt::Key_Left);
        const int revision = box_->document()->revision();
        box_->WriteSjis("abc");
        QCOMPARE(box_->document()->revision(), revision);
        QCOMPARE(box_->textCursor().position(), 2);
    }

    // A text of long lines written into the box reads back as it was, however the box holds
    // its lines.
    void longLinesReadBackWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("Morse") << Repeated(QStringLiteral("-.- .- --..-- "), kCutLine);
        QTest::newRow("kana") << Repeated(QStringLiteral("きょうは、はれっ。"), kCutLine);
        QTest::newRow("no place to wrap") << QString(kCutLine, u'x');
        QTest::newRow("long and short lines")
            << Repeated(QStringLiteral("-. "), kCutLine) + QStringLiteral("\n\nab\n") +
                   Repeated(QStringLiteral("か"), kCutLine) + QStringLiteral("\n");
    }

    void longLinesReadBackWhole() {
        QFETCH(QString, text);
        const SjisText sjis = ToSjis(text);
        box_->WriteSjis(sjis);
        QCOMPARE(Bytes(box_->ReadSjis()), Bytes(sjis));
        QCOMPARE(CopyAll(box_), text);
    }

    // Pasted text, the user's line breaks in any form included, copies back whole.
    void pastedTextCopiesBackWhole_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("copied");
        const QString morse = Repeated(QStringLiteral("-.- .- "), kCutLine);
        const QString pairs = Repeated(QStringLiteral("\U0001F600"), kCutLine);
        const QString marks = Repeated(QStringLiteral("か\u3099"), kCutLine);
        QTest::newRow("short") << QStringLiteral("かな") << QStringLiteral("かな");
        QTest::newRow("Morse") << morse << morse;
        QTest::newRow("surrogate pairs") << pairs << pairs;
        QTest::newRow("combining marks") << marks << marks;
        QTest::newRow("every line break")
            << morse + QStringLiteral("\r\n") + morse + QStringLiteral("\r") + morse +
                   QStringLiteral("\u2029a\nb")
            << morse + QStringLiteral("\n") + morse + QStringLiteral("\n") + morse +
                   QStringLiteral("\na\nb");
    }

    void pastedTextCopiesBackWhole() {
        QFETCH(QString, pasted);
        QFETCH(QString, copied);
        Paste(box_, pasted);
        QCOMPARE(CopyAll(box_), copied);
        QCOMPARE(Bytes(box_->ReadSjis()), Bytes(ToSjis(copied)));
    }

    // Where a long line is cut, it could wrap on screen anyway: the cut shows as a wrap.
    void cutsComeWhereLinesMayWrap_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("endsBlock");
        QTest::addColumn<QString>("neverStartsBlock");
        QTest::newRow("Morse after a space")
            << Repeated(QStringLiteral("-.- .- "), kCutLine) << QStringLiteral(" ") << QString();
        QTest::newRow("kana not before small kana or a full stop")
            << Repeated(QStringLiteral("かっ。"), kCutLine) << QString() << QStringLiteral("っ。");
        // The "a" puts the pairs where a cut after a whole number of blocks would split them.
        QTest::newRow("not inside a surrogate pair")
            << QStringLiteral("a") + Repeated(QStringLiteral("\U0001F600"), kCutLine) << QString()
            << QString(QChar(0xDE00));
        QTest::newRow("not before a combining mark")
            << QStringLiteral("a") + Repeated(QStringLiteral("か\u3099"), kCutLine) << QString()
            << QStringLiteral("\u3099");
    }

    void cutsComeWhereLinesMayWrap() {
        QFETCH(QString, line);
        QFETCH(QString, endsBlock);
        QFETCH(QString, neverStartsBlock);
        Paste(box_, line);
        int blocks = 0;
        for (QTextBlock block = box_->document()->firstBlock(); block.isValid();
             block = block.next(), ++blocks) {
            const QString text = block.text();
            QVERIFY2(text.size() <= kLongLine, "a block holds more than a cut line");
            if (block.next().isValid() && !endsBlock.isEmpty()) {
                QVERIFY2(text.endsWith(endsBlock), qPrintable(text.right(8)));
            }
            if (block != box_->document()->firstBlock()) {
                QVERIFY2(!neverStartsBlock.contains(text.front()), qPrintable(text.left(8)));
            }
        }
        QVERIFY(blocks > 2);
    }

    // Keys by a cut in a long line do to the text what they do anywhere else: the cut is
    // no character of it.
    void keysAtACut_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("changeAt");
        // Positions and changes counted from the cut: position 0 ends the block before it,
        // position 1 starts the block after it; character 0 is the first after the cut.
        QTest::newRow("Enter at the end of the block before") << 0 << Qt::Key_Return << 0;
        QTest::newRow("Enter at the start of the block after") << 1 << Qt::Key_Return << 0;
        QTest::newRow("Enter before the cut") << -1 << Qt::Key_Return << -1;
        QTest::newRow("Enter after the cut") << 2 << Qt::Key_Return << 1;
        QTest::newRow("Backspace at the end of the block before") << 0 << Qt::Key_Backspace << -1;
        QTest::newRow("Backspace at the start of the block after") << 1 << Qt::Key_Backspace << -1;
        QTest::newRow("Delete at the end of the block before") << 0 << Qt::Key_Delete << 0;
        QTest::newRow("Delete at the start of the block after") << 1 << Qt::Key_Delete << 0;
    }

    void keysAtACut() {
        QFETCH(int, position);
        QFETCH(Qt::Key, key);
        QFETCH(int, changeAt);
        const QString line = Repeated(QStringLiteral("-.- .- "), kCutLine);
        box_->WriteSjis(ToSjis(line));
        // The cut in the middle, after a block that goes on with the line itself.
        const QTextBlock afterCut = box_->document()->firstBlock().next().next();
        QVERIFY(ContinuesLine(afterCut));
        const int cut = afterCut.position() - 1;
        QTextCursor cursor = box_->textCursor();
        cursor.setPosition(cut + position);
        box_->setTextCursor(cursor);

        QTest::keyClick(box_, key);

        // The text before the cut is one character shorter than the document before it.
        const qsizetype at = cut - 1 + changeAt;
        const QString expected = key == Qt::Key_Return      ? QString(line).insert(at, u'\n')
                                 : key == Qt::Key_Backspace ? QString(line).remove(at, 1)
                                                            : QString(line).remove(at, 1);
        QCOMPARE(Bytes(box_->ReadSjis()), Bytes(ToSjis(expected)));
        QTest::keyClick(box_, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Bytes(box_->ReadSjis()), Bytes(ToSjis(line)));
    }

    // A line break the input method commits in the middle of a cut line is kept.
    void inputMethodCommitsALineBreak() {
        const QString line = Repeated(QStringLiteral("かな"), kCutLine);
        box_->WriteSjis(ToSjis(line));
        const QTextBlock afterCut = box_->document()->firstBlock().next();
        QVERIFY(ContinuesLine(afterCut));
        QTextCursor cursor = box_->textCursor();
        cursor.setPosition(afterCut.position() + 1);
        box_->setTextCursor(cursor);
        const qsizetype at = afterCut.position();

        Type(box_, QStringLiteral("あ\nい"));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("う\nえ"));
        QCoreApplication::sendEvent(box_, &commit);

        QCOMPARE(Bytes(box_->ReadSjis()),
                 Bytes(ToSjis(QString(line).insert(at, QStringLiteral("あ\nいう\nえ")))));
    }

    // Ctrl+Z after a write brings back what was there, long lines and all; Ctrl+Shift+Z
    // the written text.
    void undoAfterAWrite_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("written");
        QTest::newRow("short") << QStringLiteral("ab\ncd") << QStringLiteral("かな");
        QTest::newRow("long") << Repeated(QStringLiteral("-.- "), kCutLine) + QStringLiteral("\nab")
                              << Repeated(QStringLiteral(".- -. "), kCutLine);
    }

    void undoAfterAWrite() {
        QFETCH(QString, before);
        QFETCH(QString, written);
        Paste(box_, before);
        box_->WriteSjis(ToSjis(written));
        QTest::keyClick(box_, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(CopyAll(box_), before);
        QTest::keyClick(box_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(CopyAll(box_), written);
    }

    void inputMethod_data() {
        QTest::addColumn<InputMode>("mode");
        QTest::addColumn<bool>("accepts");
        QTest::newRow("hiragana box composes") << InputMode::Hiragana << true;
        QTest::newRow("disabled box never composes") << InputMode::Disabled << false;
    }

    // Asked again after the box took the focus, as the text edit resets its settings then.
    void inputMethod() {
        QFETCH(InputMode, mode);
        QFETCH(bool, accepts);
        auto* box = new TextBox(mode, window_.get());
        box->show();
        QCOMPARE(AcceptsInputMethod(box), accepts);
        box->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), 10000);
        QCOMPARE(AcceptsInputMethod(box), accepts);
        QCOMPARE(QGuiApplication::inputMethod()->queryFocusObject(Qt::ImEnabled, {}).toBool(),
                 accepts);
    }

  private:
    std::unique_ptr<QWidget> window_;
    TextBox* box_ = nullptr;
};

}  // namespace kirune::platform

QTEST_MAIN(kirune::platform::TextBoxTest)
#include "text_box_test.moc"
