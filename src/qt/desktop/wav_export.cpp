#include "qt/desktop/wav_export.h"

#include <QFile>

#include "qt/desktop/error_box.h"
#include "qt/desktop/progress_task.h"
#include "qt/desktop/box_text.h"

namespace kirune::platform {

namespace {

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
    return QStringLiteral("WAV ファイルを書けません: %1: %2")
        .arg(QFile::decodeName(job.path.c_str()), why);
}

}  // namespace

void ExportWav(QWidget* parent, const WavJob& job) {
    WavOutcome outcome;
    RunWithProgress(parent, QStringLiteral("WAV ファイルを書いています"),
                    [&job, &outcome](TaskProgress& progress) {
                        outcome =
                            WriteWavFile(job, [&progress](std::int64_t done, std::int64_t total) {
                                progress.done = done;
                                progress.total = total;
                                return !progress.cancelled;
                            });
                    });

    switch (outcome.result) {
        case WavOutcome::Result::Written:
        case WavOutcome::Result::Cancelled:
            break;
        case WavOutcome::Result::TooLong:
            ShowErrorBox(parent, ToSjis(TooLongMessage(job.sampleRate)));
            break;
        case WavOutcome::Result::Failed:
            ShowErrorBox(parent, ToSjis(FailedMessage(job, QString::fromLocal8Bit(outcome.error))));
            break;
    }
}

}  // namespace kirune::platform
