#include "qt/audio/sound_input.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "qt/audio/sound_threads.h"
#include "sound/morse_listener.h"

namespace kirune::platform {

namespace {

constexpr int kSampleRate = 16000;
// How much the server gathers before handing it over: the sign after its gap comes at
// most this much later.
constexpr int kBufferMilliseconds = 50;

QAudioFormat InputFormat(const QAudioDevice& device) {
    QAudioFormat format;
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    format.setSampleRate(kSampleRate);
    if (device.isFormatSupported(format)) {
        return format;
    }
    format = device.preferredFormat();
    if (format.sampleRate() < MorseListener::kLowestRate ||
        format.sampleRate() > MorseListener::kHighestRate) {
        format.setSampleRate(48000);
    }
    return format;
}

// One frame's channels, as a mono sample.
float MonoSample(const char* frame, const QAudioFormat& format) {
    const int channels = format.channelCount();
    float sum = 0;
    for (int channel = 0; channel < channels; ++channel) {
        sum += format.normalizedSampleValue(frame + channel * format.bytesPerSample());
    }
    return sum / float(channels);
}

}  // namespace

// Lives on the sound thread: runs the source and the decoder, and reports what it hears.
class SoundListener : public QObject {
  public:
    explicit SoundListener(SoundInput* input) : input_(input) {}

    // Once abandoned, a late answer from the server starts nothing.
    std::atomic<bool> abandoned{false};

    void Start(std::uint64_t id) {
        id_ = id;
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (abandoned) {
            return;
        }
        if (device.isNull()) {
            Fail(ListenFailure::NoDevice);
            return;
        }
        format_ = InputFormat(device);
        listener_.emplace(format_.sampleRate());
        source_ = std::make_unique<QAudioSource>(device, format_);
        source_->setBufferSize(format_.bytesForDuration(kBufferMilliseconds * 1000));
        stream_ = source_->start();
        if (abandoned) {
            Close();
            return;
        }
        if (stream_ == nullptr || source_->error() != QAudio::NoError) {
            source_.reset();
            Fail(ListenFailure::CannotOpen);
            return;
        }
        QObject::connect(stream_, &QIODevice::readyRead, this, [this] { Read(); });
        Post([](SoundInput& input) { input.answerTimer_->stop(); });
    }

    void Stop() {
        if (source_) {
            Read();
            source_->stop();
            source_.reset();
        }
        if (listener_) {
            listener_->Finish();
            Report(QString::fromStdString(listener_->TakeText()));
            listener_.reset();
        }
        Post([](SoundInput& input) { emit input.finished(); });
    }

    // Stops the source without a word: nobody is listening any more.
    void Close() {
        if (source_) {
            source_->stop();
            source_.reset();
        }
        listener_.reset();
    }

  private:
    void Read() {
        const QByteArray bytes = stream_->readAll();
        const int frameBytes = format_.bytesPerFrame();
        samples_.resize(std::size_t(bytes.size() / frameBytes));
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            samples_[i] = MonoSample(bytes.constData() + qsizetype(i) * frameBytes, format_);
        }
        listener_->Process(samples_);
        const std::string text = listener_->TakeText();
        if (!text.empty()) {
            Report(QString::fromStdString(text));
        }
    }

    void Fail(ListenFailure failure) {
        Post([failure](SoundInput& input) { emit input.failed(failure); });
    }

    void Report(const QString& text) {
        Post([text](SoundInput& input) { emit input.heard(text); });
    }

    // Runs `call` on the input's thread, unless the input is gone or has given this
    // listening up.
    void Post(std::function<void(SoundInput&)> call) {
        QMetaObject::invokeMethod(
            input_,
            [input = input_, id = id_, call = std::move(call)] {
                if (input && input->listenId_ == id) {
                    call(*input);
                }
            },
            Qt::QueuedConnection);
    }

    QPointer<SoundInput> input_;
    std::uint64_t id_ = 0;
    QAudioFormat format_;
    std::optional<MorseListener> listener_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* stream_ = nullptr;
    std::vector<float> samples_;
};

SoundInput::SoundInput(QObject* parent) : QObject(parent), answerTimer_(new QTimer(this)) {
    answerTimer_->setSingleShot(true);
    answerTimer_->setInterval(kSoundServerAnswerTimeout);
    connect(answerTimer_, &QTimer::timeout, this, &SoundInput::OnNoAnswer);
    connect(this, &SoundInput::failed, this, [this] {
        answerTimer_->stop();
        listening_ = false;
    });
    connect(this, &SoundInput::finished, this, [this] { listening_ = false; });
}

SoundInput::~SoundInput() {
    if (thread_ == nullptr) {
        return;
    }
    if (answerTimer_->isActive()) {
        AbandonThread();
        return;
    }
    // The source is closed on its own thread; a server that stops answering could hold that
    // up, and then the program ends without waiting for it.
    QMetaObject::invokeMethod(listener_, [listener = listener_] {
        listener->Close();
        QThread::currentThread()->quit();
    });
    if (thread_->wait(kSoundCloseTimeout)) {
        delete listener_;
        delete thread_;
    } else {
        NoteSoundThreadStuck();
    }
}

void SoundInput::StartThread() {
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("listening"));
    listener_ = new SoundListener(this);
    listener_->moveToThread(thread_);
    thread_->start();
}

// A new thread serves the next listening; what the old one may still say is dropped.
void SoundInput::AbandonThread() {
    listener_->abandoned = true;
    AbandonSoundThread(thread_, listener_);
    thread_ = nullptr;
    listener_ = nullptr;
    ++listenId_;
}

void SoundInput::Start() {
    if (thread_ == nullptr) {
        StartThread();
    }
    listening_ = true;
    answerTimer_->start();
    QMetaObject::invokeMethod(
        listener_, [listener = listener_, id = ++listenId_] { listener->Start(id); },
        Qt::QueuedConnection);
}

void SoundInput::Stop() {
    if (!listening_) {
        return;
    }
    if (answerTimer_->isActive()) {
        // Not listening yet: nothing has been heard, so there is nothing to end.
        answerTimer_->stop();
        AbandonThread();
        listening_ = false;
        emit finished();
        return;
    }
    QMetaObject::invokeMethod(
        listener_, [listener = listener_] { listener->Stop(); }, Qt::QueuedConnection);
}

void SoundInput::OnNoAnswer() {
    AbandonThread();
    emit failed(ListenFailure::NoAnswer);
}

}  // namespace kirune::platform
