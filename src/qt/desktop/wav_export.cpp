/*
 * Writes a WAV file on RunWithProgress's worker thread and reports failures afterwards; the
 * outcome is filled on that thread and read here only once RunWithProgress has returned.
 */
#include "qt/desktop/wav_export.h"

#include "qt/desktop/box_text.h"
#include "qt/desktop/error_box.h"
#include "qt/desktop/progress_task.h"

namespace kirune::platform {

void ExportWav(QWidget* parent, const WavJob& job) {
    WavOutcome outcome;
    RunWithProgress(parent, QStringLiteral("WAV ファイルを書いています"),
                    [&job, &outcome](TaskProgress& progress) {
                        outcome =
                            WriteWavFile(job, [&progress](std::int64_t done, std::int64_t total) {
                                progress.done = done;
                                // The writer passes its total with each report, so the dialog gets
                                // it along with the count done.
                                progress.total = total;
                                return !progress.cancelled;
                            });
                    });

    // An empty message means there is nothing to report.
    if (const std::string message = WavOutcomeMessage(job, outcome); !message.empty()) {
        ShowErrorBox(parent, ToSjis(QString::fromStdString(message)));
    }
}

}  // namespace kirune::platform
