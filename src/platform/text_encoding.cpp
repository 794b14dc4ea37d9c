#include "platform/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <stdexcept>

namespace kirune::platform {

namespace {

constexpr const char* kUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";
constexpr char kSjis[] = "CP932";

// One iconv conversion, closed when it goes out of scope.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == kInvalid) {
            throw std::runtime_error("iconv cannot convert between Unicode and CP932");
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much of [in, in + inLeft) as it can into `out`, appending; returns the
    // errno that stopped it, or 0 when all input was converted.
    int Convert(const char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result =
                iconv(cd_, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
            const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
            out.append(buffer, outPtr);
            if (error != 0 && error != E2BIG) {
                return error;
            }
        }
        return 0;
    }

  private:
    static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
    iconv_t cd_;
};

bool IsLineBreak(char16_t unit) {
    return unit == u'\n' || unit == u'\r' || unit == QChar::LineSeparator ||
           unit == QChar::ParagraphSeparator;
}

// Most texts hold no break but "\n" and no "\r"; they stay as they are until one is found.
QString WithCrLfBreaks(const QString& text) {
    const char16_t* const begin = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = begin + text.size();
    const char16_t* first = std::find_if(begin, end, IsLineBreak);
    if (first == end) {
        return text;
    }
    QString result;
    result.reserve(text.size() + text.size() / 8);
    const char16_t* done = begin;
    for (const char16_t* at = first; at != end; at = std::find_if(done, end, IsLineBreak)) {
        result.append(QStringView(done, at));
        result.append(u"\r\n");
        done = at + 1;
        if (*at == u'\r' && done != end && *done == u'\n') {
            ++done;
        }
    }
    result.append(QStringView(done, end));
    return result;
}

// UTF-16 code units that iconv refused at `unit`: a surrogate pair counts as one character.
qsizetype RefusedUnits(const char16_t* unit, const char16_t* end) {
    const bool pair =
        QChar::isHighSurrogate(unit[0]) && unit + 1 < end && QChar::isLowSurrogate(unit[1]);
    return pair ? 2 : 1;
}

bool IsTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Bytes iconv refused at `byte`: a lead byte takes a valid trail byte with it, so that an
// undefined double-byte code becomes one replacement character.
std::size_t RefusedBytes(const char* byte, const char* end) {
    const bool pair = IsLeadByte(static_cast<unsigned char>(byte[0])) && byte + 1 < end &&
                      IsTrailByte(static_cast<unsigned char>(byte[1]));
    return pair ? 2 : 1;
}

// The characters that make up nearly every text the boxes hold, ASCII (Morse text) and the
// hiragana, are converted here: iconv takes tens of nanoseconds a character, and texts of
// millions of characters are read and written whole. ASCII is the same in both, and the
// hiragana U+3041 to U+3093 are 0x829F to 0x82F1 in the same order.
constexpr char16_t kFirstHiragana = u'\u3041';
constexpr char16_t kLastHiragana = u'\u3093';
constexpr unsigned char kHiraganaLead = 0x82;
constexpr unsigned char kFirstHiraganaTrail = 0x9F;
constexpr unsigned char kLastHiraganaTrail = kFirstHiraganaTrail + (kLastHiragana - kFirstHiragana);

bool IsHiragana(char16_t unit) {
    return unit >= kFirstHiragana && unit <= kLastHiragana;
}

bool ConvertsDirectly(char16_t unit) {
    return unit < 0x80 || IsHiragana(unit);
}

// Appends the Shift_JIS bytes of [begin, end), a run of characters iconv converts; what it
// refuses becomes "?".
void AppendSjisThroughIconv(Converter& converter, const char16_t* begin, const char16_t* end,
                            SjisText& out) {
    const char* in = reinterpret_cast<const char*>(begin);
    std::size_t inLeft = static_cast<std::size_t>(end - begin) * sizeof(char16_t);
    while (converter.Convert(in, inLeft, out) != 0) {
        const qsizetype refused = RefusedUnits(reinterpret_cast<const char16_t*>(in), end);
        out += '?';
        in += refused * sizeof(char16_t);
        inLeft -= static_cast<std::size_t>(refused) * sizeof(char16_t);
    }
}

// The length of the character at `byte` as the direct conversion reads it: ASCII, or
// hiragana (0 when iconv has to read it).
std::size_t DirectLength(const char* byte, const char* end) {
    const auto lead = static_cast<unsigned char>(byte[0]);
    if (lead < 0x80) {
        return 1;
    }
    if (lead == kHiraganaLead && byte + 1 < end) {
        const auto trail = static_cast<unsigned char>(byte[1]);
        if (trail >= kFirstHiraganaTrail && trail <= kLastHiraganaTrail) {
            return 2;
        }
    }
    return 0;
}

// Where the run of characters that iconv has to read, starting at `byte`, ends: at the
// next character that converts directly, characters taken whole as iconv takes them.
const char* EndOfIconvRun(const char* byte, const char* end) {
    while (byte < end && DirectLength(byte, end) == 0) {
        byte += RefusedBytes(byte, end);
    }
    return byte;
}

// Appends the UTF-16 of [begin, end), a run of characters iconv converts; what it refuses
// becomes U+FFFD.
void AppendUtf16ThroughIconv(Converter& converter, const char* begin, const char* end,
                             std::string& utf16) {
    const char* in = begin;
    std::size_t inLeft = static_cast<std::size_t>(end - begin);
    static constexpr char16_t kReplacement = u'\uFFFD';
    while (converter.Convert(in, inLeft, utf16) != 0) {
        const std::size_t refused = RefusedBytes(in, end);
        utf16.append(reinterpret_cast<const char*>(&kReplacement), sizeof kReplacement);
        in += refused;
        inLeft -= refused;
    }
}

}  // namespace

