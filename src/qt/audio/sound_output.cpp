#include "qt/audio/sound_output.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

#include "qt/audio/sound_threads.h"

namespace kirune::platform {

namespace {

constexpr int kSampleRate = 44100;

// The server holds up to this much ahead of what is heard. On a loaded machine the server
// and this thread can both be kept waiting for a few hundred milliseconds (200 ms ran dry
// and cut holes in dashes, 500 ms still did now and then: the server keeps only about half
// in the stream); Stop does not wait for it, as it drops the stream at once.
constexpr qint64 kBufferMilliseconds = 1000;

// Added to the time the rest of a sound should take to be heard: the server starts a sound
// a little late, and after a stall plays on behind time. The sound ends with a word gap, so
// what a long stall may still cut off at the end is silence.
constexpr qint64 kEndMarginMilliseconds = 100;

// Samples computed as the sink reads them.
class ToneDevice : public QIODevice {
  public:
    explicit ToneDevice(ToneGenerator generator) : generator_(std::move(generator)) {
        open(QIODevice::ReadOnly);
    }

    bool Finished() const { return generator_.Finished(); }
    qint64 BytesGiven() const { return given_; }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return generator_.Finished(); }
    qint64 bytesAvailable() const override {
        return (generator_.Finished() ? 0 : kChunkSamples * 2) + QIODevice::bytesAvailable();
    }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        qint64 written = 0;
        while (written + 2 <= maxSize) {
            const auto wanted =
                static_cast<std::size_t>(std::min<qint64>(kChunkSamples, (maxSize - written) / 2));
            const std::size_t got = generator_.Render(std::span<std::int16_t>(chunk_, wanted));
            std::memcpy(data + written, chunk_, got * 2);
            written += static_cast<qint64>(got * 2);
            if (got < wanted) {
                break;
            }
        }
        given_ += written;
        return written;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    static constexpr std::size_t kChunkSamples = 1024;
    ToneGenerator generator_;
    std::int16_t chunk_[kChunkSamples];
    qint64 given_ = 0;
};

QAudioFormat OutputFormat(const QAudioDevice& device) {
    QAudioFormat format;
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    format.setSampleRate(kSampleRate);
    if (!device.isFormatSupported(format)) {
        format.setSampleRate(device.preferredFormat().sampleRate());
    }
    return format;
}

}  // namespace

// Lives on the sound thread: asks for the device, runs the sink and reports back.
class SoundPlayer : public QObject {
  public:
    using Report = std::function<void(std::uint64_t id, std::optional<SoundFailure> failure)>;

    SoundPlayer(Report onStarted, Report onEnded)
        : onStarted_(std::move(onStarted)), onEnded_(std::move(onEnded)) {}

    // Once abandoned, a late answer from the server starts nothing.
    std::atomic<bool> abandoned{false};

    void Start(std::uint64_t id, const SoundMaker& maker) {
        Halt();
        id_ = id;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (abandoned) {
            return;
        }
        if (device.isNull()) {
            onEnded_(id, SoundFailure::NoDevice);
            return;
        }
        const QAudioFormat format = OutputFormat(device);
        tone_ = std::make_unique<ToneDevice>(maker(format.sampleRate()));
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->setBufferSize(format.bytesForDuration(kBufferMilliseconds * 1000));
        QObject::connect(sink_.get(), &QAudioSink::stateChanged, this,
                         [this](QAudio::State state) { OnState(state); });
        sink_->start(tone_.get());
        playing_.start();
        if (abandoned) {
            Halt();
            return;
        }
        if (sink_->error() != QAudio::NoError) {
            Fail();
            return;
        }
        onStarted_(id, std::nullopt);
    }

    // Silences the sound at once: the server drops what it still holds along with the
    // stream. A fade would be heard only after all of that.
    void Cut() {
        if (sink_) {
            Halt();
            onEnded_(id_, std::nullopt);
        }
    }

    void Halt() {
        if (sink_) {
            sink_->disconnect(this);
            sink_->stop();
        }
        sink_.reset();
        tone_.reset();
    }

