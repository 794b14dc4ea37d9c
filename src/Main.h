#pragma once

#include <QWidget>

#include "shared/sjis_text.h"
#include "sound/keying.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace kirune {

namespace platform {
class Clipboard;
class SoundInput;
class SoundOutput;
class TextBox;
enum class SoundFailure;
enum class ListenFailure;
}  // namespace platform

// What the three commands do with a text, and where the copy goes. The program uses the
// real ones; a test can put in one that fails.
struct TOperations {
    SjisText (*encode)(const SjisText& hiragana);
    SjisText (*decode)(const SjisText& morse);
    SjisText (*formatForClipboard)(const SjisText& morse);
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
class TfrmMain : public QWidget {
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
    QPushButton* btnSaveWav;
    QPushButton* btnListenFile;
    QPushButton* btnListenMic;

  private:
    void btnEncodeClick();
    void btnDecodeClick();
    void btnOptimumCopyClick();
    void btnPlayClick();
    void btnSaveWavClick();
    void btnListenFileClick();
    void btnListenMicClick();

    void CreateSoundControls(QWidget* canvas);
    MorseTiming Timing() const;
    void OnSoundEnded();
    void OnSoundFailed(platform::SoundFailure failure);
    void OnHeard(const QString& morse);
    void OnListeningFailed(platform::ListenFailure failure);
    void OnListeningEnded();

    void OnClick(QPushButton* button, void (TfrmMain::*handler)());

    TOperations operations_;
    platform::SoundOutput* sound_;
    platform::SoundInput* listening_;
};

}  // namespace kirune
