/*
 * Checks the conversions between QString and Shift_JIS bytes in both directions, first against
 * fixed tables of edge cases and then against glibc's iconv with CP932 as the reference. Iconv
 * wraps a single conversion of a whole buffer, and IconvToSjis and IconvFromSjis fix the two
 * encodings for it. Exhaustive sweeps cover every BMP unit and every one- and two-byte code.
 * Seeded random texts check mixed content, and streaming tests check that text cut with
 * LastUtf8Cut or LastSjisCut and converted piece by piece matches the whole. Fixed seeds make
 * every run generate the same samples.
 */
#include "platform/text_encoding.h"

#include <iconv.h>

#include <QTest>
#include <optional>
#include <random>

namespace kirune::platform {

namespace {

// Copies SjisText into a QByteArray so failures print the bytes.
QByteArray Bytes(const SjisText& text) {
    return QByteArray::fromStdString(text);
}

// Builds a string from exact UTF-16 units, including NUL and unpaired surrogates, with nothing
// checked or repaired.
QString Units(std::initializer_list<char16_t> units) {
    QString text;
    for (char16_t unit : units) {
        text += QChar(unit);
    }
    return text;
}

// The reference the conversions must agree with: glibc's iconv on the whole text, or
// nothing where it refuses any of it.
std::optional<QByteArray> Iconv(const char* to, const char* from, const QByteArray& in) {
    // iconv_open returns (iconv_t)-1 for an encoding pair it does not support, which is treated as
    // a refusal.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // iconv advances non-const pointers, so it is given a copy of the input.
    QByteArray input = in;
    QByteArray output(in.size() * 2 + 8, '\0');
    char* inPtr = input.data();
    char* outPtr = output.data();
    std::size_t inLeft = static_cast<std::size_t>(input.size());
    std::size_t outLeft = static_cast<std::size_t>(output.size());
    // One call converts the whole buffer. Any byte or unit it cannot convert makes it return -1,
    // and the partial output is then thrown away.
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    // outLeft counts the bytes not written, so the buffer is trimmed to exactly what iconv
    // produced.
    output.resize(output.size() - static_cast<qsizetype>(outLeft));
    return output;
}

std::optional<QByteArray> IconvToSjis(const QString& text) {
    // Passes the string's UTF-16 units as raw bytes, two per unit.
    return Iconv("CP932", "UTF-16LE",
                 QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
}

std::optional<QString> IconvFromSjis(const QByteArray& sjis) {
    const std::optional<QByteArray> utf16 = Iconv("UTF-16LE", "CP932", sjis);
    if (!utf16) {
        return std::nullopt;
    }
    // The byte count is halved to give the number of UTF-16 units.
    return QString(reinterpret_cast<const QChar*>(utf16->constData()), utf16->size() / 2);
}

// These units are left out of the iconv sweep, and the toSjis_data rows fix their results instead;
// line breaks, for example, become CR LF there.
bool IsBreakOrSurrogate(char16_t unit) {
    return unit == u'\n' || unit == u'\r' || unit == 0x2028 || unit == 0x2029 ||
           QChar::isSurrogate(unit);
}

}  // namespace

class TextEncodingTest : public QObject {
    Q_OBJECT

