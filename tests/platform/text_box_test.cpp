/*
 * Tests TextBox, a text edit whose contents are read and written as Shift_JIS, by driving it the
 * way a user and an input method do. Before each test, init builds a new window holding a
 * hiragana-mode box and waits until that box has focus. Type turns a string into Return key
 * clicks, plain key clicks and input method commits. The reads are checked for CR LF line breaks,
 * and a write of the text the box already holds must not count as an edit. The inputMethod test
 * checks that the box's input mode decides whether the input method may compose in it.
 */
#include "platform/text_box.h"

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QTest>
#include <memory>

// Registering InputMode as a metatype lets inputMethod_data use it as a QTest data column.
Q_DECLARE_METATYPE(kirune::platform::InputMode)

namespace kirune::platform {

namespace {

// Copies the converted bytes into a QByteArray, so QCOMPARE compares them byte for byte and prints
// them when a test fails.
QByteArray Bytes(const SjisText& text) {
    return QByteArray::fromStdString(text);
}

// Asks the widget as Qt's input method support does before it lets a box compose.
bool AcceptsInputMethod(QWidget* widget) {
    // Only ImEnabled is queried. If the widget leaves the answer unset, the invalid QVariant
    // converts to false.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(widget, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// Types on the keyboard, with kana arriving as the input method commits them.
void Type(QWidget* box, const QString& text) {
    // CR becomes Return and LF becomes Shift+Return, so both ways of breaking a line are
    // exercised. ASCII arrives as key clicks, and every other unit is committed on its own.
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

}  // namespace

class TextBoxTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs before every test function and every data row, so each test starts with an empty box.
    // The box is parented to the window, which owns it.
    void init() {
        window_ = std::make_unique<QWidget>();
        box_ = new TextBox(InputMode::Hiragana, window_.get());
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        box_->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box_->hasFocus(), 10000);
    }

    // Deleting the window also deletes box_. The pointer is not used again until the next init
    // replaces it.
    void cleanup() { window_.reset(); }

    // Lines the user makes in any way read as lines joined by CR LF.
    void readJoinsLinesWithCrLf_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sjis");
        QTest::newRow("one line") << QStringLiteral("かな") << QByteArray("\x82\xA9\x82\xC8");
        // Traces か, Return, な: the bytes of か, then CR LF, then the bytes of な.
        QTest::newRow("kana over lines")
            << QStringLiteral("か\rな") << QByteArray("\x82\xA9\r\n\x82\xC8");
        QTest::newRow("Enter") << QStringLiteral("a\rb") << QByteArray("a\r\nb");
        QTest::newRow("Enter at the end") << QStringLiteral("a\r") << QByteArray("a\r\n");
        QTest::newRow("empty lines") << QStringLiteral("\r\ra") << QByteArray("\r\n\r\na");
        // Shift+Enter must read back exactly as Enter does.
        QTest::newRow("Shift+Enter") << QStringLiteral("a\nb") << QByteArray("a\r\nb");
    }

    void readJoinsLinesWithCrLf() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sjis);
        Type(box_, typed);
        QCOMPARE(Bytes(box_->ReadSjis()), sjis);
    }

    void readShowsNoBreakForOnScreenWrapping() {
        // 200 repeats of a 7-character piece make one 1400-character line. The lineCount check
        // makes sure the layout wrapped it, and the read must still contain no break.
        const QString longLine = QStringLiteral("-.- .- ").repeated(200);
        box_->setPlainText(longLine);
        QVERIFY(box_->document()->lineCount() > 1);
        QCOMPARE(Bytes(box_->ReadSjis()), longLine.toLatin1());
    }

    void writeShowsLines() {
        // Each CR LF is shown as one newline. The trailing break leaves an empty last line, and
        // reading back restores the same bytes.
        box_->WriteSjis("a\r\n\x82\xA9\r\n");
        QCOMPARE(box_->toPlainText(), QStringLiteral("a\nか\n"));
        QCOMPARE(Bytes(box_->ReadSjis()), QByteArray("a\r\n\x82\xA9\r\n"));
    }

    // Writing what the box already holds leaves it alone: no undo step, the caret stays.
    void writingTheSameTextChangesNothing() {
        // The box holds abc, and Left puts the caret at position 2. An unchanged document revision
        // after the write shows that no edit was recorded.
        QTest::keyClicks(box_, QStringLiteral("abc"));
        QTest::keyClick(box_, Qt::Key_Left);
        const int revision = box_->document()->revision();
        box_->WriteSjis("abc");
        QCOMPARE(box_->document()->revision(), revision);
        QCOMPARE(box_->textCursor().position(), 2);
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
        // A separate box is made for each row and parented to the window, so cleanup deletes it.
        // The box is queried once before it has focus and once after.
        auto* box = new TextBox(mode, window_.get());
        box->show();
        QCOMPARE(AcceptsInputMethod(box), accepts);
        box->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), 10000);
        QCOMPARE(AcceptsInputMethod(box), accepts);
        // Asks again through QGuiApplication's input method, which reads from the focus object
        // rather than from the widget.
        QCOMPARE(QGuiApplication::inputMethod()->queryFocusObject(Qt::ImEnabled, {}).toBool(),
                 accepts);
    }

  private:
    // Owns the window and, through it, the box.
    std::unique_ptr<QWidget> window_;
    // Non-owning pointer into window_.
    TextBox* box_ = nullptr;
};

}  // namespace kirune::platform

// QTEST_MAIN makes a full GUI application, which widgets need.
QTEST_MAIN(kirune::platform::TextBoxTest)
#include "text_box_test.moc"