QString PlainText(QString text) {
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::Nbsp, u' ');
    return text;
}

SjisText ToSjis(const QString& text) {
    const QString prepared = WithCrLfBreaks(text.normalized(QString::NormalizationForm_C));
    const auto* const begin = reinterpret_cast<const char16_t*>(prepared.utf16());
    const char16_t* const end = begin + prepared.size();
    // No character takes more than two bytes, and ASCII one.
    const auto wide = static_cast<std::size_t>(
        std::count_if(begin, end, [](char16_t unit) { return unit >= 0x80; }));
    SjisText result;
    ReserveText(result, static_cast<std::size_t>(prepared.size()) + wide);
    std::optional<Converter> converter;
    for (const char16_t* unit = begin; unit != end;) {
        if (*unit < 0x80) {
            result += static_cast<char>(*unit++);
        } else if (IsHiragana(*unit)) {
            result += static_cast<char>(kHiraganaLead);
            result += static_cast<char>(kFirstHiraganaTrail + (*unit++ - kFirstHiragana));
        } else {
            const char16_t* const runEnd = std::find_if(unit, end, ConvertsDirectly);
            AppendSjisThroughIconv(converter ? *converter : converter.emplace(kSjis, kUtf16), unit,
                                   runEnd, result);
            unit = runEnd;
        }
    }
    return result;
}

QString FromSjis(const SjisText& text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Every character takes at least one byte.
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(result.data());
    AdviseHugePages(out, text.size() * sizeof(char16_t));
    std::optional<Converter> converter;
    std::string converted;
    for (const char* byte = begin; byte != end;) {
        const std::size_t length = DirectLength(byte, end);
        if (length == 1) {
            *out++ = static_cast<unsigned char>(*byte++);
        } else if (length == 2) {
            *out++ = static_cast<char16_t>(
                kFirstHiragana + (static_cast<unsigned char>(byte[1]) - kFirstHiraganaTrail));
            byte += 2;
        } else {
            const char* const runEnd = EndOfIconvRun(byte, end);
            converted.clear();
            AppendUtf16ThroughIconv(converter ? *converter : converter.emplace(kUtf16, kSjis), byte,
                                    runEnd, converted);
            out = std::copy_n(reinterpret_cast<const char16_t*>(converted.data()),
                              converted.size() / sizeof(char16_t), out);
            byte = runEnd;
        }
    }
    result.resize(out - reinterpret_cast<const char16_t*>(result.constData()));
    result.squeeze();
    return result;
}

}  // namespace kirune::platform