  private slots:
    void toSjis_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("sjis");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("ASCII") << QStringLiteral("-.- .- /") << QByteArray("-.- .- /");
        QTest::newRow("kana") << QStringLiteral("かな") << QByteArray("\x82\xA9\x82\xC8");
        QTest::newRow("punctuation") << QStringLiteral("、。") << QByteArray("\x81\x41\x81\x42");
        QTest::newRow("half-width katakana") << QStringLiteral("ｱ") << QByteArray("\xB1");
        QTest::newRow("voiced mark composes")
            << QStringLiteral("か\u3099") << QByteArray("\x82\xAA" /* が */);
        QTest::newRow("semi-voiced mark composes")
            << QStringLiteral("は\u309A") << QByteArray("\x82\xCF" /* ぱ */);
        QTest::newRow("LF becomes CR LF") << QStringLiteral("a\nb\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR LF stays one break") << QStringLiteral("a\r\nb") << QByteArray("a\r\nb");
        QTest::newRow("lone CR is a break") << QStringLiteral("a\rb") << QByteArray("a\r\nb");
        // Traces CR, CR LF, LF: the lone CR is one break, CR LF is one break and the last LF is
        // one break, giving three CR LF.
        QTest::newRow("CR CR LF LF") << QStringLiteral("\r\r\n\n") << QByteArray("\r\n\r\n\r\n");
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QByteArray("a\r\nb");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QByteArray("a\r\nb");
        // NUL is an ordinary character here and is kept as a 0 byte.
        QTest::newRow("NUL is kept") << Units({u'a', 0, u'b'}) << QByteArray("a\0b", 3);
        QTest::newRow("unmappable letter") << QStringLiteral("aéb") << QByteArray("a?b");
        QTest::newRow("unmappable hangul") << QStringLiteral("한국") << QByteArray("??");
        // A surrogate pair is one character, so it becomes a single "?" rather than two.
        QTest::newRow("unmappable pair is one character")
            << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
        QTest::newRow("neighbours of an unmappable character survive")
            << QStringLiteral("か€な") << QByteArray("\x82\xA9?\x82\xC8");
        QTest::newRow("lone high surrogate") << Units({u'a', 0xD800, u'b'}) << QByteArray("a?b");
        QTest::newRow("lone low surrogate") << Units({u'a', 0xDC00, u'b'}) << QByteArray("a?b");
        QTest::newRow("high surrogate at the end") << Units({u'a', 0xD83D}) << QByteArray("a?");
        // Swapped halves are two unpaired halves, and each becomes its own "?".
        QTest::newRow("swapped pair") << Units({0xDE00, 0xD83D}) << QByteArray("??");
    }

    void toSjis() {
        QFETCH(QString, text);
        QFETCH(QByteArray, sjis);
        QCOMPARE(Bytes(ToSjis(text)), sjis);
    }

