#pragma once

#include <QWidget>

#include "shared/sjis_text.h"
#include "window/presenter.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kirune {

namespace platform {
class Clipboard;
class SoundInput;
class SoundOutput;
class TextBox;
}  // namespace platform

// What the three commands do with a text, where the copy goes, and the files asked of the
// user. The program uses the real ones; a test can put in one that fails.
struct TOperations {
    window::Conversions conversions;
    platform::Clipboard* clipboard;
    // The WAV file to write, asked of the user; empty when they cancel.
    QString (*chooseWavPath)(QWidget* parent);
    // The sound file to listen to, asked of the user; empty when they cancel.
    QString (*chooseSoundPath)(QWidget* parent);

    static TOperations Real();
};

// The program's one window: the hiragana box above, the Morse box below, the buttons that
// convert between them and copy the Morse text, and below them the sound of the Morse text:
// play, its settings, a WAV file, and Morse heard in a sound file or on the microphone.
// It draws them and hands every press and setting to the window's behaviour
// (window::Presenter), which tells it what to show.
class TfrmMain : public QWidget, private window::View, private window::Devices {
    Q_OBJECT

  public:
    explicit TfrmMain(const TOperations& operations = TOperations::Real(),
                      QWidget* parent = nullptr);

    platform::TextBox* mmMorse;
    platform::TextBox* mmHiragana;
    QPushButton* btnEncode;
    QLabel* lblSource;
    QLabel* lblResult;
    QPushButton* btnDecode;
    QPushButton* btnOptimumCopy;
    QPushButton* btnPlay;
    QLabel* lblSpeed;
    QSpinBox* seSpeed;
    QLabel* lblFarnsworth;
    QSpinBox* seFarnsworth;
    QLabel* lblTone;
    QSpinBox* seTone;
    QCheckBox* chkWabun;
    QPushButton* btnSaveWav;
    QPushButton* btnListenFile;
    QPushButton* btnListenMic;

  private:
    void CreateSoundControls(QWidget* canvas);
    void OnClick(QPushButton* button, void (window::Presenter::*command)());

    // window::View
    SjisText HiraganaText() override;
    SjisText MorseText() override;
    void SetHiraganaText(const SjisText& text) override;
    void SetMorseText(const SjisText& text) override;
    void AppendMorseText(const SjisText& text) override;
    void PlaceOnClipboard(const SjisText& text) override;
    void SetPlayCaption(const SjisText& caption) override;
    void SetListenCaption(const SjisText& caption) override;
    void ShowOverallSpeed(const SettingRange& range, int value) override;
    void SaveWav(SjisText morse, const SoundSettings& settings) override;
    std::optional<SjisText> ListenToSoundFile() override;
    void ShowError(const SjisText& message) override;

    // window::Devices
    bool Playing() const override;
    void Play(SjisText morse, const SoundSettings& settings) override;
    void StopSound() override;
    bool Listening() const override;
    void StartListening() override;
    void StopListening() override;

    TOperations operations_;
    platform::SoundOutput* sound_;
    platform::SoundInput* listening_;
    window::Presenter presenter_;
};

}  // namespace kirune
