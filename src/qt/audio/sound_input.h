#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

#include "sound/device_failure.h"

class QThread;
class QTimer;

namespace kirune::platform {

class SoundListener;

// Why listening could not start: the same reasons for every front end.
using kirune::ListenFailure;

// Listens for Morse on the default input device and reads it as it comes. The device is
// only ever talked to on a thread of its own, which also runs the decoder, so a busy
// window never loses sound and a slow sound server never freezes the window. Used from
// the thread that created it.
class SoundInput : public QObject {
    Q_OBJECT

  public:
    explicit SoundInput(QObject* parent = nullptr);
    ~SoundInput() override;

    // Starts listening; Morse text comes in `heard`, or `failed` says why it cannot, also
    // when the server does not open the input within kSoundServerAnswerTimeout.
    void Start();
    // Stops listening: the closing "/" comes in `heard`, then `finished`.
    void Stop();
    bool Listening() const { return listening_; }

  signals:
    // A piece of Morse text: signs with their spaces, "/ " at word gaps, "/" at the end.
    void heard(const QString& morse);
    void failed(kirune::ListenFailure failure);
    void finished();

  private:
    friend class SoundListener;

    void StartThread();
    void AbandonThread();
    void OnNoAnswer();

    QThread* thread_ = nullptr;
    SoundListener* listener_ = nullptr;
    QTimer* answerTimer_;
    // Which listening the listener's reports belong to: those of one given up are dropped.
    std::uint64_t listenId_ = 0;
    bool listening_ = false;
};

}  // namespace kirune::platform
