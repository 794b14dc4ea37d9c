/*
 * Builds the main window: labels, two text boxes, buttons, spin boxes and a check box on a fixed
 * canvas inside a scroll area, each placed at a design rectangle scaled to the screen's dpi. Every
 * click and value change is forwarded to presenter_, which decides what happens. The presenter
 * calls back into the window through the methods below to read and write the text boxes as
 * Shift_JIS, use the clipboard, ask for file paths, play or export sound and listen. TOperations
 * gathers the conversions, clipboard and path choosers the window uses. The widgets must exist
 * before the constructor connects them.
 */
#include "Main.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

#include "qt/audio/sound_input.h"
#include "qt/audio/sound_output.h"
#include "qt/desktop/box_text.h"
#include "qt/desktop/clipboard.h"
#include "qt/desktop/design_scale.h"
#include "qt/desktop/dialog_keys.h"
#include "qt/desktop/error_box.h"
#include "qt/desktop/sound_file_listen.h"
#include "qt/desktop/text_box.h"
#include "qt/desktop/wav_export.h"
#include "sound/sound_settings.h"
#include "sound/tone.h"

namespace kirune {

namespace {

// The client area at design size: the controls with a margin of 8 on the right and at the
// bottom as on the left. With the desktop's frame around it the window measures about
// 514 x 645 at 120 dpi.
constexpr QSize kDesignClientSize(505, 617);
// Where the window is moved to, scaled like every other design value.
constexpr QPoint kDesignPosition(192, 112);

// Tried in order: the font the layout was drawn with, then the Japanese Gothic faces of
// Linux desktops, proportional ones first as it is.
QStringList FontFamilies() {
    // setFamilies tries these in order and uses the first that is installed.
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
    // Pixel size comes from the design scale, so text grows with the dpi together with the scaled
    // geometry.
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
    // expandedTo only grows: a design size that already fits is kept.
    label->resize(label->size().expandedTo(label->sizeHint()));
}

QPushButton* NewButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    // With autoDefault off the button never becomes the default button that Enter presses, so
    // Enter stays with the focused control.
    button->setAutoDefault(false);
    return button;
}

QSpinBox* NewSpinBox(const SettingRange& range, const char* suffix, QWidget* parent) {
    auto* spinBox = new QSpinBox(parent);
    spinBox->setRange(range.min, range.max);
    spinBox->setSingleStep(range.step);
    // The value is set before any connection exists, so it sends nothing to presenter_.
    spinBox->setValue(range.initial);
    spinBox->setSuffix(QLatin1String(suffix));
    return spinBox;
}

QString ChooseWavPath(QWidget* parent) {
    // Suggests kirune.wav; an empty result means the dialog was cancelled, which SaveWav checks.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("WAV保存"),
                                        QStringLiteral("kirune.wav"),
                                        QStringLiteral("WAV (*.wav)"));
}

QString ChooseSoundPath(QWidget* parent) {
    // The last filter lets any file be picked; whether it can be read is left to
    // ListenToSoundFile.
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("音声ファイルを聞き取る"), QString(),
        QStringLiteral("音声ファイル (*.wav *.flac *.ogg *.oga *.opus *.mp3 *.aif *.aiff *.au);;"
                       "すべてのファイル (*)"));
}

// The controls keep their places when the window shrinks: they sit on a canvas of fixed
// size that scrolls.
QWidget* NewScrolledCanvas(QWidget* window, QSize size) {
    auto* scrollArea = new QScrollArea(window);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    // setWidget hands the canvas to the scroll area, which owns it from then on.
    auto* canvas = new QWidget;
    canvas->setFixedSize(size);
    scrollArea->setWidget(canvas);
    // The layout makes the scroll area fill the window; scroll bars appear once the window is
    // smaller than the fixed canvas.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea);
    return canvas;
}

}  // namespace

TOperations TOperations::Real() {
    // The path choosers open the desktop's file dialogs.
    return {window::Conversions::Real(), &platform::SystemClipboard(), ChooseWavPath,
            ChooseSoundPath};
}

