#include "Main.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

#include "clipboard/format.h"
#include "conversion/conversion.h"
#include "qt/desktop/clipboard.h"
#include "qt/desktop/design_scale.h"
#include "qt/desktop/dialog_keys.h"
#include "qt/desktop/error_box.h"
#include "qt/desktop/sound_file_listen.h"
#include "qt/audio/sound_input.h"
#include "qt/audio/sound_output.h"
#include "qt/desktop/text_box.h"
#include "platform/text_encoding.h"
#include "qt/desktop/wav_export.h"
#include "sound/keying.h"

namespace kirune {

namespace {

// The client area at design size: the controls with a margin of 8 on the right and at the
// bottom as on the left. With the desktop's frame around it the window measures about
// 514 x 645 at 120 dpi.
constexpr QSize kDesignClientSize(505, 617);
constexpr QPoint kDesignPosition(192, 112);

// Tried in order: the font the layout was drawn with, then the Japanese Gothic faces of
// Linux desktops, proportional ones first as it is.
QStringList FontFamilies() {
    return {
        QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
        QStringLiteral("IPAPGothic"),      QStringLiteral("IPAexGothic"),
        QStringLiteral("IPAGothic"),       QStringLiteral("VL PGothic"),
        QStringLiteral("TakaoPGothic"),    QStringLiteral("Noto Sans CJK JP"),
    };
}

QFont WindowFont(const platform::DesignScale& scale) {
    QFont font;
    font.setFamilies(FontFamilies());
    font.setPixelSize(scale.FontPixels());
    return font;
}

// The colour of a dialog: the button face behind everything but the text boxes.
QPalette DialogPalette(QPalette palette) {
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    return palette;
}

// The design's labels size themselves to their caption; in a fallback font the caption
// may need a few pixels more than the design gave it, and would otherwise be cut off.
void GrowToCaption(QLabel* label) {
    label->resize(label->size().expandedTo(label->sizeHint()));
}

QPushButton* NewButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    return button;
}

struct SpinRange {
    int min, max, step, value;
    const char* suffix;
};

QSpinBox* NewSpinBox(const SpinRange& range, QWidget* parent) {
    auto* spinBox = new QSpinBox(parent);
    spinBox->setRange(range.min, range.max);
    spinBox->setSingleStep(range.step);
    spinBox->setValue(range.value);
    spinBox->setSuffix(QLatin1String(range.suffix));
    return spinBox;
}

const QString kPlayCaption = QStringLiteral("再生(&P)");
const QString kStopCaption = QStringLiteral("停止(&P)");

QString ChooseWavPath(QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("WAV保存"),
                                        QStringLiteral("kirune.wav"),
                                        QStringLiteral("WAV (*.wav)"));
}

const QString kListenCaption = QStringLiteral("マイクで聞き取る(&R)");
const QString kStopListeningCaption = QStringLiteral("聞き取りを止める(&R)");

QString ChooseSoundPath(QWidget* parent) {
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("音声ファイルを聞き取る"), QString(),
        QStringLiteral("音声ファイル (*.wav *.flac *.ogg *.oga *.opus *.mp3 *.aif *.aiff *.au);;"
                       "すべてのファイル (*)"));
}

QString FailureMessage(platform::SoundFailure failure) {
    switch (failure) {
        case platform::SoundFailure::NoDevice:
            return QStringLiteral("音を出せません: サウンドサーバーか音声の出力先が見つかりません");
        case platform::SoundFailure::NoAnswer:
            return QStringLiteral("音を出せません: サウンドサーバーが応答しません");
        case platform::SoundFailure::Refused:
            return QStringLiteral("音を出せません: サウンドサーバーが再生を受け付けません");
    }
    return QStringLiteral("音を出せません");
}

// The controls keep their places when the window shrinks: they sit on a canvas of fixed
// size that scrolls.
QWidget* NewScrolledCanvas(QWidget* window, QSize size) {
    auto* scrollArea = new QScrollArea(window);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    auto* canvas = new QWidget;
    canvas->setFixedSize(size);
    scrollArea->setWidget(canvas);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea);
    return canvas;
}

}  // namespace

TOperations TOperations::Real() {
    return {EncodeKana,    DecodeMorse,    FormatForClipboard, &platform::SystemClipboard(),
            ChooseWavPath, ChooseSoundPath};
}

