/*
 * Drives the main window through Qt Test: each test slot builds a fresh TfrmMain with ShowWindow,
 * feeds it text, keys or clicks, and checks the boxes, focus, clipboard, error boxes and written
 * files. Anything that would need a person or the system is routed through TOperations: file
 * dialogs become functions that return the paths held in wavPath and soundPath, and conversions or
 * the clipboard can be swapped for ones that throw. Message boxes and progress dialogs block the
 * click that opens them, so timers polling the active modal widget read and close them from inside
 * that nested event loop. cleanup destroys the window and clears soundPath after each row, so no
 * window state carries into the next test.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "Main.h"
#include "conversion/conversion.h"
#include "conversion/wabun.h"
#include "qt/desktop/clipboard.h"
#include "qt/desktop/text_box.h"
#include "sound/sound_settings.h"
#include "support/sjis.h"
#include "support/test_sound.h"

// Registers TOperations with Qt's meta-type system so errors_data can make it a QTest column and
// errors can read it back with QFETCH.
Q_DECLARE_METATYPE(kirune::TOperations)

namespace kirune {

namespace {

// Milliseconds each QTRY_ check may keep retrying; focus and activation arrive through the event
// loop, not at once.
constexpr int kTimeout = 10000;

// A clipboard that another program holds.
class RefusingClipboard final : public platform::Clipboard {
  public:
    // Throws on every call, so any copy through this clipboard fails the way a clipboard held by
    // another program does.
    void PlaceText(const SjisText&) override { throw platform::ClipboardUnavailable(); }
};

// Kept at namespace scope so the address stored in a TOperations row in errors_data is still valid
// when errors runs later.
RefusingClipboard refusingClipboard;

// Put in place of a conversion in errors_data; the std::bad_alloc it throws must reach the user as
// the out-of-memory message, not its own what() text.
SjisText OutOfMemory(const SjisText&) {
    throw std::bad_alloc();
}

// Throws an exception the window has no special case for; errors expects its what() text with a
// period added, here "Permission denied.".
SjisText ForeignFailure(const SjisText&) {
    throw std::runtime_error("Permission denied");
}

// Where Save WAV writes, in place of the file dialog; counts how often it was asked.
QString wavPath;
// Reset to zero by saveWav before each row, so a row can check that the path was asked exactly
// once, or not at all when there was nothing to save.
int wavPathsAsked = 0;

// Has the signature of TOperations::chooseWavPath; the parent widget is ignored and the path set
// by the test is returned.
QString ChosenWavPath(QWidget*) {
    ++wavPathsAsked;
    return wavPath;
}

// The sound file the open dialog would pick; empty as when the user cancels.
QString soundPath;

// Returns soundPath unchanged; the "cancelled" row of listenFile leaves it empty so the window
// sees what a cancelled dialog gives.
QString ChosenSoundPath(QWidget*) {
    return soundPath;
}

// The operations every test window uses unless it says otherwise: no file dialog opens.
TOperations TestOperations() {
    // Starts from the real operations and swaps only the sound-file chooser, so conversions,
    // clipboard and WAV path stay real unless a test changes them.
    TOperations operations = TOperations::Real();
    operations.chooseSoundPath = ChosenSoundPath;
    return operations;
}

// Writes the sound that test::KiruneWav makes for `morse`, so listenFile has a WAV it can expect
// to be heard as exactly that Morse text.
void WriteKiruneWav(const QString& path, const SjisText& morse) {
    QFile file(path);
    // A failed open stops this helper only; the test itself goes on and would then fail on what it
    // hears.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(test::KiruneWav(morse)));
}

// What an error box showed, read while it was up.
struct ShownBox {
    // Copied out while the box is still up, because the box is gone once the click that showed it
    // returns.
    QString title, text;
    // The defaults are never what a real error box shows, so a field that was not read cannot pass
    // the checks in errors.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
};

// Presses `button` and, once an error box is up, reads it and closes it with OK. The
// press only returns when the box is closed, so the box is looked for while it runs.
std::optional<ShownBox> PressAndCloseErrorBox(QPushButton* button) {
    // Stays empty unless a message box was active while the click ran.
    std::optional<ShownBox> shown;
    QTimer watcher;
    // Fires only while `button->click()` runs a nested event loop, which happens when the handler
    // opens a modal box; with no box the click returns before the first tick.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Only the first box is read and closed; any box that comes up later is left to the caller
        // to notice.
        if (box == nullptr || shown) {
            return;
        }
        shown = ShownBox{box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                         box->windowModality()};
        // Pressing OK ends the box's event loop, which lets the click below return.
        box->button(QMessageBox::Ok)->click();
    });
    // Polls every 10 ms; the timer stops when `watcher` is destroyed as the function returns.
    watcher.start(10);
    button->click();
    return shown;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this after every test function and every data row of it, so each starts with
    // no window and no chosen sound file.
    void cleanup() {
        window_.reset();
        soundPath.clear();
    }

    // Each row names the button pressed, the text put in its source box, and the exact text
    // expected in the target box.
    void commands_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        // Each kana comes out as the Morse of its letters, signs separated by spaces and the text
        // closed with "/": か gives "-.- .-", な gives "-. .-".
        QTest::newRow("encode kana")
            << "btnEncode" << QStringLiteral("かな") << QStringLiteral("-.- .- -. .- /");
        // Even an empty text encodes to the closing "/", so Encode never leaves the Morse box
        // empty.
        QTest::newRow("encode nothing") << "btnEncode" << QString() << QStringLiteral("/");
        QTest::newRow("encode voiced and small kana")
            << "btnEncode" << QStringLiteral("がっこう")
            << QStringLiteral("--. .- --.- ..- -.- --- ..- ..- /");
        QTest::newRow("encode punctuation")
            << "btnEncode" << QStringLiteral("きょう、はれ。")
            << QStringLiteral(
                   "-.- .. -..- --- ..- ..- --..-- --..-- .... .- .-. . .-.-.- .-.-.- /");
        // A line break in the kana is dropped, giving the same Morse as "かな" written on one line.
        QTest::newRow("encode joins lines")
            << "btnEncode" << QStringLiteral("か\nな") << QStringLiteral("-.- .- -. .- /");
        QTest::newRow("encode drops other characters")
            << "btnEncode" << QStringLiteral("あ ア い漢") << QStringLiteral(".- .- .. .. /");
        // U+3099 is the combining voiced mark; it must join with か into が, so the Morse is that of
        // "ga", not of "ka" plus something.
        QTest::newRow("encode composes a combining mark")
            << "btnEncode" << QStringLiteral("か\u3099") << QStringLiteral("--. .- /");
        QTest::newRow("decode Morse")
            << "btnDecode" << QStringLiteral("-.- .- -. .- /") << QStringLiteral("かな");
        // Decoding an empty box gives an empty result rather than an error.
        QTest::newRow("decode nothing") << "btnDecode" << QString() << QString();
        // Latin letters are not Morse signs, so nothing is decoded, and the target is still
        // overwritten with empty text.
        QTest::newRow("decode nothing readable")
            << "btnDecode" << QStringLiteral("KA /") << QString();
        // Mirrors the clipboard layout from clipboard_data: a line break followed by a space
        // between signs reads as one separator.
        QTest::newRow("decode a pasted copy")
            << "btnDecode" << QStringLiteral("-.- .-\n -. .- /") << QStringLiteral("かな");
    }

    // A command overwrites everything in its target box and leaves its source alone.
    void commands() {
        QFETCH(QString, button);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        ShowWindow();
        // Which box is source and which is target follows from the button name, so one test body
        // serves both commands.
        const bool encode = button == QLatin1String("btnEncode");
        platform::TextBox* from = encode ? window_->mmHiragana : window_->mmMorse;
        platform::TextBox* to = encode ? window_->mmMorse : window_->mmHiragana;
        from->setPlainText(source);
        // Two lines of text the user typed prove the result replaces the whole box rather than
        // being added to it.
        to->setPlainText(QStringLiteral("typed by the user\nover two lines"));
        window_->findChild<QPushButton*>(button)->click();
        QCOMPARE(to->toPlainText(), expected);
        // The source must come back unchanged, including an empty source.
        QCOMPARE(from->toPlainText(), source);
    }

    // Encode then Decode leaves the kana-table characters of the text, on one line.
    void encodeThenDecodeKeepsKanaOnly() {
        ShowWindow();
        // Kanji, the line break and Latin letters have no sign, so only は, きょう and ですね。 survive
        // the round trip.
        window_->mmHiragana->setPlainText(QStringLiteral("今日はきょう\nですね。Hi"));
        window_->btnEncode->click();
        window_->btnDecode->click();
        QCOMPARE(window_->mmHiragana->toPlainText(), QStringLiteral("はきょうですね。"));
    }

    // Texts far longer than a line of the boxes go through both commands whole.
    void commandsOnLongTexts() {
        ShowWindow();
        // 20000 copies of a nine-character phrase: 180000 characters, far more than one line or
        // one visible screen of either box.
        const SjisText kana = test::Repeat(test::Sjis("きょうは、はれっ。"), 20000);
        window_->mmHiragana->WriteSjis(kana);
        window_->btnEncode->click();
        const SjisText morse = window_->mmMorse->ReadSjis();
        // Compared as bytes so a mismatch prints readable data; the expected Morse comes straight
        // from EncodeKana on the same text.
        QCOMPARE(QByteArray::fromStdString(morse), QByteArray::fromStdString(EncodeKana(kana)));
        // Emptying the kana box first proves the decode below writes the whole text back and does
        // not just leave the old text.
        window_->mmHiragana->WriteSjis("");
        window_->btnDecode->click();
        QCOMPARE(QByteArray::fromStdString(window_->mmHiragana->ReadSjis()),
                 QByteArray::fromStdString(kana));
        // Decoding reads the Morse box but must not change it.
        QCOMPARE(QByteArray::fromStdString(window_->mmMorse->ReadSjis()),
                 QByteArray::fromStdString(morse));
    }

    void typingGoesIntoTheHiraganaBoxFromTheStart() {
        ShowWindow();
        // Without any click, the hiragana box must hold the focus once the window is shown.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), window_->mmHiragana, kTimeout);
        for (const char key : {'k', 'a', '\r', 'n', 'a'}) {
            // Keys go to the window, not to a widget, so they land wherever the focus really is,
            // as a user's keys would.
            QTest::keyClick(window_->windowHandle(), key);
        }
        // '\r' is typed as a line break, which ReadSjis returns as CR LF between "ka" and "na".
        QCOMPARE(QByteArray::fromStdString(window_->mmHiragana->ReadSjis()),
                 QByteArray("ka\r\nna"));
    }

    void tabOrder_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("visited");
        // Starting from the hiragana box, twelve Tab presses visit every other control once and
        // the thirteenth comes back to the hiragana box.
        QTest::newRow("Tab") << Qt::KeyboardModifiers()
                             << QStringList{"mmMorse",        "btnEncode",     "btnDecode",
                                            "btnOptimumCopy", "btnPlay",       "seSpeed",
                                            "seFarnsworth",   "seTone",        "chkWabun",
                                            "btnSaveWav",     "btnListenFile", "btnListenMic",
                                            "mmHiragana"};
        // Shift+Tab walks the same cycle backwards, again ending on the hiragana box after
        // thirteen presses.
        QTest::newRow("Shift+Tab")
            << Qt::KeyboardModifiers(Qt::ShiftModifier)
            << QStringList{"btnListenMic",   "btnListenFile", "btnSaveWav", "chkWabun",
                           "seTone",         "seFarnsworth",  "seSpeed",    "btnPlay",
                           "btnOptimumCopy", "btnDecode",     "btnEncode",  "mmMorse",
                           "mmHiragana"};
    }

    void tabOrder() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, visited);
        ShowWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), window_->mmHiragana, kTimeout);
        for (const QString& name : visited) {
            QTest::keyClick(window_->windowHandle(), Qt::Key_Tab, modifiers);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
        // Tab moves the focus out of a text box instead of typing a tab character into it.
        QVERIFY(window_->mmHiragana->toPlainText().isEmpty());
        QVERIFY(window_->mmMorse->toPlainText().isEmpty());
    }

    void inputMethod_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("composes");
        // The hiragana box lets an input method compose kana; the Morse box does not, so typed
        // signs stay plain ASCII.
        QTest::newRow("hiragana box") << "mmHiragana" << true;
        QTest::newRow("Morse box") << "mmMorse" << false;
    }

    // Asked as Qt asks before it lets the input method compose in the focused box.
    void inputMethod() {
        QFETCH(QString, box);
        QFETCH(bool, composes);
        ShowWindow();
        auto* target = window_->findChild<platform::TextBox*>(box);
        target->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusObject(), target, kTimeout);
        // ImEnabled is the query Qt sends the focus object before it lets an input method compose
        // there.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
        QCOMPARE(query.value(Qt::ImEnabled).toBool(), composes);
    }

    // Columns: the widget focused first, the key and modifiers sent, the button that must be
    // clicked (empty for none), where the focus must be afterwards, and the text the first widget
    // must then hold if it is a text box.
    void keyboard_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<QString>("typed");
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers alt(Qt::AltModifier);
        const Qt::KeyboardModifiers shift(Qt::ShiftModifier);
        const Qt::KeyboardModifiers altShift(Qt::AltModifier | Qt::ShiftModifier);
        // Alt with a button's letter clicks it, and the focus stays in the box the user was typing
        // in.
        QTest::newRow("Alt+E in the hiragana box")
            << "mmHiragana" << Qt::Key_E << alt << "btnEncode"
            << "mmHiragana"
            << "";
        QTest::newRow("Alt+D in the Morse box") << "mmMorse" << Qt::Key_D << alt << "btnDecode"
                                                << "mmMorse"
                                                << "";
        QTest::newRow("Alt+C in the Morse box") << "mmMorse" << Qt::Key_C << alt << "btnOptimumCopy"
                                                << "mmMorse"
                                                << "";
        QTest::newRow("Alt+D on another button") << "btnEncode" << Qt::Key_D << alt << "btnDecode"
                                                 << "btnEncode"
                                                 << "";
        // Shift added to Alt does not stop the accelerator.
        QTest::newRow("Alt+Shift+E") << "mmHiragana" << Qt::Key_E << altShift << "btnEncode"
                                     << "mmHiragana"
                                     << "";
        // Alt with a box's letter clicks nothing; it moves the focus to that box.
        QTest::newRow("Alt+M") << "mmHiragana" << Qt::Key_M << alt << ""
                               << "mmMorse"
                               << "";
        QTest::newRow("Alt+H") << "btnDecode" << Qt::Key_H << alt << ""
                               << "mmHiragana"
                               << "";
        QTest::newRow("Alt+Shift+H") << "mmMorse" << Qt::Key_H << altShift << ""
                                     << "mmHiragana"
                                     << "";
        // With a button focused, its letter alone is enough, since a button takes no typed text.
        QTest::newRow("E alone on a button") << "btnDecode" << Qt::Key_E << none << "btnEncode"
                                             << "btnDecode"
                                             << "";
        QTest::newRow("Shift+E alone on a button")
            << "btnDecode" << Qt::Key_E << shift << "btnEncode"
            << "btnDecode"
            << "";
        // The letter of the focused button itself clicks that button once, not twice.
        QTest::newRow("C alone on its own button")
            << "btnOptimumCopy" << Qt::Key_C << none << "btnOptimumCopy"
            << "btnOptimumCopy"
            << "";
        QTest::newRow("D alone on a button") << "btnOptimumCopy" << Qt::Key_D << none << "btnDecode"
                                             << "btnOptimumCopy"
                                             << "";
        QTest::newRow("H alone on a button") << "btnEncode" << Qt::Key_H << none << ""
                                             << "mmHiragana"
                                             << "";
        QTest::newRow("M alone on a button") << "btnOptimumCopy" << Qt::Key_M << none << ""
                                             << "mmMorse"
                                             << "";
        // A letter that belongs to no control does nothing at all.
        QTest::newRow("other letter on a button") << "btnEncode" << Qt::Key_X << none << ""
                                                  << "btnEncode"
                                                  << "";
        // In a text box a bare letter is text: it is typed and nothing is clicked.
        QTest::newRow("E alone in the hiragana box") << "mmHiragana" << Qt::Key_E << none << ""
                                                     << "mmHiragana"
                                                     << "e";
        QTest::newRow("D alone in the Morse box") << "mmMorse" << Qt::Key_D << none << ""
                                                  << "mmMorse"
                                                  << "d";
        QTest::newRow("H alone in the Morse box") << "mmMorse" << Qt::Key_H << none << ""
                                                  << "mmMorse"
                                                  << "h";
        // Enter, keypad Enter and Space each click the button that has the focus.
        QTest::newRow("Enter on a button") << "btnDecode" << Qt::Key_Return << none << "btnDecode"
                                           << "btnDecode"
                                           << "";
        QTest::newRow("keypad Enter on a button")
            << "btnEncode" << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier)
            << "btnEncode"
            << "btnEncode"
            << "";
        QTest::newRow("Space on a button") << "btnEncode" << Qt::Key_Space << none << "btnEncode"
                                           << "btnEncode"
                                           << "";
        QTest::newRow("Alt+P in the Morse box") << "mmMorse" << Qt::Key_P << alt << "btnPlay"
                                                << "mmMorse"
                                                << "";
        QTest::newRow("Alt+W in the Morse box") << "mmMorse" << Qt::Key_W << alt << "btnSaveWav"
                                                << "mmMorse"
                                                << "";
        QTest::newRow("Alt+L") << "mmMorse" << Qt::Key_L << alt << "btnListenFile"
                               << "mmMorse"
                               << "";
        QTest::newRow("Alt+R") << "mmMorse" << Qt::Key_R << alt << "btnListenMic"
                               << "mmMorse"
                               << "";
        // Alt+S and Alt+F move the focus to the speed spin boxes rather than clicking anything.
        QTest::newRow("Alt+S") << "mmHiragana" << Qt::Key_S << alt << ""
                               << "seSpeed"
                               << "";
        QTest::newRow("Alt+F") << "btnPlay" << Qt::Key_F << alt << ""
                               << "seFarnsworth"
                               << "";
        QTest::newRow("T alone on a button") << "btnSaveWav" << Qt::Key_T << none << ""
                                             << "seTone"
                                             << "";
        QTest::newRow("P alone on a button") << "btnEncode" << Qt::Key_P << none << "btnPlay"
                                             << "btnEncode"
                                             << "";
        // Enter in the hiragana box types a line break; it does not press a default button.
        QTest::newRow("Enter in the hiragana box") << "mmHiragana" << Qt::Key_Return << none << ""
                                                   << "mmHiragana"
                                                   << "\n";
    }

    // Accelerators press buttons at once without taking the focus; letters are text in a
    // box.
    void keyboard() {
        QFETCH(QString, focus);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, pressed);
        QFETCH(QString, focusAfter);
        QFETCH(QString, typed);
        ShowWindow();
        auto* start = window_->findChild<QWidget*>(focus);
        start->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), start, kTimeout);
        // One spy per push button, keyed by object name, so every button can be checked afterwards
        // for clicks it should not have had.
        std::map<QString, std::unique_ptr<QSignalSpy>> clicks;
        for (QPushButton* button : window_->findChildren<QPushButton*>()) {
            clicks[button->objectName()] =
                std::make_unique<QSignalSpy>(button, &QPushButton::clicked);
        }

        // Alt+R listens on a sound server that a test machine may not have: the error box
        // that says so is closed as soon as it is up.
        QTimer closer;
        // Closes whatever message box comes up while the key is handled; for every row but Alt+R
        // no box is expected and this does nothing.
        connect(&closer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->button(QMessageBox::Ok)->click();
            }
        });
        closer.start(10);
        QTest::keyClick(window_->windowHandle(), key, modifiers);

        // The button is clicked as the key comes, not after a press animation.
        if (!pressed.isEmpty()) {
            // Checked straight after keyClick returns, with no waiting, so the click must happen
            // while the key is handled.
            QCOMPARE(clicks[pressed]->count(), 1);
        }
        // The Alt+R row runs a listen attempt that may fail; waits until the caption is back to
        // idle and no modal box is left before checking focus.
        if (pressed == QLatin1String("btnListenMic")) {
            // No sound server here: the error box came and went, and the caption is back.
            QTRY_COMPARE_WITH_TIMEOUT(window_->btnListenMic->text(),
                                      QStringLiteral("マイクで聞き取る(&R)"), kTimeout);
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, kTimeout);
            // The offscreen platform gives the window back its activation only when asked.
            window_->activateWindow();
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() != nullptr, kTimeout);
        }
        for (const auto& [name, spy] : clicks) {
            // The pressed button has exactly one click; every other button has none.
            QVERIFY2(spy->count() == (name == pressed ? 1 : 0), qPrintable(name));
            // No button other than the pressed one may be left held down after the key.
            QVERIFY2(name == pressed || !window_->findChild<QPushButton*>(name)->isDown(),
                     qPrintable(name));
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
        // Only text boxes are checked for typed text; buttons and spin boxes hold none.
        if (auto* box = qobject_cast<platform::TextBox*>(start)) {
            QCOMPARE(box->toPlainText(), typed);
        }
    }

    void wabunCheckBox_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        const Qt::KeyboardModifiers alt(Qt::AltModifier);
        // Rows cover the Alt accelerator from either box, with Shift added, and the bare letter
        // from a focused button.
        QTest::newRow("Alt+J in the hiragana box") << "mmHiragana" << alt;
        QTest::newRow("Alt+J in the Morse box") << "mmMorse" << alt;
        QTest::newRow("Alt+Shift+J")
            << "mmHiragana" << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier);
        QTest::newRow("J alone on a button") << "btnEncode" << Qt::KeyboardModifiers();
    }

    // The Wabun check box is off at start; its key turns it on and off without taking the
    // focus or typing anything, and while it is on Encode and Decode use Wabun code.
    void wabunCheckBox() {
        QFETCH(QString, focus);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        ShowWindow();
        QVERIFY(!window_->chkWabun->isChecked());
        auto* start = window_->findChild<QWidget*>(focus);
        start->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), start, kTimeout);
        // Latin letters, a digit and a voiced kana: Wabun code must give this back unchanged,
        // while the kana code keeps only what DecodeMorse makes of its signs.
        const SjisText kana = test::Sjis("JA1が");
        window_->mmHiragana->WriteSjis(kana);
        window_->mmMorse->WriteSjis("");

        // The first press turns Wabun on and the second turns it off, so both codings are tested
        // from the same starting state in one row.
        for (const bool on : {true, false}) {
            QTest::keyClick(window_->windowHandle(), Qt::Key_J, modifiers);
            QTRY_COMPARE_WITH_TIMEOUT(window_->chkWabun->isChecked(), on, kTimeout);
            QCOMPARE(QApplication::focusWidget(), start);
            // The key must not type "j" into the hiragana box, even when that box has the focus.
            QCOMPARE(QByteArray::fromStdString(window_->mmHiragana->ReadSjis()),
                     QByteArray::fromStdString(kana));

            window_->btnEncode->click();
            const SjisText morse = window_->mmMorse->ReadSjis();
            QCOMPARE(QByteArray::fromStdString(morse),
                     QByteArray::fromStdString(on ? EncodeWabun(kana) : EncodeKana(kana)));
            window_->btnDecode->click();
            // With Wabun on the round trip is exact; with it off the result is whatever
            // DecodeMorse gives for the kana-coded Morse.
            QCOMPARE(QByteArray::fromStdString(window_->mmHiragana->ReadSjis()),
                     QByteArray::fromStdString(on ? kana : DecodeMorse(morse)));
            // Decode overwrote the hiragana box, so the original text is written back before the
            // next pass.
            window_->mmHiragana->WriteSjis(kana);
        }
    }

    void clipboard_data() {
        QTest::addColumn<QString>("morse");
        QTest::addColumn<QString>("copied");
        // Short Morse is copied exactly as it stands in the box.
        QTest::newRow("short text unchanged")
            << QStringLiteral("-.- .- -. .- /") << QStringLiteral("-.- .- -. .- /");
        // Long Morse is split at a space between signs: the space becomes CR LF followed by a
        // space that starts the next line.
        QTest::newRow("long text in lines")
            << QStringLiteral(
                   ".- .- .. .. ..- ..- . . --- --- -.- .- -.- .. -.- ..- -.- . -.- --- ... "
                   ".- ... .. ... ..- ... . ... --- - .- - .. - ..- - . - --- -. .- -. .. -. "
                   "..- -. . -. --- /")
            << QStringLiteral(
                   ".- .- .. .. ..- ..- . . --- --- -.- .- -.- .. -.- ..- -.- .\r\n"
                   " -.- --- ... .- ... .. ... ..- ... . ... --- - .- - .. - ..-\r\n"
                   " - . - --- -. .- -. .. -. ..- -. . -. --- /");
        // A line break typed in the box becomes CR LF on the clipboard, and the space before it is
        // dropped.
        QTest::newRow("space before a typed break goes")
            << QStringLiteral(".- .- \n-- /") << QStringLiteral(".- .-\r\n-- /");
        // An empty box still replaces the clipboard content, with an empty text item.
        QTest::newRow("empty box, empty text item") << QString() << QString();
    }

    // The clipboard's old content is replaced by one text item; the Morse box stays.
    void clipboard() {
        QFETCH(QString, morse);
        QFETCH(QString, copied);
        ShowWindow();
        // Something different is put on the clipboard first, so the check proves it was replaced
        // and not left as it was.
        QGuiApplication::clipboard()->setText(QStringLiteral("what was there before"));
        window_->mmMorse->setPlainText(morse);
        QTest::keyClick(window_->windowHandle(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), copied, kTimeout);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // The clipboard must hold exactly one format, plain text, with nothing left from before.
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(window_->mmMorse->toPlainText(), morse);
    }

    void undo_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("encode") << "btnEncode";
        QTest::newRow("decode") << "btnDecode";
    }

    // One Ctrl+Z in the target box brings back everything the command overwrote.
    void undo() {
        QFETCH(QString, button);
        ShowWindow();
        const bool encode = button == QLatin1String("btnEncode");
        platform::TextBox* from = encode ? window_->mmHiragana : window_->mmMorse;
        platform::TextBox* to = encode ? window_->mmMorse : window_->mmHiragana;
        // A source that encodes or decodes to something unlike the typed text, so the command
        // visibly changes the target.
        from->setPlainText(encode ? QStringLiteral("かな") : QStringLiteral("-.- .- -. .- /"));
        to->setFocus();
        // Two lines typed in separate steps, so a command that left more than one undo step would
        // not be undone by one Ctrl+Z.
        QTest::keyClicks(to, QStringLiteral("first"));
        QTest::keyClick(to, Qt::Key_Return);
        QTest::keyClicks(to, QStringLiteral("second"));
        const QString typed = to->toPlainText();
        window_->findChild<QPushButton*>(button)->click();
        QVERIFY(to->toPlainText() != typed);
        const QString written = to->toPlainText();

        QTest::keyClick(to, Qt::Key_Z, Qt::ControlModifier);
        // A single Ctrl+Z restores both typed lines.
        QCOMPARE(to->toPlainText(), typed);
        // Ctrl+Shift+Z redoes the command, bringing its output back.
        QTest::keyClick(to, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(to->toPlainText(), written);
    }

    void errors_data() {
        QTest::addColumn<TOperations>("operations");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        const QString outOfMemory = QStringLiteral("メモリが足りません.");
        // Each row starts from the real operations and makes exactly one part fail: the clipboard,
        // one of the three conversions, or encode with an unknown exception.
        TOperations refusing = TOperations::Real();
        refusing.clipboard = &refusingClipboard;
        TOperations encodeFails = TOperations::Real();
        encodeFails.conversions.encode = OutOfMemory;
        TOperations decodeFails = TOperations::Real();
        decodeFails.conversions.decode = OutOfMemory;
        TOperations formatFails = TOperations::Real();
        formatFails.conversions.formatForClipboard = OutOfMemory;
        TOperations foreign = TOperations::Real();
        foreign.conversions.encode = ForeignFailure;
        // ClipboardUnavailable is shown with its own message, not the text of the exception.
        QTest::newRow("clipboard held elsewhere")
            << refusing << "btnOptimumCopy"
            << QStringLiteral("クリップボードを開くことができません.");
        QTest::newRow("encode out of memory") << encodeFails << "btnEncode" << outOfMemory;
        QTest::newRow("decode out of memory") << decodeFails << "btnDecode" << outOfMemory;
        QTest::newRow("copy out of memory") << formatFails << "btnOptimumCopy" << outOfMemory;
        // An exception the window has no case for is shown by its what() text followed by a
        // period.
        QTest::newRow("other failure")
            << foreign << "btnEncode" << QStringLiteral("Permission denied.");
    }

    // A failed command shows why in an error box, then the program carries on with both
    // boxes and the clipboard as they were.
    void errors() {
        QFETCH(TOperations, operations);
        QFETCH(QString, button);
        QFETCH(QString, message);
        // Built with the row's operations, so the default sound-path chooser is not used here.
        ShowWindow(operations);
        const QString hiragana = QStringLiteral("かな");
        const QString morse = QStringLiteral("-- --- /");
        window_->mmHiragana->setPlainText(hiragana);
        window_->mmMorse->setPlainText(morse);
        // The clipboard is primed, so the "clipboard held elsewhere" and "copy out of memory" rows
        // can prove they left it as it was.
        QGuiApplication::clipboard()->setText(QStringLiteral("what was there before"));

        const std::optional<ShownBox> shown =
            PressAndCloseErrorBox(window_->findChild<QPushButton*>(button));

        QVERIFY2(shown, "no error box was shown");
        QCOMPARE(shown->title, QStringLiteral("Kirune"));
        QCOMPARE(shown->text, message);
        QCOMPARE(shown->icon, QMessageBox::Critical);
        // OK must be the only button: a failed command offers nothing to choose.
        QCOMPARE(shown->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(shown->modality, Qt::ApplicationModal);
        QCOMPARE(window_->mmHiragana->toPlainText(), hiragana);
        QCOMPARE(window_->mmMorse->toPlainText(), morse);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("what was there before"));
        // Once OK is pressed no modal box may remain, and the window stays open.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, kTimeout);
        QVERIFY(window_->isVisible());
    }

    void soundSettings() {
        ShowWindow();
        // Pairs each spin box with the range it must show at start.
        const struct {
            QSpinBox* box;
            SettingRange range;
        } settings[] = {
            {window_->seSpeed, kSpeedRange},
            {window_->seFarnsworth, OverallSpeedRange(kSpeedRange.initial)},
            {window_->seTone, kToneRange},
        };
        for (const auto& s : settings) {
            QCOMPARE(s.box->minimum(), s.range.min);
            QCOMPARE(s.box->maximum(), s.range.max);
            QCOMPARE(s.box->singleStep(), s.range.step);
            QCOMPARE(s.box->value(), s.range.initial);
        }
        // The overall speed follows the character speed down, and may go up to it again.
        window_->seSpeed->setValue(12);
        QCOMPARE(window_->seFarnsworth->value(), 12);
        // Raising the character speed to 30 leaves the overall speed at 12 but lets it go up to
        // 30.
        window_->seSpeed->setValue(30);
        QCOMPARE(window_->seFarnsworth->value(), 12);
        QCOMPARE(window_->seFarnsworth->maximum(), 30);
    }

    void saveWav_data() {
        QTest::addColumn<QString>("morse");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("asked");
        // The file size expected in bytes, or -1 when no file must be left.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        // 50 ms and 40 units of 60 ms at 44.1 kHz, 16 bits, after the 44-byte header.
        QTest::newRow("kana") << "-.- .- -. .- /"
                              << "kirune.wav" << true << qint64(44 + 2 * 108045) << QString();
        // "x / /" holds no sign, so the path is not even asked for and no file is made.
        QTest::newRow("no sign: nothing") << "x / /"
                                          << "kirune.wav" << false << qint64(-1) << QString();
        QTest::newRow("empty box: nothing") << ""
                                            << "kirune.wav" << false << qint64(-1) << QString();
        // "." is a sign, so a path is asked for; writing into a folder that does not exist must
        // fail with the path in the message.
        QTest::newRow("folder missing")
            << "."
            << "missing/kirune.wav" << true << qint64(-1)
            << QStringLiteral("WAV ファイルを書けません: %1/missing/kirune.wav: ");
        // At 5 WPM "----- " lasts 22 units of 0.24 s: 9300 of them pass 13 h 31 min.
        QTest::newRow("too long for the format")
            << QString("----- ").repeated(9300) << "kirune.wav" << true << qint64(-1)
            << QStringLiteral(
                   "音が長すぎて WAV ファイルに入りません (44100 Hz で入るのは 13 時間 "
                   "31 分 35 秒までです)");
    }

    // Save WAV writes the whole sound, or nothing and says why; the box is left as it was.
    void saveWav() {
        QFETCH(QString, morse);
        QFETCH(QString, file);
        QFETCH(bool, asked);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Each row writes into its own temporary folder, removed when `dir` goes out of scope.
        wavPath = dir.filePath(file);
        wavPathsAsked = 0;
        TOperations operations = TOperations::Real();
        operations.chooseWavPath = ChosenWavPath;
        ShowWindow(operations);
        window_->mmMorse->setPlainText(morse);
        // Only the "too long" row slows to 5 WPM, so its length matches the worked number above.
        if (morse.startsWith(QLatin1String("-----"))) {
            window_->seSpeed->setValue(5);
        }

        const std::optional<ShownBox> shown = PressAndCloseErrorBox(window_->btnSaveWav);

        QCOMPARE(wavPathsAsked, asked ? 1 : 0);
        QCOMPARE(shown.has_value(), !message.isEmpty());
        if (shown) {
            // Only the start is compared: after the path and colon comes the system's error text,
            // which differs by platform.
            QVERIFY2(shown->text.startsWith(QString(message).replace("%1", dir.path())),
                     qPrintable(shown->text));
        }
        // A file exists exactly when the row expects a size.
        QCOMPARE(QFileInfo(wavPath).exists(), size >= 0);
        if (size >= 0) {
            QCOMPARE(QFileInfo(wavPath).size(), size);
        }
        // Nothing is left behind by an atomic write that failed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), size >= 0 ? 1 : 0);
        QCOMPARE(window_->mmMorse->toPlainText(), morse);
    }

    void listenFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("message");
        // A WAV made from the given Morse text must be heard back as exactly that text.
        QTest::newRow("Kirune's own WAV")
            << "kana.wav" << QByteArray("-.- .- -. .- /") << "-.- .- -. .- /"
            << "";
        // No file is chosen, so the box stays as it was and no error box is shown.
        QTest::newRow("cancelled") << "" << QByteArray() << ""
                                   << "";
        // A text file is read as sound and refused with the decoder's own reason.
        QTest::newRow("not a sound")
            << "notes.txt" << QByteArray("-.- .- /") << ""
            << "音声ファイルを読めません: %1/notes.txt: Format not recognised";
        // The path is chosen but no file is written, so opening it fails.
        QTest::newRow("missing")
            << "missing.wav" << QByteArray() << ""
            << "音声ファイルを読めません: %1/missing.wav: No such file or directory";
    }

    // The Morse text heard replaces the Morse box as one undo step; a cancelled or
    // unreadable file leaves it as it was, and the error box says why.
    void listenFile() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, heard);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Left empty for the cancelled row; cleanup cleared it after the previous test.
        if (!file.isEmpty()) {
            soundPath = dir.filePath(file);
        }
        // Only the ".wav" row gets a real sound file; the ".txt" row gets its content as plain
        // bytes, and the missing row gets no file at all.
        if (file.endsWith(QLatin1String(".wav")) && !content.isEmpty()) {
            WriteKiruneWav(soundPath, content.toStdString());
        } else if (!content.isEmpty()) {
            QFile text(soundPath);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(content);
        }
        ShowWindow();
        const QString before = QStringLiteral("... --- ... /");
        window_->mmMorse->setPlainText(before);

        const std::optional<ShownBox> shown = PressAndCloseErrorBox(window_->btnListenFile);

        QCOMPARE(shown.has_value(), !message.isEmpty());
        if (shown) {
            // The expected message has the folder path put in for %1 and a period added at the
            // end.
            QCOMPARE(shown->text, QString(message).arg(dir.path()) + QLatin1Char('.'));
        }
        QCOMPARE(window_->mmMorse->toPlainText(), heard.isEmpty() ? before : heard);
        if (!heard.isEmpty()) {
            // One undo must bring back the old text, so what was heard was written as a single
            // step.
            window_->mmMorse->undo();
            QCOMPARE(window_->mmMorse->toPlainText(), before);
        }
    }

    // Without a sign there is nothing to hear: no sound is started, so not even a missing
    // sound server shows.
    void playWithoutSignDoesNothing() {
        ShowWindow();
        // "x" and "KA" are not signs, so the text holds only separators and there is nothing to
        // play.
        window_->mmMorse->setPlainText(QStringLiteral("x / KA /"));
        const std::optional<ShownBox> shown = PressAndCloseErrorBox(window_->btnPlay);
        QVERIFY(!shown);
        // The caption stays the idle one, so playback never started.
        QCOMPARE(window_->btnPlay->text(), QStringLiteral("再生(&P)"));
    }

    // A long export shows its progress while the window goes on handling events; Cancel
    // leaves no file, not even a part of one.
    void saveWavCancelled() {
        QTemporaryDir dir;
        wavPath = dir.filePath(QStringLiteral("kirune.wav"));
        TOperations operations = TOperations::Real();
        operations.chooseWavPath = ChosenWavPath;
        ShowWindow(operations);
        // 13 hours of sound at 5 WPM: 1.3 GB of file, many seconds to write.
        window_->mmMorse->setPlainText(QString("----- ").repeated(9000));
        window_->seSpeed->setValue(5);
        bool cancelled = false;
        QTimer watcher;
        // Looks for the progress dialog while the export runs, and presses its button once; the
        // flag stops a second press on a later tick.
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QProgressDialog*>(widget);
                if (dialog != nullptr && dialog->isVisible() && !cancelled) {
                    cancelled = true;
                    dialog->findChild<QPushButton*>()->click();
                }
            }
        });
        watcher.start(10);

        // Returns only after the export has ended, whether finished or cancelled.
        window_->btnSaveWav->click();

        QVERIFY2(cancelled, "no progress dialog was shown");
        // Hidden files are listed too, so a partly written temporary file would also be caught.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

  private:
    // Waits until the window is active, so focus and keyboard tests start from the focus it sets
    // on show.
    void ShowWindow(const TOperations& operations = TestOperations()) {
        window_ = std::make_unique<TfrmMain>(operations);
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    // Owns the window under test; replacing it in ShowWindow or resetting it in cleanup destroys
    // the previous one.
    std::unique_ptr<TfrmMain> window_;
};

}  // namespace kirune

QTEST_MAIN(kirune::MainWindowTest)
#include "main_window_test.moc"
