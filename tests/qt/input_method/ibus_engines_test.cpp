/*
 * Tests how Japanese IBus engines are recognised and chosen. IsJapaneseEngine judges an engine
 * from its name and language together. ChooseJapaneseEngine picks one name from the user's preload
 * list and the installed engines. CandidateEngines lists the names to ask IBus about. Each test
 * slot reads its rows from the matching _data slot, fetching the columns by the names given in
 * addColumn.
 */
#include "qt/input_method/ibus_engines.h"

#include <QTest>

namespace kirune::platform {
namespace {

// Fixture engines as name and language pairs. kJapaneseLayout has language "ja" but is a keyboard
// layout, so a "ja" language alone must not make an engine Japanese.
const IBusEngine kUs{"xkb:us::eng", "en"};
const IBusEngine kJapaneseLayout{"xkb:jp::jpn", "ja"};
const IBusEngine kAnthy{"anthy", "ja"};
const IBusEngine kMozc{"mozc-jp", "ja"};
const IBusEngine kKkc{"kkc", "ja"};
const IBusEngine kPinyin{"pinyin", "zh"};

}  // namespace

class IBusEnginesTest : public QObject {
    Q_OBJECT

  private slots:
    void tellsJapaneseEngines_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("japanese");
        QTest::newRow("anthy") << "anthy"
                               << "ja" << true;
        QTest::newRow("mozc") << "mozc-jp"
                              << "ja" << true;
        QTest::newRow("Japanese keyboard layout") << "xkb:jp::jpn"
                                                  << "ja" << false;
        QTest::newRow("US keyboard layout") << "xkb:us::eng"
                                            << "en" << false;
        QTest::newRow("Chinese") << "pinyin"
                                 << "zh" << false;
        // Anthy with an empty language is not taken as Japanese, so the name alone does not decide
        // either.
        QTest::newRow("no language") << "anthy"
                                     << "" << false;
    }

    void tellsJapaneseEngines() {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(bool, japanese);
        QCOMPARE(IsJapaneseEngine({name, language}), japanese);
    }

    void choosesTheUsersOwnEngineFirst_data() {
        QTest::addColumn<QStringList>("preload");
        QTest::addColumn<QList<IBusEngine>>("installed");
        QTest::addColumn<QString>("chosen");
        // The preloaded kkc wins even though mozc and anthy are installed too.
        QTest::newRow("the user's Japanese engine")
            << QStringList{"xkb:us::eng", "kkc"} << QList{kUs, kKkc, kMozc, kAnthy} << "kkc";
        // The order of the preload list decides, not the installed order: mozc is listed first in
        // installed, yet anthy comes first in preload.
        QTest::newRow("the first of two")
            << QStringList{"anthy", "mozc-jp"} << QList{kMozc, kAnthy} << "anthy";
        QTest::newRow("a Japanese layout is not one")
            << QStringList{"xkb:jp::jpn"} << QList{kJapaneseLayout, kAnthy} << "anthy";
        // When nothing preloaded is Japanese, mozc-jp is preferred over anthy whatever the
        // installed order.
        QTest::newRow("none of the user's: mozc before anthy")
            << QStringList{"xkb:us::eng", "pinyin"} << QList{kUs, kPinyin, kAnthy, kMozc}
            << "mozc-jp";
        QTest::newRow("no setting: anthy when mozc is missing")
            << QStringList{} << QList{kAnthy} << "anthy";
        // A preloaded engine counts only if it is also installed.
        QTest::newRow("the user's engine is no longer installed")
            << QStringList{"kkc"} << QList{kAnthy} << "anthy";
        // The empty string means no engine was chosen.
        QTest::newRow("nothing Japanese installed")
            << QStringList{"xkb:us::eng"} << QList{kUs, kJapaneseLayout} << "";
    }

    void choosesTheUsersOwnEngineFirst() {
        QFETCH(QStringList, preload);
        QFETCH(QList<IBusEngine>, installed);
        QFETCH(QString, chosen);
        QCOMPARE(ChooseJapaneseEngine(preload, installed), chosen);
    }

    // IBus is asked once, about the user's engines and the common ones together.
    void asksAboutEachEngineOnce() {
        // The user's names keep their order, and a common engine is appended only if it is not
        // already there: anthy stays once and mozc-jp is added.
        QCOMPARE(CandidateEngines({"xkb:us::eng", "anthy"}),
                 (QStringList{"xkb:us::eng", "anthy", "mozc-jp"}));
    }
};

}  // namespace kirune::platform

// The .moc include supplies the Q_OBJECT meta-object code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(kirune::platform::IBusEnginesTest)
#include "ibus_engines_test.moc"
