#include "qt/audio/sound_input.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <cstring>
#include <optional>
#include <vector>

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

    void Start() {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            Fail(ListenFailure::NoDevice);
            return;
        }
        format_ = InputFormat(device);
        listener_.emplace(format_.sampleRate());
        source_ = std::make_unique<QAudioSource>(device, format_);
        source_->setBufferSize(format_.bytesForDuration(kBufferMilliseconds * 1000));
        stream_ = source_->start();
        if (stream_ == nullptr || source_->error() != QAudio::NoError) {
            source_.reset();
            Fail(ListenFailure::CannotOpen);
            return;
        }
        QObject::connect(stream_, &QIODevice::readyRead, this, [this] { Read(); });
    }

    void Stop() {
        if (source_) {
            Read();
            source_->stop();
            source_.reset();
        }
        if (listener_) {
            listener_->Finish();
            Report(&SoundInput::heard, QString::fromStdString(listener_->TakeText()));
            listener_.reset();
        }
        QMetaObject::invokeMethod(input_, &SoundInput::finished, Qt::QueuedConnection);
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
            Report(&SoundInput::heard, QString::fromStdString(text));
        }
    }

    void Fail(ListenFailure failure) {
        QMetaObject::invokeMethod(
            input_, [input = input_, failure] { emit input->failed(failure); },
            Qt::QueuedConnection);
    }

    void Report(void (SoundInput::*signal)(const QString&), const QString& text) {
        QMetaObject::invokeMethod(
            input_, [input = input_, signal, text] { (input->*signal)(text); },
            Qt::QueuedConnection);
    }

    SoundInput* input_;
    QAudioFormat format_;
    std::optional<MorseListener> listener_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* stream_ = nullptr;
    std::vector<float> samples_;
};

SoundInput::SoundInput(QObject* parent)
    : QObject(parent), thread_(new QThread(this)), listener_(new SoundListener(this)) {
    listener_->moveToThread(thread_);
    connect(thread_, &QThread::finished, listener_, &QObject::deleteLater);
    connect(this, &SoundInput::failed, this, [this] { listening_ = false; });
    connect(this, &SoundInput::finished, this, [this] { listening_ = false; });
    thread_->start();
}

SoundInput::~SoundInput() {
    QMetaObject::invokeMethod(
        listener_, [listener = listener_] { listener->Stop(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

void SoundInput::Start() {
    listening_ = true;
    QMetaObject::invokeMethod(
        listener_, [listener = listener_] { listener->Start(); }, Qt::QueuedConnection);
}

void SoundInput::Stop() {
    QMetaObject::invokeMethod(
        listener_, [listener = listener_] { listener->Stop(); }, Qt::QueuedConnection);
}

}  // namespace kirune::platform