  private:
    // The sink is not closed inside its own signal: what that calls for waits its turn.
    void OnState(QAudio::State state) {
        const bool failed =
            sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError;
        const bool ended = state == QAudio::IdleState && tone_->Finished();
        if (!failed && !ended) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, id = id_, failed] {
                if (id != id_ || !sink_) {
                    return;
                }
                if (failed) {
                    Fail();
                } else {
                    EndOnceHeard();
                }
            },
            Qt::QueuedConnection);
    }

    // The sound has all been handed over; the server still holds what has not been heard
    // yet, up to a buffer of it. A short sound ends as soon as it has been heard, not a
    // buffer's time after its start.
    void EndOnceHeard() {
        const qint64 given = sink_->format().durationForBytes(tone_->BytesGiven()) / 1000;
        const qint64 left = given - playing_.elapsed() + kEndMarginMilliseconds;
        const auto wait =
            std::chrono::milliseconds(std::clamp(left, qint64{0}, kBufferMilliseconds));
        QTimer::singleShot(wait, this, [this, id = id_] {
            if (id == id_ && sink_) {
                Halt();
                onEnded_(id, std::nullopt);
            }
        });
    }

    void Fail() {
        Halt();
        onEnded_(id_, SoundFailure::Refused);
    }

    Report onStarted_;
    Report onEnded_;
    std::uint64_t id_ = 0;
    std::unique_ptr<ToneDevice> tone_;
    std::unique_ptr<QAudioSink> sink_;
    QElapsedTimer playing_;
};

SoundOutput::SoundOutput(QObject* parent) : QObject(parent), answerTimer_(new QTimer(this)) {
    answerTimer_->setSingleShot(true);
    answerTimer_->setInterval(kSoundServerAnswerTimeout);
    connect(answerTimer_, &QTimer::timeout, this, &SoundOutput::OnNoAnswer);
}

SoundOutput::~SoundOutput() {
    if (thread_ == nullptr) {
        return;
    }
    if (answerTimer_->isActive()) {
        AbandonThread();
        return;
    }
    // The sink is closed on its own thread; a server that stops answering mid-sound could
    // hold that up, and then the program ends without waiting for it.
    QMetaObject::invokeMethod(player_, [player = player_] {
        player->Halt();
        QThread::currentThread()->quit();
    });
    if (thread_->wait(kSoundCloseTimeout)) {
        delete player_;
        delete thread_;
    } else {
        NoteSoundThreadStuck();
    }
}

void SoundOutput::StartThread() {
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("sound"));
    const QPointer<SoundOutput> self(this);
    // Reports cross back to this object's thread; they are dropped once it is gone.
    const auto toHere = [self](auto call) {
        QMetaObject::invokeMethod(self, std::move(call), Qt::QueuedConnection);
    };
    player_ = new SoundPlayer(
        [this, toHere](std::uint64_t id, std::optional<SoundFailure>) {
            toHere([this, id] { OnStarted(id); });
        },
        [this, toHere](std::uint64_t id, std::optional<SoundFailure> failure) {
            toHere([this, id, failure] { OnEnded(id, failure); });
        });
    player_->moveToThread(thread_);
    // The samples are due in real time: ahead of other work where the system allows it.
    thread_->start(QThread::TimeCriticalPriority);
}

// A new thread serves the next sound.
void SoundOutput::AbandonThread() {
    player_->abandoned = true;
    AbandonSoundThread(thread_, player_);
    thread_ = nullptr;
    player_ = nullptr;
}

void SoundOutput::Play(SoundMaker maker) {
    if (thread_ == nullptr) {
        StartThread();
    }
    const std::uint64_t id = ++playId_;
    playing_ = true;
    answerTimer_->start();
    QMetaObject::invokeMethod(
        player_, [player = player_, id, maker = std::move(maker)] { player->Start(id, maker); });
}

void SoundOutput::Stop() {
    if (!playing_) {
        return;
    }
    if (answerTimer_->isActive()) {
        // Not started yet: nothing has been heard, so there is nothing to cut.
        answerTimer_->stop();
        AbandonThread();
        playing_ = false;
        emit finished();
        return;
    }
    QMetaObject::invokeMethod(player_, [player = player_] { player->Cut(); });
}

void SoundOutput::OnStarted(std::uint64_t id) {
    if (id == playId_) {
        answerTimer_->stop();
    }
}

void SoundOutput::OnEnded(std::uint64_t id, std::optional<SoundFailure> failure) {
    if (id != playId_ || !playing_) {
        return;
    }
    answerTimer_->stop();
    playing_ = false;
    if (failure) {
        emit failed(*failure);
    } else {
        emit finished();
    }
}

void SoundOutput::OnNoAnswer() {
    AbandonThread();
    playing_ = false;
    emit failed(SoundFailure::NoAnswer);
}

}  // namespace kirune::platform
