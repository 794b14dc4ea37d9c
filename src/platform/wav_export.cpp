/*
 * Writes a WAV file on a worker thread while a window-modal progress dialog shows its progress,
 * then reports a too-long sound or a write failure in an error box. WriteWavFile reports written
 * and total counts through a callback that stores them in a shared Progress and returns false once
 * a cancel is asked, which is how the dialog stops the writer. A 50 ms timer moves the counts into
 * the dialog and a local event loop runs until the thread finishes.
 */
#include "platform/wav_export.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

#include "platform/error_box.h"
#include "platform/text_encoding.h"

namespace kirune::platform {

namespace {

// Shared by the writing thread and the dialog.
struct Progress {
    // Counts as the callback last reported them; outcome is written by the thread and read only
    // after it has been waited for.
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> total{0};
    std::atomic<bool> cancelled{false};
    WavOutcome outcome;
};

constexpr int kSteps = 1000;
constexpr int kShowAfterMilliseconds = 500;

// Splits the longest length WavMaxSeconds allows into hours, minutes and seconds: 7384 seconds
// reads as 2 hours 3 minutes 4 seconds.
QString TooLongMessage(int sampleRate) {
    const std::int64_t seconds = WavMaxSeconds(sampleRate);
    return QStringLiteral(
               "音が長すぎて WAV ファイルに入りません (%1 Hz で入るのは %2 時間 %3 分 "
               "%4 秒までです)")
        .arg(sampleRate)
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60)
        .arg(seconds % 60);
}

QString FailedMessage(const WavJob& job, const QString& why) {
    return QStringLiteral("WAV ファイルを書けません: %1: %2").arg(job.path, why);
}

}  // namespace

void ExportWav(QWidget* parent, const WavJob& job) {
    auto progress = std::make_shared<Progress>();
    std::unique_ptr<QThread> thread(QThread::create([progress, job] {
        // Answering false asks WriteWavFile to stop; the thread keeps Progress alive through its
        // own copy of the shared pointer.
        progress->outcome = WriteWavFile(job, [&progress](std::int64_t done, std::int64_t total) {
            progress->done = done;
            progress->total = total;
            return !progress->cancelled;
        });
    }));

    QProgressDialog dialog(QStringLiteral("WAV ファイルを書いています"),
                           QStringLiteral("キャンセル"), 0, kSteps, parent);
    dialog.setWindowTitle(QString::fromLatin1(kApplicationTitle));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(kShowAfterMilliseconds);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QObject::connect(&dialog, &QProgressDialog::canceled,
                     [progress] { progress->cancelled = true; });
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&dialog, progress] {
        // The dialog's own cancel state is checked on every tick as well as through the canceled
        // signal.
        if (dialog.wasCanceled()) {
            progress->cancelled = true;
        }
        if (const std::int64_t total = progress->total; total > 0) {
            // done times 1000 over total: 3000000 of 4000000 shows as step 750.
            dialog.setValue(static_cast<int>(progress->done * kSteps / total));
        }
    });
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    ticks.start(50);
    loop.exec();
    thread->wait();
    ticks.stop();
    dialog.reset();
    dialog.hide();

    // A cancel, like a written file, shows nothing.
    switch (progress->outcome.result) {
        case WavOutcome::Result::Written:
        case WavOutcome::Result::Cancelled:
            break;
        case WavOutcome::Result::TooLong:
            ShowErrorBox(parent, ToSjis(TooLongMessage(job.sampleRate)));
            break;
        case WavOutcome::Result::Failed:
            ShowErrorBox(parent, ToSjis(FailedMessage(job, progress->outcome.error)));
            break;
    }
}

}  // namespace kirune::platform