TfrmMain::TfrmMain(const TOperations& operations, QWidget* parent)
    : QWidget(parent),
      operations_(operations),
      sound_(new platform::SoundOutput(this)),
      listening_(new platform::SoundInput(this)) {
    const platform::DesignScale scale(logicalDpiY());
    setWindowTitle(QStringLiteral("Kirune - Tonsumi"));
    setFont(WindowFont(scale));
    setPalette(DialogPalette(palette()));

    QWidget* canvas = NewScrolledCanvas(this, scale(kDesignClientSize));
    lblSource = new QLabel(QStringLiteral("ひらがな(&H)"), canvas);
    lblResult = new QLabel(QStringLiteral("モールス符号(&M)"), canvas);
    mmMorse = new platform::TextBox(platform::InputMode::Disabled, canvas);
    mmHiragana = new platform::TextBox(platform::InputMode::Hiragana, canvas);
    btnEncode = NewButton(QStringLiteral("ひらがな >> モールス(&E)"), canvas);
    btnDecode = NewButton(QStringLiteral("ひらがな << モールス(&D)"), canvas);
    btnOptimumCopy =
        NewButton(QStringLiteral("適当に改行を入れてモールス符号をClipboardへ(&C)"), canvas);
    CreateSoundControls(canvas);

    const struct {
        QWidget* control;
        const char* name;
        QRect design;
    } placements[] = {
        {lblSource, "lblSource", {16, 16, 75, 15}},
        {lblResult, "lblResult", {16, 264, 107, 15}},
        {mmMorse, "mmMorse", {8, 296, 489, 185}},
        {mmHiragana, "mmHiragana", {8, 48, 489, 169}},
        {btnEncode, "btnEncode", {296, 224, 201, 25}},
        {btnDecode, "btnDecode", {296, 264, 201, 25}},
        {btnOptimumCopy, "btnOptimumCopy", {8, 488, 489, 25}},
        {btnPlay, "btnPlay", {8, 520, 121, 25}},
        {lblSpeed, "lblSpeed", {145, 525, 48, 15}},
        {seSpeed, "seSpeed", {197, 520, 89, 25}},
        {lblFarnsworth, "lblFarnsworth", {302, 525, 80, 15}},
        {seFarnsworth, "seFarnsworth", {386, 520, 111, 25}},
        {lblTone, "lblTone", {145, 557, 48, 15}},
        {seTone, "seTone", {197, 552, 89, 25}},
        {btnSaveWav, "btnSaveWav", {8, 552, 121, 25}},
        {btnListenFile, "btnListenFile", {8, 584, 241, 25}},
        {btnListenMic, "btnListenMic", {256, 584, 241, 25}},
    };
    for (const auto& place : placements) {
        place.control->setObjectName(QLatin1String(place.name));
        place.control->setGeometry(scale(place.design));
    }

    lblSource->setBuddy(mmHiragana);
    lblResult->setBuddy(mmMorse);
    lblSpeed->setBuddy(seSpeed);
    lblFarnsworth->setBuddy(seFarnsworth);
    lblTone->setBuddy(seTone);
    for (QLabel* label : {lblSource, lblResult, lblSpeed, lblFarnsworth, lblTone}) {
        GrowToCaption(label);
    }
    const QWidget* tabOrder[] = {mmHiragana,     mmMorse,    btnEncode,     btnDecode,
                                 btnOptimumCopy, btnPlay,    seSpeed,       seFarnsworth,
                                 seTone,         btnSaveWav, btnListenFile, btnListenMic};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(const_cast<QWidget*>(tabOrder[i - 1]), const_cast<QWidget*>(tabOrder[i]));
    }
    platform::AddDialogKeys(this);

    OnClick(btnEncode, &TfrmMain::btnEncodeClick);
    OnClick(btnDecode, &TfrmMain::btnDecodeClick);
    OnClick(btnOptimumCopy, &TfrmMain::btnOptimumCopyClick);
    OnClick(btnPlay, &TfrmMain::btnPlayClick);
    OnClick(btnSaveWav, &TfrmMain::btnSaveWavClick);
    OnClick(btnListenFile, &TfrmMain::btnListenFileClick);
    OnClick(btnListenMic, &TfrmMain::btnListenMicClick);

    move(scale(kDesignPosition));
    resize(scale(kDesignClientSize));
    mmHiragana->setFocus();
}

