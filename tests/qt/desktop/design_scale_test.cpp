#include "qt/desktop/design_scale.h"

#include <QTest>

namespace kirune::platform {

class DesignScaleTest : public QObject {
    Q_OBJECT

  private slots:
    // The font's pixel height is rounded first; every length follows that height, so
    // between the common settings the layout can be a pixel off a plain dpi ratio.
    void scalesWithTheFont_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("fontPixels");
        QTest::addColumn<int>("design");
        QTest::addColumn<int>("scaled");
        QTest::newRow("design display") << 120 << 15 << 489 << 489;
        QTest::newRow("96 dpi") << 96 << 12 << 489 << 391;
        QTest::newRow("96 dpi, exact") << 96 << 12 << 185 << 148;
        QTest::newRow("96 dpi, rounds to nearest") << 96 << 12 << 296 << 237;
        QTest::newRow("144 dpi") << 144 << 18 << 489 << 587;
        QTest::newRow("192 dpi") << 192 << 24 << 25 << 40;
        QTest::newRow("100 dpi: 12.5-pixel font rounds up") << 100 << 13 << 489 << 424;
        QTest::newRow("zero stays zero") << 96 << 12 << 0 << 0;
    }

    void scalesWithTheFont() {
        QFETCH(int, dpi);
        QFETCH(int, fontPixels);
        QFETCH(int, design);
        QFETCH(int, scaled);
        const DesignScale scale(dpi);
        QCOMPARE(scale.FontPixels(), fontPixels);
        QCOMPARE(scale(design), scaled);
    }
};

}  // namespace kirune::platform

QTEST_GUILESS_MAIN(kirune::platform::DesignScaleTest)
#include "design_scale_test.moc"
