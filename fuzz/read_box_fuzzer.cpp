// Reading a text box: any UTF-16, lone surrogates, NUL and characters Shift_JIS cannot hold
// included, through the conversion to the Shift_JIS bytes the commands work on.

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/tables.h"
#include "support/check.h"
#include "text/text_encoding.h"

namespace {

using kirune::SjisText;
using namespace kirune::fuzz;

SjisText ToSjis(const QString& text) {
    return kirune::text::ToSjis(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                    static_cast<std::size_t>(text.size())));
}

QString FromSjis(const SjisText& sjis) {
    const std::u16string text = kirune::text::FromSjis(sjis);
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

bool IsTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

bool IsSingleByteCharacter(unsigned char byte) {
    return byte <= 0x7F || (byte >= 0xA1 && byte <= 0xDF);
}

// Characters of code page 932 in `sjis`, or none when its bytes break the code page's
// structure: a lead byte without a trail byte, or a byte that is no character by itself.
std::optional<std::size_t> CharacterCount(std::string_view sjis) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < sjis.size(); ++count) {
        const auto byte = static_cast<unsigned char>(sjis[i]);
        if (kirune::IsLeadByte(byte)) {
            if (i + 1 >= sjis.size() || !IsTrailByte(static_cast<unsigned char>(sjis[i + 1]))) {
                return std::nullopt;
            }
            i += 2;
        } else if (IsSingleByteCharacter(byte)) {
            i += 1;
        } else {
            return std::nullopt;
        }
    }
    return count;
}

bool IsLineBreak(char16_t unit) {
    return unit == u'\n' || unit == u'\r' || unit == 0x2028 || unit == 0x2029;
}

// What reading should make of the text, counted in characters: every code point of its
// composed form is one character (a lone surrogate included, as "?"), except that each line
// break, CR LF or a single break character, becomes the two characters CR and LF.
struct Reading {
    std::size_t characters = 0;
    std::size_t lineBreaks = 0;
};

Reading ExpectedReading(const QString& text) {
    const QString composed = text.normalized(QString::NormalizationForm_C);
    const auto* units = reinterpret_cast<const char16_t*>(composed.utf16());
    const auto size = static_cast<std::size_t>(composed.size());
    Reading reading;
    for (std::size_t i = 0; i < size; ++i) {
        if (IsLineBreak(units[i])) {
            if (units[i] == u'\r' && i + 1 < size && units[i + 1] == u'\n') {
                ++i;
            }
            ++reading.lineBreaks;
            reading.characters += 2;
            continue;
        }
        if (QChar::isHighSurrogate(units[i]) && i + 1 < size &&
            QChar::isLowSurrogate(units[i + 1])) {
            ++i;
        }
        ++reading.characters;
    }
    return reading;
}

// True when every CR and LF byte stands in a CR LF pair; counts the pairs.
std::optional<std::size_t> CrLfPairs(std::string_view sjis) {
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        if (sjis[i] == '\r' && i + 1 < sjis.size() && sjis[i + 1] == '\n') {
            ++pairs;
            ++i;
        } else if (sjis[i] == '\r' || sjis[i] == '\n') {
            return std::nullopt;
        }
    }
    return pairs;
}

// Hiragana of the kana table in Unicode: row 4 of JIS X 0208 (lead byte 0x82, trail bytes
// from 0x9F) lies in the same order as U+3041 onwards; 、 and 。 are U+3001 and U+3002.
char16_t UnicodeOfKana(std::string_view kana) {
    const auto lead = static_cast<unsigned char>(kana[0]);
    const auto trail = static_cast<unsigned char>(kana[1]);
    return lead == 0x82 ? static_cast<char16_t>(0x3041 + (trail - 0x9F))
                        : static_cast<char16_t>(0x3001 + (trail - 0x41));
}

// Text a user might type: kana-table characters, line breaks of every kind and printable
// ASCII, chosen by the data, with the Shift_JIS bytes reading it must give.
struct TypedText {
    QString text;
    SjisText sjis;
};

// Every way a line break can be typed.
constexpr std::u16string_view kLineBreaks[] = {u"\n", u"\r\n", u"\r", u"\u2028", u"\u2029"};

