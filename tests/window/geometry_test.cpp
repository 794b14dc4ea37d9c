// The window's layout at whatever dpi the environment gives: CTest runs this at the
// offscreen platform's 96 dpi and again at the 120 dpi the layout was drawn for.
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "Main.h"
#include "qt/desktop/text_box.h"

namespace kirune {

namespace {

// Design pixels at the window's dpi, worked out independently of the program's arithmetic.
int Scaled(int design, int dpi) {
    // Rounds halves away from zero: at 96 dpi a design 489 is 391.2, so 391, and 617 is 493.6, so
    // 494.
    return static_cast<int>(std::lround(design * dpi / 120.0));
}

// Each of x, y, width and height is rounded on its own, not the edges. At 96 dpi, x 8 and width
// 489 give 6 and 391, a right edge of 397, where scaling the edge 497 would give 398.
QRect Scaled(const QRect& design, int dpi) {
    return {Scaled(design.x(), dpi), Scaled(design.y(), dpi), Scaled(design.width(), dpi),
            Scaled(design.height(), dpi)};
}

// The resolved family of each control's font must be one of these.
const QStringList kJapaneseGothic = {
    QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
    QStringLiteral("IPAPGothic"),      QStringLiteral("IPAexGothic"),
    QStringLiteral("IPAGothic"),       QStringLiteral("VL PGothic"),
    QStringLiteral("TakaoPGothic"),    QStringLiteral("Noto Sans CJK JP"),
};

}  // namespace

class GeometryTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before each test function, so every test gets a newly created and shown
    // window. The dpi is read once the window is exposed, and every expected value is scaled with
    // it.
    void init() {
        window_ = std::make_unique<TfrmMain>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        dpi_ = window_->logicalDpiY();
    }

    // Called after each test function. Destroying the window here keeps a resize in one test from
    // reaching the next.
    void cleanup() { window_.reset(); }

    // The layout is checked only at the two settings CTest runs, so any other dpi fails here.
    void dpiIsOneOfTheTestedSettings() { QVERIFY2(dpi_ == 96 || dpi_ == 120, "unexpected dpi"); }

