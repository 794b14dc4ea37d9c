/*
 * Reads a sound file's Morse text on RunWithProgress's worker thread. Listen fills Heard, which
 * the caller reads only after RunWithProgress has returned and the thread has ended. A read error
 * is reported even when Cancel was pressed; a cancel drops whatever was heard.
 */
#include "qt/desktop/sound_file_listen.h"

#include "qt/desktop/box_text.h"
#include "qt/desktop/error_box.h"
#include "qt/desktop/progress_task.h"
#include "sound_file/sound_file.h"

namespace kirune::platform {

namespace {

// What the reading thread found.
struct Heard {
    std::optional<SjisText> morse;
    std::optional<QString> error;
};

void Listen(const std::string& path, TaskProgress& progress, Heard& heard) {
    try {
        SoundFileReader reader(path);
        // Set before listening starts, so the dialog can turn frames done into a fraction.
        progress.total = static_cast<std::int64_t>(reader.Frames());
        heard.morse = ListenToFile(reader, [&progress](std::size_t framesDone) {
            progress.done = static_cast<std::int64_t>(framesDone);
            // Each report stores the frames done and answers false once Cancel has set cancelled.
            return !progress.cancelled;
        });
    } catch (const SoundFileError& error) {
        heard.error = QString::fromStdString(ReadFailureMessage(error));
    }
}

}  // namespace

std::optional<SjisText> ListenToSoundFile(QWidget* parent, const QString& path) {
    Heard heard;
    bool cancelled = false;
    RunWithProgress(parent, QStringLiteral("音声ファイルを聞き取っています"),
                    [file = path.toStdString(), &heard, &cancelled](TaskProgress& progress) {
                        Listen(file, progress, heard);
                        // Copied out once listening is over, so a Cancel seen by the worker still
                        // counts even if the file was read to its end.
                        cancelled = progress.cancelled;
                    });

    if (heard.error) {
        ShowErrorBox(parent, ToSjis(*heard.error));
        return std::nullopt;
    }
    if (cancelled) {
        return std::nullopt;
    }
    return heard.morse;
}

}  // namespace kirune::platform