TfrmMain::TfrmMain(const TOperations& operations, QWidget* parent)
    : QWidget(parent),
      operations_(operations),
      sound_(new platform::SoundOutput(this)),
      listening_(new platform::SoundInput(this)),
      presenter_(*this, *this, operations.conversions) {
    // Scale from the vertical logical dpi; every design size, rectangle and point below goes
    // through it.
    const platform::DesignScale scale(logicalDpiY());
    setWindowTitle(QStringLiteral("Kirune - Tonsumi"));
    setFont(WindowFont(scale));
    setPalette(DialogPalette(palette()));

    // Created first, since every control is its child.
    QWidget* canvas = NewScrolledCanvas(this, scale(kDesignClientSize));
    lblSource = new QLabel(QStringLiteral("ひらがな(&H)"), canvas);
    lblResult = new QLabel(QStringLiteral("モールス符号(&M)"), canvas);
    mmMorse = new platform::TextBox(platform::InputMode::Disabled, canvas);
    mmHiragana = new platform::TextBox(platform::InputMode::Hiragana, canvas);
    btnEncode = NewButton(QStringLiteral("ひらがな >> モールス(&E)"), canvas);
    btnDecode = NewButton(QStringLiteral("ひらがな << モールス(&D)"), canvas);
    btnOptimumCopy =
        NewButton(QStringLiteral("適当に改行を入れてモールス符号をClipboardへ(&C)"), canvas);
    // The sound controls must exist before the placements list refers to them.
    CreateSoundControls(canvas);

    // Each control's Qt object name is its member name, and its rectangle is in design pixels
    // before scaling.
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
        {chkWabun, "chkWabun", {302, 552, 195, 25}},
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
    // Runs after placement, so growth starts from the scaled design rectangle.
    for (QLabel* label : {lblSource, lblResult, lblSpeed, lblFarnsworth, lblTone}) {
        GrowToCaption(label);
    }
    const QWidget* tabOrder[] = {mmHiragana, mmMorse,       btnEncode,    btnDecode, btnOptimumCopy,
                                 btnPlay,    seSpeed,       seFarnsworth, seTone,    chkWabun,
                                 btnSaveWav, btnListenFile, btnListenMic};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        // Each pair chains one control to the next, giving the array's order; const_cast only
        // because the array holds pointers to const.
        setTabOrder(const_cast<QWidget*>(tabOrder[i - 1]), const_cast<QWidget*>(tabOrder[i]));
    }
    platform::AddDialogKeys(this);

    // Each button calls one parameterless Presenter method through OnClick.
    OnClick(btnEncode, &window::Presenter::Encode);
    OnClick(btnDecode, &window::Presenter::Decode);
    OnClick(btnOptimumCopy, &window::Presenter::CopyForClipboard);
    OnClick(btnPlay, &window::Presenter::PlayOrStop);
    OnClick(btnSaveWav, &window::Presenter::SaveWav);
    OnClick(btnListenFile, &window::Presenter::ListenToFile);
    OnClick(btnListenMic, &window::Presenter::ListenOrStop);

    move(scale(kDesignPosition));
    // Resized to the canvas size, so no scroll bar shows at start.
    resize(scale(kDesignClientSize));
    mmHiragana->setFocus();
}

void TfrmMain::CreateSoundControls(QWidget* canvas) {
    // Captions kept as Shift_JIS constants are converted for Qt.
    btnPlay = NewButton(platform::FromSjis(window::kPlayCaption), canvas);
    lblSpeed = new QLabel(QStringLiteral("速さ(&S)"), canvas);
    seSpeed = NewSpinBox(kSpeedRange, " WPM", canvas);
    lblFarnsworth = new QLabel(QStringLiteral("実効速度(&F)"), canvas);
    // The overall-speed range first follows the initial character speed; ShowOverallSpeed changes
    // it later.
    seFarnsworth = NewSpinBox(OverallSpeedRange(kSpeedRange.initial), " WPM", canvas);
    lblTone = new QLabel(QStringLiteral("音程(&T)"), canvas);
    seTone = NewSpinBox(kToneRange, " Hz", canvas);
    chkWabun = new QCheckBox(QStringLiteral("和文モールス(&J)"), canvas);
    // Qt gives a check box the focus when its key or a click toggles it; the box being typed
    // in keeps it. Tab still reaches it.
    chkWabun->setFocusPolicy(Qt::TabFocus);
    btnSaveWav = NewButton(QStringLiteral("WAV保存(&W)..."), canvas);
    btnListenFile = NewButton(QStringLiteral("音声ファイルを聞き取る(&L)..."), canvas);
    btnListenMic = NewButton(platform::FromSjis(window::kListenCaption), canvas);
    // Connected only after the initial values are set, so building the boxes sends nothing to the
    // presenter.
    connect(seSpeed, &QSpinBox::valueChanged, this,
            [this](int speed) { presenter_.SetSpeed(speed); });
    connect(seFarnsworth, &QSpinBox::valueChanged, this,
            [this](int overallSpeed) { presenter_.SetOverallSpeed(overallSpeed); });
    connect(seTone, &QSpinBox::valueChanged, this, [this](int tone) { presenter_.SetTone(tone); });
    connect(chkWabun, &QCheckBox::toggled, this, [this](bool on) { presenter_.SetWabun(on); });
    connect(sound_, &platform::SoundOutput::finished, this, [this] { presenter_.SoundEnded(); });
    connect(sound_, &platform::SoundOutput::failed, this,
            [this](SoundFailure failure) { presenter_.SoundFailed(failure); });
    connect(listening_, &platform::SoundInput::heard, this,
            [this](const QString& morse) { presenter_.Heard(platform::ToSjis(morse)); });
    connect(listening_, &platform::SoundInput::failed, this,
            [this](ListenFailure failure) { presenter_.ListeningFailed(failure); });
    connect(listening_, &platform::SoundInput::finished, this,
            [this] { presenter_.ListeningEnded(); });
}

