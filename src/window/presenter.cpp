#include "window/presenter.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "clipboard/format.h"
#include "conversion/conversion.h"
#include "conversion/wabun.h"
#include "shared/error_message.h"
#include "sound/keying.h"

namespace kirune::window {

namespace {

SjisText SoundFailureMessage(SoundFailure failure) {
    switch (failure) {
        case SoundFailure::NoDevice:
            // 音を出せません: サウンドサーバーか音声の出力先が見つかりません
            return "\x89\xB9\x82\xF0\x8Fo\x82\xB9\x82\xDC\x82\xB9\x82\xF1: \x83T\x83"
                   "E\x83\x93"
                   "\x83h\x83T\x81[\x83o\x81[\x82\xA9\x89\xB9\x90\xBA\x82\xCC\x8Fo\x97\xCD\x90\xE6"
                   "\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
        case SoundFailure::NoAnswer:
            // 音を出せません: サウンドサーバーが応答しません
            return "\x89\xB9\x82\xF0\x8Fo\x82\xB9\x82\xDC\x82\xB9\x82\xF1: \x83T\x83"
                   "E\x83\x93"
                   "\x83h\x83T\x81[\x83o\x81["
                   "\x82\xAA\x89\x9E\x93\x9A\x82\xB5\x82\xDC\x82\xB9\x82\xF1";
        case SoundFailure::Refused:
            // 音を出せません: サウンドサーバーが再生を受け付けません
            return "\x89\xB9\x82\xF0\x8Fo\x82\xB9\x82\xDC\x82\xB9\x82\xF1: \x83T\x83"
                   "E\x83\x93"
                   "\x83h\x83T\x81[\x83o\x81[\x82\xAA\x8D\xC4\x90\xB6\x82\xF0\x8E\xF3\x82\xAF\x95t"
                   "\x82\xAF\x82\xDC\x82\xB9\x82\xF1";
    }
    return "\x89\xB9\x82\xF0\x8Fo\x82\xB9\x82\xDC\x82\xB9\x82\xF1";  // 音を出せません
}

SjisText ListenFailureMessage(ListenFailure failure) {
    switch (failure) {
        case ListenFailure::NoDevice:
            // マイクで聞き取れません: 音声の入力が見つかりません
            return "\x83}\x83"
                   "C\x83N\x82\xC5\x95\xB7\x82\xAB\x8E\xE6\x82\xEA\x82\xDC\x82\xB9\x82\xF1"
                   ": "
                   "\x89\xB9\x90\xBA\x82\xCC\x93\xFC\x97\xCD\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82"
                   "\xE8"
                   "\x82\xDC\x82\xB9\x82\xF1";
        case ListenFailure::NoAnswer:
            // マイクで聞き取れません: サウンドサーバーが応答しません
            return "\x83}\x83"
                   "C\x83N\x82\xC5\x95\xB7\x82\xAB\x8E\xE6\x82\xEA\x82\xDC\x82\xB9\x82\xF1: "
                   "\x83T\x83"
                   "E\x83\x93"
                   "\x83h\x83T\x81[\x83o\x81["
                   "\x82\xAA\x89\x9E\x93\x9A\x82\xB5\x82\xDC\x82\xB9\x82\xF1";
        case ListenFailure::CannotOpen:
            break;
    }
    // マイクで聞き取れません: 音声の入力を開けません
    return "\x83}\x83"
           "C\x83N\x82\xC5\x95\xB7\x82\xAB\x8E\xE6\x82\xEA\x82\xDC\x82\xB9\x82\xF1: "
           "\x89\xB9\x90\xBA\x82\xCC\x93\xFC\x97\xCD\x82\xF0\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1";
}

}  // namespace

Conversions Conversions::Real() {
    return {EncodeKana, DecodeMorse, FormatForClipboard, EncodeWabun, DecodeWabun};
}

Presenter::Presenter(View& view, Devices& devices, const Conversions& conversions)
    : view_(view), devices_(devices), conversions_(conversions) {}

// Each command changes the window only once its work has succeeded, so a failure leaves both
// boxes and the clipboard as they were.
template <typename Command>
void Presenter::Run(Command command) {
    try {
        command();
    } catch (const std::exception& failure) {
        view_.ShowError(MessageFor(failure));
    }
}

void Presenter::Encode() {
    const auto encode = wabun_ ? conversions_.encodeWabun : conversions_.encode;
    Run([this, encode] { view_.SetMorseText(encode(view_.HiraganaText())); });
}

void Presenter::Decode() {
    const auto decode = wabun_ ? conversions_.decodeWabun : conversions_.decode;
    Run([this, decode] { view_.SetHiraganaText(decode(view_.MorseText())); });
}

void Presenter::CopyForClipboard() {
    Run([this] { view_.PlaceOnClipboard(conversions_.formatForClipboard(view_.MorseText())); });
}

// The text is taken as it stands now; editing the box while it sounds changes nothing heard.
// Without a sign there is nothing to hear, and no device is even asked.
void Presenter::PlayOrStop() {
    Run([this] {
        if (devices_.Playing()) {
            devices_.StopSound();
            return;
        }
        SjisText morse = view_.MorseText();
        if (!HasSign(morse)) {
            return;
        }
        devices_.Play(std::move(morse), settings_);
        view_.SetPlayCaption(kStopCaption);
    });
}

void Presenter::SaveWav() {
    Run([this] {
        SjisText morse = view_.MorseText();
        if (HasSign(morse)) {
            view_.SaveWav(std::move(morse), settings_);
        }
    });
}

// The Morse text heard in the file replaces the Morse box as one undo step.
void Presenter::ListenToFile() {
    Run([this] {
        if (const std::optional<SjisText> morse = view_.ListenToSoundFile()) {
            view_.SetMorseText(*morse);
        }
    });
}

void Presenter::ListenOrStop() {
    Run([this] {
        if (devices_.Listening()) {
            devices_.StopListening();
            return;
        }
        devices_.StartListening();
        view_.SetListenCaption(kStopListeningCaption);
    });
}

// The overall speed is at most the character speed: lowering that lowers it too.
void Presenter::SetSpeed(int speed) {
    if (!kSpeedRange.Holds(speed)) {
        return;
    }
    settings_.speed = speed;
    const SettingRange overall = OverallSpeedRange(speed);
    settings_.overallSpeed = std::min(settings_.overallSpeed, overall.max);
    view_.ShowOverallSpeed(overall, settings_.overallSpeed);
}

void Presenter::SetOverallSpeed(int overallSpeed) {
    if (OverallSpeedRange(settings_.speed).Holds(overallSpeed)) {
        settings_.overallSpeed = overallSpeed;
    }
}

void Presenter::SetTone(int tone) {
    if (kToneRange.Holds(tone)) {
        settings_.tone = tone;
    }
}

void Presenter::SoundEnded() {
    view_.SetPlayCaption(kPlayCaption);
}

void Presenter::SoundFailed(SoundFailure failure) {
    view_.SetPlayCaption(kPlayCaption);
    view_.ShowError(WithFullStop(SoundFailureMessage(failure)));
}

// Each sign is added at the end of the Morse box as it is heard.
void Presenter::Heard(const SjisText& morse) {
    Run([this, &morse] { view_.AppendMorseText(morse); });
}

void Presenter::ListeningEnded() {
    view_.SetListenCaption(kListenCaption);
}

void Presenter::ListeningFailed(ListenFailure failure) {
    view_.SetListenCaption(kListenCaption);
    view_.ShowError(WithFullStop(ListenFailureMessage(failure)));
}

}  // namespace kirune::window
