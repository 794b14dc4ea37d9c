/*
 * Renders a Morse job as a WAV file. It first counts the samples from one keying and refuses the
 * job if they exceed kWavMaxSamples. A fresh keying then feeds the generator, and WavWriter hands
 * back byte pieces. Each piece goes into a QSaveFile, which replaces the file at the path only on
 * commit.
 */
#include "platform/wav_file.h"

#include <QSaveFile>
#include <memory>

namespace kirune::platform {

WavOutcome WriteWavFile(const WavJob& job,
                        const std::function<bool(std::int64_t done, std::int64_t total)>& carryOn) {
    using Result = WavOutcome::Result;
    const ToneSettings settings = ToneFor(job.timing, job.frequency, job.sampleRate);
    MorseKeying counting(job.morse, job.timing);
    // The length comes from its own keying, so the generator below starts on a separate keying
    // built from the same text and timing.
    const std::int64_t samples = ToneGenerator::Length(counting, settings);
    if (samples > kWavMaxSamples) {
        return {Result::TooLong, {}};
    }
    WavWriter writer(ToneGenerator(std::make_unique<MorseKeying>(job.morse, job.timing), settings),
                     job.sampleRate, samples);
    QSaveFile file(job.path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {Result::Failed, file.errorString()};
    }
    for (std::string_view piece = writer.Next(); !piece.empty(); piece = writer.Next()) {
        // BytesDone already includes this piece, so the call reports what was written before it,
        // for example 0 of the total on the first piece.
        if (!carryOn(writer.BytesDone() - static_cast<std::int64_t>(piece.size()),
                     writer.TotalBytes())) {
            file.cancelWriting();
            return {Result::Cancelled, {}};
        }
        if (file.write(piece.data(), static_cast<qint64>(piece.size())) !=
            static_cast<qint64>(piece.size())) {
            const QString error = file.errorString();
            file.cancelWriting();
            return {Result::Failed, error};
        }
    }
    if (!file.commit()) {
        return {Result::Failed, file.errorString()};
    }
    return {Result::Written, {}};
}

}  // namespace kirune::platform
