// The conversion against the way the boxes read and wrote text before it, through Qt and
// glibc's iconv: QString::normalized to NFC, line breaks as CR LF, then CP932 by iconv with
// one "?" for each character it refuses; back, iconv with one U+FFFD for each undefined
// double-byte code or stray byte. Every character, every pair of a character and a mark
// that may compose with it, and random texts read as they did.

#include <gtest/gtest.h>
#include <iconv.h>

#include <QString>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "text/nfc_data.h"
#include "text/text_encoding.h"
#include "text/utf8_text.h"

namespace kirune::text {
namespace {

class Iconv {
  public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts as much of `in` from `at` as it can, appending to `out`; returns where it
    // stopped, at the end when all of it converted.
    std::size_t Convert(const std::string& in, std::size_t at, std::string& out) {
        // Resets the state before each call, because one converter serves every call.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // iconv takes a non-const input pointer but advances only the pointer.
        char* inPtr = const_cast<char*>(in.data() + at);
        std::size_t inLeft = in.size() - at;
        while (inLeft > 0) {
            char buffer[256];
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, outPtr);
            // E2BIG means the buffer is full: its contents are kept and the loop goes on; any
            // other error stops with the input pointer at the byte that failed.
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                break;
            }
        }
        return in.size() - inLeft;
    }

  private:
    iconv_t cd_;
};

// QString's UTF-16 units as raw bytes, in host byte order.
std::string Utf16Bytes(QStringView text) {
    return std::string(reinterpret_cast<const char*>(text.utf16()),
                       static_cast<std::size_t>(text.size()) * 2);
}

bool IsBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// How the boxes read text before.
std::string QtReading(QString text, bool plainText) {
    // Static, so a single converter is shared by every call.
    static Iconv toSjis("CP932", "UTF-16LE");
    if (plainText) {
        text.replace(QChar::LineSeparator, u'\n').replace(QChar::Nbsp, u' ');
    }
    // NFC comes first, so a base and a mark that compose are converted as one character; an
    // uncomposed mark then gets its own '?'.
    text = text.normalized(QString::NormalizationForm_C);
    std::string sjis;
    for (qsizetype at = 0; at < text.size();) {
        if (IsBreak(text[at])) {
            sjis += "\r\n";
            // CR LF takes two units for one break; a lone CR, an LF, a line separator and a
            // paragraph separator each take one.
            at += text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
            continue;
        }
        // A valid surrogate pair is one character; a lone surrogate is one unit, and iconv refuses
        // it.
        const qsizetype length =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2
                                                                                                : 1;
        const std::string character = Utf16Bytes(QStringView(text).mid(at, length));
        std::string converted;
        // A character either converts whole or becomes one '?'; a character that iconv consumes
        // with no output adds nothing.
        if (toSjis.Convert(character, 0, converted) == character.size()) {
            sjis += converted;
        } else {
            sjis += '?';
        }
        at += length;
    }
    return sjis;
}

bool IsTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// How the boxes wrote Shift_JIS before.
QString QtWriting(const std::string& sjis) {
    static Iconv fromSjis("UTF-16LE", "CP932");
    std::string utf16;
    for (std::size_t at = 0; at < sjis.size();) {
        at = fromSjis.Convert(sjis, at, utf16);
        if (at < sjis.size()) {
            // U+FFFD as UTF-16LE bytes.
            utf16 += "\xFD\xFF";
            // A lead byte followed by a valid trail byte is one undefined code and is skipped as a
            // pair. Otherwise only one byte is skipped, so in "\x82\x7F" the 0x7F is converted
            // after the U+FFFD.
            const bool pair = at + 1 < sjis.size() && IsLeadByte(sjis[at]) &&
                              IsTrailByte(static_cast<unsigned char>(sjis[at + 1]));
            at += pair ? 2 : 1;
        }
    }
    return QString(reinterpret_cast<const QChar*>(utf16.data()),
                   static_cast<qsizetype>(utf16.size() / 2));
}

std::u16string Units(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

// Values above U+FFFF become a surrogate pair; any other value, lone surrogates included, becomes
// one unit.
QString Text(std::initializer_list<char32_t> characters) {
    QString text;
    for (const char32_t c : characters) {
        if (c > 0xFFFF) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(static_cast<char16_t>(c));
        }
    }
    return text;
}

// Hex of the text's UTF-8 form, for failure messages.
std::string Hex(const QString& text) {
    return text.toUtf8().toHex(' ').toStdString();
}

void ExpectReadAsBefore(const QString& text) {
    // ASSERT_EQ returns only from this helper, so the calling loop goes on after a failure.
    ASSERT_EQ(ToSjis(Units(text)), QtReading(text, false)) << Hex(text);
    ASSERT_EQ(PlainTextToSjis(Units(text)), QtReading(text, true)) << Hex(text);
}

// Every value in each run of kUnstableRuns, both ends included.
std::vector<char32_t> UnstableCharacters() {
    std::vector<char32_t> characters;
    for (const CharacterRun& run : kUnstableRuns) {
        for (char32_t c = run.first; c <= run.last; ++c) {
            characters.push_back(c);
        }
    }
    return characters;
}

