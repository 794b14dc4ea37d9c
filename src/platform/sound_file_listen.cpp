/*
 * Reads a sound file into Morse text on a worker thread while a window-modal progress dialog shows
 * how far it has got. The thread and the dialog share only a Progress record held by shared
 * pointer. A 50 ms timer copies its counters into the dialog, the cancel button sets its flag, and
 * a local event loop runs until the thread finishes. The caller then gets the text, nothing after
 * a cancel, or an error box and nothing after a read failure.
 */
#include "platform/sound_file_listen.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/error_box.h"
#include "platform/text_encoding.h"
#include "sound/morse_listener.h"
#include "sound/sound_file.h"

namespace kirune::platform {

namespace {

// Shared by the reading thread and the dialog.
struct Progress {
    // Counts what has been handed to the listener against reader.Frames(); total stays 0 until the
    // file is open, and the bar does not move until then.
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
    std::atomic<bool> cancelled{false};
    // Written only by the thread and read after it has been waited for; morse is set only when
    // reading ran to the end.
    std::optional<SjisText> morse;
    std::optional<QString> error;
};

constexpr int kSteps = 1000;
constexpr int kShowAfterMilliseconds = 500;
constexpr std::size_t kBlockFrames = 1 << 15;

void Listen(const std::string& path, Progress& progress) {
    try {
        SoundFileReader reader(path);
        progress.total = reader.Frames();
        MorseListener listener(reader.SampleRate());
        std::vector<float> block;
        for (reader.Read(block, kBlockFrames); !block.empty(); reader.Read(block, kBlockFrames)) {
            // A cancel is seen only between blocks and leaves morse unset.
            if (progress.cancelled) {
                return;
            }
            listener.Process(block);
            progress.done += block.size();
        }
        listener.Finish();
        progress.morse = listener.TakeText();
    } catch (const SoundFileError& error) {
        progress.error =
            QStringLiteral("音声ファイルを読めません: %1: %2")
                .arg(QString::fromStdString(error.File()), QString::fromStdString(error.Reason()));
    }
}

}  // namespace

std::optional<SjisText> ListenToSoundFile(QWidget* parent, const QString& path) {
    auto progress = std::make_shared<Progress>();
    std::unique_ptr<QThread> thread(
        QThread::create([progress, file = path.toStdString()] { Listen(file, *progress); }));

    QProgressDialog dialog(QStringLiteral("音声ファイルを聞き取っています"),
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
        // done is capped at total, so the bar never passes 1000 steps: 250000 of 1000000 shows as
        // step 250.
        if (const std::size_t total = progress->total; total > 0) {
            dialog.setValue(
                static_cast<int>(std::min(progress->done.load(), total) * kSteps / total));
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

    // A read error is reported even after a cancel, and a cancel discards any text already taken.
    if (progress->error) {
        ShowErrorBox(parent, ToSjis(*progress->error));
        return std::nullopt;
    }
    if (progress->cancelled) {
        return std::nullopt;
    }
    return progress->morse;
}

}  // namespace kirune::platform