    void fromSjis_data() {
        QTest::addColumn<QByteArray>("sjis");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("kana") << QByteArray("\x82\xA9\x82\xC8") << QStringLiteral("かな");
        QTest::newRow("CR LF stays") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("lone LF") << QByteArray("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("lone CR") << QByteArray("a\rb") << QStringLiteral("a\rb");
        QTest::newRow("wave dash") << QByteArray("\x81\x60") << QStringLiteral("～");
        // A lead byte with nothing after it becomes one U+FFFD.
        QTest::newRow("lone lead byte at the end")
            << QByteArray("a\x82") << QStringLiteral("a\uFFFD");
        QTest::newRow("lead byte before a space")
            << QByteArray("\x82 a") << QStringLiteral("\uFFFD a");
        QTest::newRow("lead byte before CR LF")
            << QByteArray("\x82\r\nb") << QStringLiteral("\uFFFD\r\nb");
        QTest::newRow("undefined double-byte code is one character")
            << QByteArray("a\x85\x40z") << QStringLiteral("a\uFFFDz");
        QTest::newRow("stray single bytes") << QByteArray("\x80\xA0\xFD\xFE\xFF")
                                            << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    }

    void fromSjis() {
        QFETCH(QByteArray, sjis);
        QFETCH(QString, text);
        QCOMPARE(FromSjis(sjis.toStdString()), text);
    }

    // Every character of the Basic Multilingual Plane that composition leaves alone is
    // converted as iconv converts it, or to "?" where iconv cannot.
    void toSjisAgreesWithIconvOnEveryCharacter() {
        // Starts at 1 because NUL is covered by the table. Units that NFC rewrites are skipped
        // because composition may change them, and the failure message names the code in hex.
        for (char32_t code = 1; code <= 0xFFFF; ++code) {
            const QString character(QChar(static_cast<char16_t>(code)));
            if (IsBreakOrSurrogate(static_cast<char16_t>(code)) ||
                character.normalized(QString::NormalizationForm_C) != character) {
                continue;
            }
            // Where iconv refuses the character, the expected output is "?".
            const QByteArray expected = IconvToSjis(character).value_or("?");
            QVERIFY2(Bytes(ToSjis(character)) == expected, qPrintable(QString::number(code, 16)));
        }
    }

    // Every single byte and every lead byte with every other byte reads as iconv reads it,
    // where iconv can read it at all.
    void fromSjisAgreesWithIconvOnEveryCode() {
        // Builds 256 one-byte codes and 65536 two-byte codes.
        QList<QByteArray> codes;
        for (int first = 0; first < 256; ++first) {
            codes.append(QByteArray(1, static_cast<char>(first)));
            for (int second = 0; second < 256; ++second) {
                codes.append(QByteArray{static_cast<char>(first), static_cast<char>(second)});
            }
        }
        for (const QByteArray& code : codes) {
            // Only codes that iconv reads in full are compared; inputs it refuses are covered by
            // the fromSjis_data rows.
            if (const std::optional<QString> expected = IconvFromSjis(code)) {
                QVERIFY2(FromSjis(code.toStdString()) == *expected, code.toHex().constData());
            }
        }
    }

    // Long mixed texts, where characters read directly and characters read by iconv take
    // turns, convert as iconv converts them whole.
    void mixedTextAgreesWithIconv() {
        // Every character in the pool must be mappable so that QVERIFY(sjis) holds. 200 samples of
        // 64 characters are drawn with seed 7.
        const QString pool = QStringLiteral("-. /aZ~\\かなぁん、。ー漢字ｱﾞＡ①～");
        std::mt19937 random(7);
        std::uniform_int_distribution<qsizetype> pick(0, pool.size() - 1);
        for (int sample = 0; sample < 200; ++sample) {
            QString text;
            for (int i = 0; i < 64; ++i) {
                text += pool[pick(random)];
            }
            const std::optional<QByteArray> sjis = IconvToSjis(text);
            QVERIFY(sjis);
            QCOMPARE(Bytes(ToSjis(text)), *sjis);
            // FromSjis is compared with iconv's reading of the same bytes, not with the original
            // text.
            QCOMPARE(FromSjis(sjis->toStdString()), *IconvFromSjis(*sjis));
        }
    }

    // Text Shift_JIS can hold comes back as it was, its line breaks as CR LF.
    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("kana and Morse") << QStringLiteral("かな\n-.- .- -. .- /");
        QTest::newRow("kanji and symbols") << QStringLiteral("漢字①～∵髙﨑");
        QTest::newRow("full and half width") << QStringLiteral("ＡＢｃ１ｱｲｳ abc 123");
        QTest::newRow("empty lines") << QStringLiteral("\n\na\n\n");
    }

    void roundTrip() {
        QFETCH(QString, text);
        // Each LF in the expected text becomes CR LF; for example, "\n\na\n\n" is expected back as
        // "\r\n\r\na\r\n\r\n".
        QCOMPARE(FromSjis(ToSjis(text)), QString(text).replace(u'\n', QStringLiteral("\r\n")));
    }

