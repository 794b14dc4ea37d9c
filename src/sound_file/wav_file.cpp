/*
 * Writes a Morse tone into a WAV file by way of a temporary file beside the target, and turns each
 * outcome into words for the user. WriteWavFile measures the sound first and refuses it when it is
 * over kWavMaxSamples. It then draws pieces from WavWriter, asks carryOn before each one, and
 * writes them to TemporaryFile. Only Commit puts the file under its name; a cancel or a
 * SystemFileError leaves TemporaryFile's destructor to remove it.
 */
#include "sound_file/wav_file.h"

#include <memory>
#include <random>

#include "sound_file/system_file.h"

namespace kirune {

namespace {

// A new file beside `path` under a name nobody else has, removed again unless it becomes
// `path`.
class TemporaryFile {
  public:
    // Draws suffixes below 1000000 until CreateNew yields a file; a name already taken leaves
    // file_ empty and tries again.
    explicit TemporaryFile(const std::string& path) : path_(path) {
        std::random_device seed;
        std::mt19937 random(seed());
        while (!file_) {
            name_ = path + ".kirune-" + std::to_string(random() % 1000000);
            file_ = SystemFile::CreateNew(name_, path);
        }
    }
    ~TemporaryFile() {
        if (!committed_) {
            file_.reset();  // Windows removes no file that is open
            RemoveFileQuietly(name_);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void Write(std::string_view bytes) { file_->Write(bytes); }

    // Through to the disk, closed, and renamed over `path`.
    void Commit() {
        file_->Flush();
        file_->Close();
        // committed_ is set only after the rename succeeds, so a throw from Flush, Close or
        // RenameOver still has the destructor remove the temporary file.
        RenameOver(name_, path_);
        committed_ = true;
    }

  private:
    std::string path_;
    std::string name_;
    std::optional<SystemFile> file_;
    bool committed_ = false;
};

}  // namespace

WavOutcome WriteWavFile(const WavJob& job,
                        const std::function<bool(std::int64_t done, std::int64_t total)>& carryOn) {
    using Result = WavOutcome::Result;
    const std::int64_t samples = MorseToneLength(job.morse, job.timing, job.sampleRate);
    if (samples > kWavMaxSamples) {
        return {Result::TooLong, {}};
    }
    WavWriter writer(MorseTone(job.morse, job.timing, job.frequency, job.sampleRate),
                     job.sampleRate, samples);
    try {
        TemporaryFile file(job.path);
        for (std::string_view piece = writer.Next(); !piece.empty(); piece = writer.Next()) {
            // The piece's size is taken off BytesDone so that done counts only the bytes written
            // before this piece.
            if (!carryOn(writer.BytesDone() - static_cast<std::int64_t>(piece.size()),
                         writer.TotalBytes())) {
                return {Result::Cancelled, {}};
            }
            file.Write(piece);
        }
        file.Commit();
    } catch (const SystemFileError& error) {
        return {Result::Failed, error.what()};
    }
    return {Result::Written, {}};
}

std::string WavOutcomeMessage(const WavJob& job, const WavOutcome& outcome) {
    switch (outcome.result) {
        case WavOutcome::Result::Written:
        case WavOutcome::Result::Cancelled:
            return {};
        case WavOutcome::Result::TooLong: {
            // 7384 seconds reads as 2 hours, 3 minutes, 4 seconds.
            const std::int64_t seconds = WavMaxSeconds(job.sampleRate);
            return "音が長すぎて WAV ファイルに入りません (" + std::to_string(job.sampleRate) +
                   " Hz で入るのは " + std::to_string(seconds / 3600) + " 時間 " +
                   std::to_string(seconds / 60 % 60) + " 分 " + std::to_string(seconds % 60) +
                   " 秒までです)";
        }
        case WavOutcome::Result::Failed:
            return "WAV ファイルを書けません: " + job.path + ": " + outcome.error;
    }
    return {};
}

}  // namespace kirune