TypedText TypedTextFrom(std::string_view bytes) {
    constexpr std::size_t kKana = kirune::KanaChars.size();
    TypedText typed;
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < kKana) {
            typed.text += QChar(UnicodeOfKana(kirune::KanaChars[byte]));
            typed.sjis += kirune::KanaChars[byte];
        } else if (byte < kKana + std::size(kLineBreaks)) {
            const std::u16string_view lineBreak = kLineBreaks[byte - kKana];
            // An LF right after a lone CR joins it into one CR LF break.
            const bool joins = typed.text.endsWith(u'\r') && lineBreak.front() == u'\n';
            typed.text.append(QStringView(lineBreak.data(), lineBreak.size()));
            if (!joins) {
                typed.sjis += "\r\n";
            }
        } else {
            const char ascii = static_cast<char>(0x20 + byte % 0x5F);
            typed.text += QChar(ascii);
            typed.sjis += ascii;
        }
    }
    return typed;
}

// UTF-16 units the rules care about: kana and the combining voiced and semi-voiced marks,
// every kind of line break, NUL, both halves of a surrogate pair, and characters code page
// 932 holds only in another form (yen sign, full-width tilde, a compatibility ideograph)
// or not at all (é, an emoji's high surrogate).
constexpr char16_t kAlphabet[] = {
    u'\u304B', u'\u306F', u'\u3099', u'\u309A', u'\u304C', u'\u3001', u'\r',     u'\n',
    u'\u2028', u'\u2029', u'\0',     u'a',      u' ',      0xD83D,    0xDE00,    0xDC00,
    u'\u00A5', u'\uFF5E', u'\u301C', u'\uF929', u'\u00E9', u'\uFF71', u'\u3000', u'\uFEFF',
};

// The data's bytes as UTF-16 code units, low byte first; the last byte chooses between
// the raw units and units folded onto the alphabet above.
QString Utf16From(FuzzedDataProvider& data) {
    const bool folded = data.ConsumeBool();
    const std::vector<std::uint8_t> bytes = data.ConsumeRemainingBytes<std::uint8_t>();
    QString text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        text += QChar(folded ? kAlphabet[unit % std::size(kAlphabet)] : unit);
    }
    return text;
}

std::string EscapedUtf16(const QString& text) {
    std::string units;
    for (const QChar unit : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X ", unit.unicode());
        units += hex;
    }
    return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes), size);
    FuzzedDataProvider data(bytes, size);
    const QString text = Utf16From(data);

    const SjisText sjis = ToSjis(text);
    const auto characters = CharacterCount(sjis);
    if (!characters) {
        Fail("reading gives well-formed Shift_JIS",
             {{"utf16", EscapedUtf16(text)}, Bytes("sjis", sjis)});
    }
    const Reading expected = ExpectedReading(text);
    if (*characters != expected.characters) {
        Fail("reading gives one character per character typed, two per line break",
             {{"utf16", EscapedUtf16(text)},
              Bytes("sjis", sjis),
              Number("expected", expected.characters),
              Number("actual", *characters)});
    }
    const auto pairs = CrLfPairs(sjis);
    if (pairs != expected.lineBreaks) {
        Fail("every line break reads as CR LF and no CR or LF stands alone",
             {{"utf16", EscapedUtf16(text)},
              Bytes("sjis", sjis),
              Number("lineBreaks", expected.lineBreaks)});
    }
    const SjisText reread = ToSjis(FromSjis(sjis));
    if (reread != sjis) {
        Fail("text written into a box reads back as the same bytes",
             {{"utf16", EscapedUtf16(text)}, Bytes("sjis", sjis), Bytes("reread", reread)});
    }

    const TypedText typed = TypedTextFrom(raw);
    const QString decomposed = typed.text.normalized(QString::NormalizationForm_D);
    for (const QString& form : {typed.text, decomposed}) {
        const SjisText read = ToSjis(form);
        if (read != typed.sjis) {
            Fail("kana typed composed or decomposed read as the composed kana",
                 {{"utf16", EscapedUtf16(form)},
                  Bytes("expected", typed.sjis),
                  Bytes("actual", read)});
        }
    }
    return 0;
}
