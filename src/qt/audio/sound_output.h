#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "sound/device_failure.h"
#include "sound/tone.h"

class QThread;
class QTimer;

namespace kirune::platform {

class SoundPlayer;

// Why a sound could not be played: the same reasons for every front end.
using kirune::SoundFailure;

// Makes the sound once the output's sample rate is known.
using SoundMaker = std::function<ToneGenerator(int sampleRate)>;

// Plays one sound at a time on the default output device. The device and the sound
// server are only ever talked to on a thread of their own, which also computes the samples
// as the server pulls them: a busy window never cuts holes in the sound, and a server that
// does not answer never freezes the window. Used from the thread that created it.
class SoundOutput : public QObject {
    Q_OBJECT

  public:
    explicit SoundOutput(QObject* parent = nullptr);
    ~SoundOutput() override;

    // Starts the sound, stopping any other first. Ends with `finished` once the sound has
    // been heard or stopped, or with `failed`, also when the server does not start it within
    // kSoundServerAnswerTimeout.
    void Play(SoundMaker maker);

    // Silences the sound at once; `finished` follows.
    void Stop();

    bool Playing() const { return playing_; }

  signals:
    void finished();
    void failed(kirune::SoundFailure failure);

  private:
    void StartThread();
    void AbandonThread();
    void OnStarted(std::uint64_t id);
    void OnEnded(std::uint64_t id, std::optional<SoundFailure> failure);
    void OnNoAnswer();

    QThread* thread_ = nullptr;
    SoundPlayer* player_ = nullptr;
    QTimer* answerTimer_;
    std::uint64_t playId_ = 0;
    bool playing_ = false;
};

}  // namespace kirune::platform
