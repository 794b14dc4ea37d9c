#include "Main.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "clipboard/format.h"
#include "conversion/conversion.h"
#include "platform/clipboard.h"
#include "platform/design_scale.h"
#include "platform/dialog_keys.h"
#include "platform/error_box.h"
#include "platform/text_box.h"

namespace kirune {

namespace {

// The client area at design size: the controls with a margin of 8 on the right and at the
// bottom as on the left. With the desktop's frame around it the window measures about
// 514 x 549 at 120 dpi.
constexpr QSize kDesignClientSize(505, 521);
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
    return {EncodeKana, DecodeMorse, FormatForClipboard, &platform::SystemClipboard()};
}

TfrmMain::TfrmMain(const TOperations& operations, QWidget* parent)
    : QWidget(parent), operations_(operations) {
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
    };
    for (const auto& place : placements) {
        place.control->setObjectName(QLatin1String(place.name));
        place.control->setGeometry(scale(place.design));
    }

    lblSource->setBuddy(mmHiragana);
    lblResult->setBuddy(mmMorse);
    GrowToCaption(lblSource);
    GrowToCaption(lblResult);
    setTabOrder(mmHiragana, mmMorse);
    setTabOrder(mmMorse, btnEncode);
    setTabOrder(btnEncode, btnDecode);
    setTabOrder(btnDecode, btnOptimumCopy);
    platform::AddDialogKeys(this);

    OnClick(btnEncode, &TfrmMain::btnEncodeClick);
    OnClick(btnDecode, &TfrmMain::btnDecodeClick);
    OnClick(btnOptimumCopy, &TfrmMain::btnOptimumCopyClick);

    move(scale(kDesignPosition));
    resize(scale(kDesignClientSize));
    mmHiragana->setFocus();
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

}  // namespace kirune
