/*
 * Runs a task on a worker thread while a local event loop keeps the window handling events. A
 * timer polls the shared TaskProgress every 50 ms to move the dialog, which appears only after 500
 * ms. The dialog, timer and TaskProgress live on this stack, so the thread is waited for before
 * they go.
 */
#include "qt/desktop/progress_task.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "qt/desktop/error_box.h"

namespace kirune::platform {

namespace {

constexpr int kSteps = 1000;
constexpr int kShowAfterMilliseconds = 500;
constexpr int kTickMilliseconds = 50;

}  // namespace

void RunWithProgress(QWidget* parent, const QString& label,
                     const std::function<void(TaskProgress&)>& task) {
    TaskProgress progress;
    std::unique_ptr<QThread> thread(QThread::create([&task, &progress] { task(progress); }));

    QProgressDialog dialog(label, QStringLiteral("キャンセル"), 0, kSteps, parent);
    dialog.setWindowTitle(QString::fromLatin1(kApplicationTitle));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(kShowAfterMilliseconds);
    // Without these, reaching the maximum would hide or reset the dialog before the thread has
    // ended.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QObject::connect(&dialog, &QProgressDialog::canceled,
                     [&progress] { progress.cancelled = true; });
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&dialog, &progress] {
        if (dialog.wasCanceled()) {
            progress.cancelled = true;
        }
        // total is read once, so it cannot change between the check and the division; done is
        // capped at it. With 3 done of 4, the bar shows 3 * 1000 / 4 = 750.
        if (const std::int64_t total = progress.total; total > 0) {
            dialog.setValue(
                static_cast<int>(std::min(progress.done.load(), total) * kSteps / total));
        }
    });
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    ticks.start(kTickMilliseconds);
    loop.exec();
    // finished is emitted before the thread has fully ended, and the unique_ptr must not destroy a
    // QThread that still runs.
    thread->wait();
    ticks.stop();
    dialog.reset();
    dialog.hide();
}

}  // namespace kirune::platform