    // UTF-8 read in pieces of random sizes, down to single bytes, and cut where
    // LastUtf8Cut says, converts as the whole text does through the boxes' path.
    void utf8InPiecesConvertsAsTheWhole() {
        // Whole characters are mixed with raw byte pieces, so chunk boundaries fall inside
        // characters.
        static const std::string_view kPieces[] = {
            "a",    "-.- ",     "\r",           "\n",     "\r\n",   "か",       "な",
            "、",   "。",       "\u3099",       "\u309A", "\u0301", "カ",       "漢",
            "😀",    "\u00A0",   "\u2028",       "\uFEFF", "\xE3",   "\xE3\x81", "\x81",
            "\xFF", "\xF0\x9F", "\xED\xA0\x80", "\u3094", "ｱ",
        };
        std::mt19937 random(1214);
        for (int round = 0; round < 1500; ++round) {
            std::string text;
            // The text has 0 to 59 pieces, so the empty text is tested too.
            for (std::size_t n = random() % 60; n > 0; --n) {
                text += kPieces[random() % std::size(kPieces)];
            }
            // The reference decodes the whole text at once and runs it through PlainText before
            // ToSjis.
            const SjisText whole = ToSjis(PlainText(QString::fromUtf8(text.data(), text.size())));
            SjisText streamed;
            std::string waiting;
            // Half of the rounds use chunks of at most 3 bytes and half use chunks of at most 30.
            const std::size_t largest = random() % 2 == 0 ? 3 : 30;
            for (std::size_t at = 0; at < text.size();) {
                // Each chunk is 1 to largest bytes long, clipped to what is left of the text.
                const std::size_t size = std::min(1 + random() % largest, text.size() - at);
                waiting.append(text, at, size);
                at += size;
                // Only the prefix up to the cut is converted now. The rest stays in waiting until
                // more bytes arrive.
                const std::size_t cut = LastUtf8Cut(waiting);
                AppendSjisOfUtf8(std::string_view(waiting).substr(0, cut), streamed);
                waiting.erase(0, cut);
            }
            // Whatever is still waiting at the end, complete or not, is flushed and must convert
            // as it would within the whole text.
            AppendSjisOfUtf8(waiting, streamed);
            // The failure message is the percent-encoded input.
            QVERIFY2(streamed == whole, QByteArray::fromStdString(text).toPercentEncoding());
        }
    }

    // Shift_JIS bytes, valid or not, written as UTF-8 in pieces as FromSjis and toUtf8 write
    // the whole.
    void sjisInPiecesConvertsAsTheWhole() {
        // Lone lead bytes and invalid bytes appear as pieces of their own, so a pair can be split
        // across chunks.
        static const std::string_view kPieces[] = {
            "a",        " ",    "\r\n", "\x82\xA9", "\x81\x41", "\x81\x42", "\x82",     "\x81",
            "\x88\xA0", "\xB1", "\x80", "\xA0",     "\xFD",     "\x82\x20", "\xE0\x7F", "\x82\xF2",
        };
        std::mt19937 random(1215);
        for (int round = 0; round < 1500; ++round) {
            SjisText text;
            for (std::size_t n = random() % 60; n > 0; --n) {
                text += kPieces[random() % std::size(kPieces)];
            }
            // The reference reads all the bytes with FromSjis and then encodes the result as
            // UTF-8.
            const QByteArray whole = FromSjis(text).toUtf8();
            std::string streamed;
            SjisText waiting;
            for (std::size_t at = 0; at < text.size();) {
                // Chunks are 1 to 5 bytes long, clipped to the remaining text.
                const std::size_t size = std::min(1 + random() % 5, text.size() - at);
                waiting.append(text, at, size);
                at += size;
                // Everything after the cut waits, so a lead byte at the end of a chunk can still
                // join the trail byte that comes in the next chunk.
                const std::size_t cut = LastSjisCut(waiting);
                AppendUtf8OfSjis(std::string_view(waiting).substr(0, cut), streamed);
                waiting.erase(0, cut);
            }
            AppendUtf8OfSjis(waiting, streamed);
            QVERIFY2(QByteArray::fromStdString(streamed) == whole, Bytes(text).toHex().constData());
        }
    }
};

}  // namespace kirune::platform

// Only a core application is made, since nothing here needs widgets.
QTEST_GUILESS_MAIN(kirune::platform::TextEncodingTest)
#include "text_encoding_test.moc"
