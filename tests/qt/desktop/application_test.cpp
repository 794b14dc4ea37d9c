#include "qt/desktop/application.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

namespace kirune::platform {
// How a handler fails.
using Failure = std::function<void()>;
}  // namespace kirune::platform

Q_DECLARE_METATYPE(kirune::platform::Failure)

namespace kirune::platform {

namespace {

// A widget whose key presses fail as `failure` makes them fail, until it is told to
// stop failing; it counts the key presses it took.
class FailingWidget : public QWidget {
  public:
    Failure failure;
    int keyPresses = 0;

  protected:
    void keyPressEvent(QKeyEvent*) override {
        ++keyPresses;
        if (failure) {
            const Failure fail = failure;  // it may change what comes next
            fail();
        }
    }
};

// Runs `action` and, once error boxes are up and `mayClose` allows, reads their texts and
// closes them with OK. The action returns only when the box is closed, so the box is looked
// for meanwhile.
QStringList ErrorBoxesShownBy(
    const std::function<void()>& action,
    const std::function<bool()>& mayClose = [] { return true; }) {
    QStringList shown;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && mayClose()) {
            shown.append(box->text());
            box->button(QMessageBox::Ok)->click();
        }
    });
    watcher.start(10);
    action();
    return shown;
}

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        widget_ = std::make_unique<FailingWidget>();
        widget_->show();
        QVERIFY(QTest::qWaitForWindowActive(widget_.get()));
    }

    void cleanup() { widget_.reset(); }

    void titleNamesTheApplication() {
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Kirune"));
    }

    void failureEscapingAHandler_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("out of memory")
            << Failure([] { throw std::bad_alloc(); }) << QStringLiteral("メモリが足りません.");
        QTest::newRow("other failure") << Failure([] { throw std::runtime_error("Disk full"); })
                                       << QStringLiteral("Disk full.");
    }

    // An exception that escapes an event handler is shown in the error box; then the
    // program carries on and the widget takes its next events.
    void failureEscapingAHandler() {
        QFETCH(Failure, failure);
        QFETCH(QString, message);
        widget_->failure = failure;

        const QStringList shown =
            ErrorBoxesShownBy([&] { QTest::keyClick(widget_.get(), Qt::Key_A); });

        QCOMPARE(shown, QStringList{message});
        widget_->failure = nullptr;
        QTest::keyClick(widget_.get(), Qt::Key_B);
        QCOMPARE(widget_->keyPresses, 2);
    }

    // A handler that fails again while the box is up gets no second box over the first.
    void failureWhileTheBoxIsUpShowsNoSecondBox() {
        widget_->failure = [this] {
            widget_->failure = [] { throw std::bad_alloc(); };
            QTimer::singleShot(0, widget_.get(),
                               [this] { QTest::keyClick(widget_.get(), Qt::Key_C); });
            throw std::bad_alloc();
        };

        const QStringList shown =
            ErrorBoxesShownBy([&] { QTest::keyClick(widget_.get(), Qt::Key_A); });

        QCOMPARE(shown, QStringList{QStringLiteral("メモリが足りません.")});
        QCOMPARE(widget_->keyPresses, 2);
    }

  private:
    std::unique_ptr<FailingWidget> widget_;
};

}  // namespace kirune::platform

// The application object under test is the program's own, not the one QTEST_MAIN makes.
int main(int argc, char** argv) {
    kirune::platform::Application application(argc, argv);
    kirune::platform::ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