// Characters something composes with: the first of every pair, Hangul leading consonants
// and syllables without a trailing consonant.
std::vector<char32_t> Bases() {
    std::set<char32_t> bases;
    for (const CompositionPair& pair : kCompositionPairs) {
        bases.insert(pair.first);
    }
    for (char32_t c = 0x1100; c <= 0x1112; ++c) {
        bases.insert(c);
    }
    // Steps of 28 × 7 = 196 take every seventh syllable without a trailing consonant: U+AC00,
    // U+ACC4, …
    for (char32_t c = 0xAC00; c <= 0xD7A3; c += 28 * 7) {
        bases.insert(c);
    }
    return {bases.begin(), bases.end()};
}

TEST(QtReading, EveryCharacterReadsAsBefore) {
    // Every code point, surrogates included, each one a text of its own.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        ExpectReadAsBefore(Text({c}));
    }
}

TEST(QtReading, EveryBaseWithEveryMarkReadsAsBefore) {
    const std::vector<char32_t> marks = UnstableCharacters();
    for (const char32_t base : Bases()) {
        for (const char32_t mark : marks) {
            ExpectReadAsBefore(Text({base, mark}));
        }
    }
}

TEST(QtReading, BasesWithMarksInAnyOrderReadAsBefore) {
    const std::vector<char32_t> marks = UnstableCharacters();
    const std::vector<char32_t> bases = Bases();
    // A fixed seed makes the random texts the same on every run.
    std::mt19937 random(1501);
    for (int round = 0; round < 200000; ++round) {
        // One base and three marks, in any order.
        ExpectReadAsBefore(Text({bases[random() % bases.size()], marks[random() % marks.size()],
                                 marks[random() % marks.size()], marks[random() % marks.size()]}));
    }
}

TEST(QtReading, MixedTextsReadAsBefore) {
    static const char32_t kPool[] = {
        U'a',   U'-',   U' ',    U'\r',   U'\n',   0x2028,  0x2029, 0xA0,   U'か',
        U'な',  0x3099, 0x309A,  U'ウ',   U'は',   U'漢',   U'ｱ',   0xFF9E, 0x2126,
        0xF929, 0x0301, 0x0323,  0x0302,  U'Е',    0x0308,  0x1100, 0x1161, 0x11A8,
        0xD800, 0xDC00, 0x1F600, 0xE0041, 0x1D15E, 0x2F80F, U'é',   U'¥',   0x301C,
        0x0F73, 0x0F71, 0x0F72,  0x0CCA,  0x0CC6,  0x0CC2,  0x0CD5, 0x0344, 0xFEFF,
    };
    std::mt19937 random(1502);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // Texts are 0 to 23 characters long; supplementary and surrogate values go through Text,
        // the rest go in as one unit.
        for (std::size_t n = random() % 24; n > 0; --n) {
            const char32_t c = kPool[random() % std::size(kPool)];
            text += c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF) ? Text({c}) : QChar(char16_t(c));
        }
        ExpectReadAsBefore(text);
    }
}

// UTF-8, broken or not, reads as a text box took it through QString::fromUtf8.
TEST(QtReading, Utf8ReadsAsBefore) {
    static const std::string_view kPieces[] = {
        "a",        "\r",       "\n",           "か",           "\u3099",   "\u2028",
        "\u00A0",   "😀",        "\xE3",         "\xE3\x81",     "\x81",     "\xBF",
        "\xC0\xAF", "\xC1",     "\xC2",         "\xE0\x80\x80", "\xED\xA0", "\xED\xA0\x80",
        "\xF0",     "\xF0\x9F", "\xF4\x90",     "\xF5\x80\x80", "\xF8",     "\xFF",
        "\xEF\xBF", "\xE0\xA0", "\xF0\x90\x80", "\uFEFF",
    };
    std::mt19937 random(1503);
    for (int round = 0; round < 50000; ++round) {
        std::string text;
        for (std::size_t n = random() % 12; n > 0; --n) {
            text += kPieces[random() % std::size(kPieces)];
        }
        SjisText sjis;
        AppendPlainTextSjisOfUtf8(text, sjis);
        // QString::fromUtf8 of the same bytes, read in plain-text mode, is the reference for both
        // UTF-8 conversions.
        const QString read = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        ASSERT_EQ(sjis, QtReading(read, true)) << QByteArray::fromStdString(text).toHex(' ').data();
        ASSERT_EQ(SjisOfUtf8(text), sjis);
    }
}

// Every one and two bytes, and random runs of odd bytes, come back as before, as Unicode and
// as UTF-8.
TEST(QtReading, EveryCodeWritesAsBefore) {
    std::vector<std::string> texts;
    // Every single byte and each of the 65,536 byte pairs.
    for (unsigned first = 0; first < 256; ++first) {
        texts.emplace_back(1, static_cast<char>(first));
        for (unsigned second = 0; second < 256; ++second) {
            texts.push_back({static_cast<char>(first), static_cast<char>(second)});
        }
    }
    // Bytes around the lead, trail and single-byte boundaries; the size − 1 drops the terminating
    // NUL from the draw.
    static const char kBytes[] = "\x81\x82\x9F\xE0\xFC\xFD\x80\xA0\xA1\x40\x7F\xFC\x0A\x0D a";
    std::mt19937 random(1504);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (std::size_t n = random() % 10; n > 0; --n) {
            text += kBytes[random() % (sizeof kBytes - 1)];
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const QString before = QtWriting(text);
        // Checked both as UTF-16 units and as UTF-8.
        ASSERT_EQ(FromSjis(text), Units(before))
            << QByteArray::fromStdString(text).toHex(' ').data();
        ASSERT_EQ(Utf8OfSjis(text), before.toUtf8().toStdString());
    }
}

}  // namespace
}  // namespace kirune::text