void TfrmMain::OnClick(QPushButton* button, void (window::Presenter::*command)()) {
    // The lambda keeps the member-function pointer and calls it on presenter_ at each click.
    connect(button, &QPushButton::clicked, this, [this, command] { (presenter_.*command)(); });
}

SjisText TfrmMain::HiraganaText() {
    // The text boxes convert to and from Shift_JIS, so the presenter only ever sees SjisText.
    return mmHiragana->ReadSjis();
}

SjisText TfrmMain::MorseText() {
    return mmMorse->ReadSjis();
}

void TfrmMain::SetHiraganaText(const SjisText& text) {
    mmHiragana->WriteSjis(text);
}

void TfrmMain::SetMorseText(const SjisText& text) {
    mmMorse->WriteSjis(text);
}

void TfrmMain::AppendMorseText(const SjisText& text) {
    // A separate cursor at the document's end inserts there without replacing the text and without
    // moving the box's own cursor.
    QTextCursor end(mmMorse->document());
    end.movePosition(QTextCursor::End);
    end.insertText(platform::FromSjis(text));
}

void TfrmMain::PlaceOnClipboard(const SjisText& text) {
    operations_.clipboard->PlaceText(text);
}

void TfrmMain::SetPlayCaption(const SjisText& caption) {
    btnPlay->setText(platform::FromSjis(caption));
}

void TfrmMain::SetListenCaption(const SjisText& caption) {
    btnListenMic->setText(platform::FromSjis(caption));
}

void TfrmMain::ShowOverallSpeed(const SettingRange& range, int value) {
    // The range is set first so the value is checked against the new limits; setRange may clamp
    // and setValue may emit valueChanged, which reaches presenter_.SetOverallSpeed through the
    // connection in CreateSoundControls.
    seFarnsworth->setRange(range.min, range.max);
    seFarnsworth->setValue(value);
}

void TfrmMain::SaveWav(SjisText morse, const SoundSettings& settings) {
    const QString path = operations_.chooseWavPath(this);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty()) {
        return;
    }
    // QFile::encodeName gives the path in the file system's local 8-bit encoding; the tone becomes
    // a double and the rate is kWavDefaultRate.
    platform::ExportWav(this,
                        {QFile::encodeName(path).toStdString(), std::move(morse), settings.Timing(),
                         static_cast<double>(settings.tone), kWavDefaultRate});
}

std::optional<SjisText> TfrmMain::ListenToSoundFile() {
    const QString path = operations_.chooseSoundPath(this);
    if (path.isEmpty()) {
        // nullopt tells the presenter that no file was chosen, as distinct from a file that was
        // heard.
        return std::nullopt;
    }
    return platform::ListenToSoundFile(this, path);
}

void TfrmMain::ShowError(const SjisText& message) {
    platform::ShowErrorBox(this, message);
}

bool TfrmMain::Playing() const {
    return sound_->Playing();
}

void TfrmMain::Play(SjisText morse, const SoundSettings& settings) {
    const MorseTiming timing = settings.Timing();
    const double tone = settings.tone;
    // Morse, timing and tone are captured by value, so the tone is made later, when SoundOutput
    // calls with its sample rate, without referring back to settings.
    sound_->Play([morse = std::move(morse), timing, tone](int sampleRate) {
        return MorseTone(morse, timing, tone, sampleRate);
    });
}

void TfrmMain::StopSound() {
    sound_->Stop();
}

bool TfrmMain::Listening() const {
    return listening_->Listening();
}

void TfrmMain::StartListening() {
    listening_->Start();
}

void TfrmMain::StopListening() {
    listening_->Stop();
}

}  // namespace kirune
