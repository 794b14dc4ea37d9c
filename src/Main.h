#pragma once

#include <QWidget>

#include "shared/sjis_text.h"

class QLabel;
class QPushButton;

namespace kirune {

namespace platform {
class Clipboard;
class TextBox;
}  // namespace platform

// What the three commands do with a text, and where the copy goes. The program uses the
// real ones; a test can put in one that fails.
struct TOperations {
    SjisText (*encode)(const SjisText& hiragana);
    SjisText (*decode)(const SjisText& morse);
    SjisText (*formatForClipboard)(const SjisText& morse);
    platform::Clipboard* clipboard;

    static TOperations Real();
};

// The program's one window: the hiragana box above, the Morse box below, and the buttons
// that convert between them and copy the Morse text.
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

  private:
    void btnEncodeClick();
    void btnDecodeClick();
    void btnOptimumCopyClick();

    void OnClick(QPushButton* button, void (TfrmMain::*handler)());

    TOperations operations_;
};

}  // namespace kirune