    // fitsCaption marks the labels, whose size may grow to hold their caption. Every other control
    // must match its scaled design exactly.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("design");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("fitsCaption");
        QTest::newRow("lblSource")
            << "lblSource" << QRect(16, 16, 75, 15) << QStringLiteral("ひらがな(&H)") << true;
        QTest::newRow("lblResult")
            << "lblResult" << QRect(16, 264, 107, 15) << QStringLiteral("モールス符号(&M)") << true;
        QTest::newRow("mmMorse") << "mmMorse" << QRect(8, 296, 489, 185) << QString() << false;
        QTest::newRow("mmHiragana") << "mmHiragana" << QRect(8, 48, 489, 169) << QString() << false;
        QTest::newRow("btnEncode") << "btnEncode" << QRect(296, 224, 201, 25)
                                   << QStringLiteral("ひらがな >> モールス(&E)") << false;
        QTest::newRow("btnDecode") << "btnDecode" << QRect(296, 264, 201, 25)
                                   << QStringLiteral("ひらがな << モールス(&D)") << false;
        QTest::newRow("btnOptimumCopy")
            << "btnOptimumCopy" << QRect(8, 488, 489, 25)
            << QStringLiteral("適当に改行を入れてモールス符号をClipboardへ(&C)") << false;
        QTest::newRow("btnPlay") << "btnPlay" << QRect(8, 520, 121, 25)
                                 << QStringLiteral("再生(&P)") << false;
        QTest::newRow("lblSpeed") << "lblSpeed" << QRect(145, 525, 48, 15)
                                  << QStringLiteral("速さ(&S)") << true;
        QTest::newRow("seSpeed") << "seSpeed" << QRect(197, 520, 89, 25) << QStringLiteral("20 WPM")
                                 << false;
        QTest::newRow("lblFarnsworth")
            << "lblFarnsworth" << QRect(302, 525, 80, 15) << QStringLiteral("実効速度(&F)") << true;
        QTest::newRow("seFarnsworth")
            << "seFarnsworth" << QRect(386, 520, 111, 25) << QStringLiteral("20 WPM") << false;
        QTest::newRow("lblTone") << "lblTone" << QRect(145, 557, 48, 15)
                                 << QStringLiteral("音程(&T)") << true;
        QTest::newRow("seTone") << "seTone" << QRect(197, 552, 89, 25) << QStringLiteral("700 Hz")
                                << false;
        QTest::newRow("chkWabun") << "chkWabun" << QRect(302, 552, 195, 25)
                                  << QStringLiteral("和文モールス(&J)") << false;
        QTest::newRow("btnSaveWav")
            << "btnSaveWav" << QRect(8, 552, 121, 25) << QStringLiteral("WAV保存(&W)...") << false;
        QTest::newRow("btnListenFile") << "btnListenFile" << QRect(8, 584, 241, 25)
                                       << QStringLiteral("音声ファイルを聞き取る(&L)...") << false;
        QTest::newRow("btnListenMic") << "btnListenMic" << QRect(256, 584, 241, 25)
                                      << QStringLiteral("マイクで聞き取る(&R)") << false;
    }

    // Every control sits at its design place in the client area, in the window's font.
    // A label is as large as its design or its caption, whichever is larger.
    void controls() {
        QFETCH(QString, name);
        QFETCH(QRect, design);
        QFETCH(QString, caption);
        QFETCH(bool, fitsCaption);
        // Controls are looked up by object name, so the first column must match the names the
        // window gives them.
        auto* control = window_->findChild<QWidget*>(name);
        QVERIFY(control);
        // mapTo the window gives the place relative to the window's top-left, through any scroll
        // area in between, so it compares with design coordinates.
        const QRect placed(control->mapTo(window_.get(), QPoint(0, 0)), control->size());
        const QRect expected = Scaled(design, dpi_);
        if (fitsCaption) {
            QCOMPARE(placed.topLeft(), expected.topLeft());
            // For example, a label 75 wide whose caption needs 80 is expected at 80, and one whose
            // caption needs less keeps 75.
            QCOMPARE(placed.size(), expected.size().expandedTo(control->sizeHint()));
        } else {
            QCOMPARE(placed, expected);
        }
        QCOMPARE(control->property("text").toString(), caption);
        const QFontInfo font(control->font());
        // 15 design pixels: 15 at 120 dpi and 12 at 96.
        QCOMPARE(font.pixelSize(), Scaled(15, dpi_));
        QVERIFY2(kJapaneseGothic.contains(font.family()), qPrintable(font.family()));
    }

    // The check box is sized by the design, not by its caption: the caption must fit in it.
    void checkBoxShowsItsWholeCaption() {
        // controls() compares chkWabun exactly with its design, so this is the check that the
        // design leaves room for the caption at either dpi.
        QVERIFY(window_->chkWabun->width() >= window_->chkWabun->sizeHint().width());
        QVERIFY(window_->chkWabun->height() >= window_->chkWabun->sizeHint().height());
    }

    void windowTitlePlaceAndSize() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Kirune - Tonsumi"));
        // At 96 dpi this expects (154, 90), from 153.6 and 89.6.
        QCOMPARE(window_->pos(), QPoint(Scaled(192, dpi_), Scaled(112, dpi_)));
        QCOMPARE(window_->size(), QSize(Scaled(505, dpi_), Scaled(617, dpi_)));
        // The window background must use the same colour as the buttons.
        QCOMPARE(window_->palette().color(QPalette::Window),
                 window_->palette().color(QPalette::Button));
    }

    void scrollBarsOnlyWhenTheWindowIsSmaller_data() {
        QTest::addColumn<QSize>("design");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        // The design size of 505 by 617 needs neither bar. A width of 300 forces the horizontal
        // bar, and a height of 200 or 521 forces the vertical one.
        QTest::newRow("design size") << QSize(505, 617) << false << false;
        QTest::newRow("larger") << QSize(800, 700) << false << false;
        QTest::newRow("narrower") << QSize(300, 700) << true << false;
        QTest::newRow("lower") << QSize(800, 200) << false << true;
        QTest::newRow("as high as before the sound rows") << QSize(505, 521) << false << true;
        QTest::newRow("smaller") << QSize(200, 150) << true << true;
    }

    // The controls keep their places and sizes whatever the window's size.
    void scrollBarsOnlyWhenTheWindowIsSmaller() {
        QFETCH(QSize, design);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        // Taken before the resize, so the comparisons below show the controls did not move within
        // their parent.
        const QRect morse = window_->mmMorse->geometry();
        const QRect copy = window_->btnOptimumCopy->geometry();
        window_->resize(Scaled(design.width(), dpi_), Scaled(design.height(), dpi_));
        auto* scrollArea = window_->findChild<QScrollArea*>();
        QVERIFY(scrollArea);
        // QTRY rechecks while processing events, for up to 10 seconds, since the scroll area
        // updates its bars through events after the resize.
        QTRY_COMPARE_WITH_TIMEOUT(scrollArea->horizontalScrollBar()->isVisible(), horizontal,
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(scrollArea->verticalScrollBar()->isVisible(), vertical, 10000);
        QCOMPARE(window_->mmMorse->geometry(), morse);
        QCOMPARE(window_->btnOptimumCopy->geometry(), copy);
    }

    // Scrolled to the end, the last control shows whole at the bottom right.
    void scrollingReachesEveryControl() {
        // 200 by 150 is smaller than the design both ways, so both bars appear, yet only the
        // vertical one is awaited.
        window_->resize(Scaled(200, dpi_), Scaled(150, dpi_));
        auto* scrollArea = window_->findChild<QScrollArea*>();
        QTRY_VERIFY_WITH_TIMEOUT(scrollArea->verticalScrollBar()->isVisible(), 10000);
        scrollArea->horizontalScrollBar()->setValue(scrollArea->horizontalScrollBar()->maximum());
        scrollArea->verticalScrollBar()->setValue(scrollArea->verticalScrollBar()->maximum());
        // btnListenMic ends furthest down in the design (584 + 25 = 609) and at the right edge
        // (256 + 241 = 497), so seeing it whole shows the scroll range reaches the end.
        const QRect last(window_->btnListenMic->mapTo(scrollArea->viewport(), QPoint(0, 0)),
                         window_->btnListenMic->size());
        // bottomRight is the button's last pixel, so contains fails if the button is cut off at
        // the right or bottom.
        QVERIFY(scrollArea->viewport()->rect().contains(last.bottomRight()));
    }

  private:
    // Owned for one test function at a time, from init to cleanup.
    std::unique_ptr<TfrmMain> window_;
    // 0 until init reads it from the shown window.
    int dpi_ = 0;
};

}  // namespace kirune

// QTEST_MAIN builds the application and runs the private slots. The class is declared in this
// source, so its moc output is included right after.
QTEST_MAIN(kirune::GeometryTest)
#include "geometry_test.moc"