void TfrmMain::CreateSoundControls(QWidget* canvas) {
    btnPlay = NewButton(kPlayCaption, canvas);
    lblSpeed = new QLabel(QStringLiteral("速さ(&S)"), canvas);
    seSpeed = NewSpinBox({5, 60, 1, 20, " WPM"}, canvas);
    lblFarnsworth = new QLabel(QStringLiteral("実効速度(&F)"), canvas);
    seFarnsworth = NewSpinBox({5, 20, 1, 20, " WPM"}, canvas);
    lblTone = new QLabel(QStringLiteral("音程(&T)"), canvas);
    seTone = NewSpinBox({300, 1500, 10, 700, " Hz"}, canvas);
    btnSaveWav = NewButton(QStringLiteral("WAV保存(&W)..."), canvas);
    btnListenFile = NewButton(QStringLiteral("音声ファイルを聞き取る(&L)..."), canvas);
    btnListenMic = NewButton(kListenCaption, canvas);
    // The overall speed is at most the character speed; lowering that lowers it too.
    connect(seSpeed, &QSpinBox::valueChanged, seFarnsworth, &QSpinBox::setMaximum);
    connect(sound_, &platform::SoundOutput::finished, this, &TfrmMain::OnSoundEnded);
    connect(sound_, &platform::SoundOutput::failed, this, &TfrmMain::OnSoundFailed);
    connect(listening_, &platform::SoundInput::heard, this, &TfrmMain::OnHeard);
    connect(listening_, &platform::SoundInput::failed, this, &TfrmMain::OnListeningFailed);
    connect(listening_, &platform::SoundInput::finished, this, &TfrmMain::OnListeningEnded);
}

void TfrmMain::OnClick(QPushButton* button, void (TfrmMain::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] {
        platform::RunReportingFailures(this, [this, handler] { (this->*handler)(); });
    });
}

// Each command writes its target only once the conversion has succeeded, so a failure
// leaves both boxes as they were.

void TfrmMain::btnEncodeClick() {
    mmMorse->WriteSjis(operations_.encode(mmHiragana->ReadSjis()));
}

void TfrmMain::btnDecodeClick() {
    mmHiragana->WriteSjis(operations_.decode(mmMorse->ReadSjis()));
}

void TfrmMain::btnOptimumCopyClick() {
    operations_.clipboard->PlaceText(operations_.formatForClipboard(mmMorse->ReadSjis()));
}

MorseTiming TfrmMain::Timing() const {
    return {static_cast<double>(seSpeed->value()), static_cast<double>(seFarnsworth->value())};
}

// The text is taken as it stands now; editing the box while it sounds changes nothing heard.
void TfrmMain::btnPlayClick() {
    if (sound_->Playing()) {
        sound_->Stop();
        return;
    }
    SjisText morse = mmMorse->ReadSjis();
    if (!HasSign(morse)) {
        return;
    }
    const MorseTiming timing = Timing();
    const double tone = seTone->value();
    sound_->Play([morse = std::move(morse), timing, tone](int sampleRate) {
        return ToneGenerator(std::make_unique<MorseKeying>(morse, timing),
                             ToneFor(timing, tone, sampleRate));
    });
    btnPlay->setText(kStopCaption);
}

void TfrmMain::OnSoundEnded() {
    btnPlay->setText(kPlayCaption);
}

void TfrmMain::OnSoundFailed(platform::SoundFailure failure) {
    btnPlay->setText(kPlayCaption);
    platform::ShowErrorBox(this, platform::ToSjis(FailureMessage(failure)));
}

void TfrmMain::btnSaveWavClick() {
    SjisText morse = mmMorse->ReadSjis();
    if (!HasSign(morse)) {
        return;
    }
    const QString path = operations_.chooseWavPath(this);
    if (path.isEmpty()) {
        return;
    }
    platform::ExportWav(this, {QFile::encodeName(path).toStdString(), std::move(morse), Timing(),
                               static_cast<double>(seTone->value()), kWavDefaultRate});
}

// The Morse text heard in the file replaces the Morse box as one undo step; a cancelled or
// unreadable file leaves it as it was.
void TfrmMain::btnListenFileClick() {
    const QString path = operations_.chooseSoundPath(this);
    if (path.isEmpty()) {
        return;
    }
    if (const std::optional<SjisText> morse = platform::ListenToSoundFile(this, path)) {
        mmMorse->WriteSjis(*morse);
    }
}

void TfrmMain::btnListenMicClick() {
    if (listening_->Listening()) {
        listening_->Stop();
        return;
    }
    listening_->Start();
    btnListenMic->setText(kStopListeningCaption);
}

// Each sign is added at the end of the Morse box as it is heard, wherever the user's own
// cursor stands.
void TfrmMain::OnHeard(const QString& morse) {
    QTextCursor end(mmMorse->document());
    end.movePosition(QTextCursor::End);
    end.insertText(morse);
}

void TfrmMain::OnListeningFailed(platform::ListenFailure failure) {
    btnListenMic->setText(kListenCaption);
    platform::ShowErrorBox(
        this,
        platform::ToSjis(failure == platform::ListenFailure::NoDevice
                             ? QStringLiteral("マイクで聞き取れません: 音声の入力が見つかりません")
                             : QStringLiteral("マイクで聞き取れません: 音声の入力を開けません")));
}

void TfrmMain::OnListeningEnded() {
    btnListenMic->setText(kListenCaption);
}

}  // namespace kirune
