#include "platform/text_encoding.h"

#include <iconv.h>

#include <cerrno>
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

bool IsLineBreak(QChar ch) {
    return ch == u'\n' || ch == u'\r' || ch == QChar::LineSeparator ||
           ch == QChar::ParagraphSeparator;
}

QString WithCrLfBreaks(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i])) {
            result += text[i];
            continue;
        }
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
        }
        result += u"\r\n";
    }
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

}  // namespace

SjisText ToSjis(const QString& text) {
    const QString prepared = WithCrLfBreaks(text.normalized(QString::NormalizationForm_C));
    Converter converter(kSjis, kUtf16);
    SjisText result;
    result.reserve(static_cast<std::size_t>(prepared.size()) * 2);
    const auto* const begin = reinterpret_cast<const char16_t*>(prepared.utf16());
    const char16_t* const end = begin + prepared.size();
    const char* in = reinterpret_cast<const char*>(begin);
    std::size_t inLeft = static_cast<std::size_t>(prepared.size()) * sizeof(char16_t);
    while (converter.Convert(in, inLeft, result) != 0) {
        const auto* unit = reinterpret_cast<const char16_t*>(in);
        const qsizetype refused = RefusedUnits(unit, end);
        result += '?';
        in += refused * sizeof(char16_t);
        inLeft -= static_cast<std::size_t>(refused) * sizeof(char16_t);
    }
    return result;
}

QString FromSjis(const SjisText& text) {
    Converter converter(kUtf16, kSjis);
    std::string utf16;
    utf16.reserve(text.size() * 2);
    const char* const end = text.data() + text.size();
    const char* in = text.data();
    std::size_t inLeft = text.size();
    static constexpr char16_t kReplacement = u'\uFFFD';
    while (converter.Convert(in, inLeft, utf16) != 0) {
        const std::size_t refused = RefusedBytes(in, end);
        utf16.append(reinterpret_cast<const char*>(&kReplacement), sizeof kReplacement);
        in += refused;
        inLeft -= refused;
    }
    return QString(reinterpret_cast<const QChar*>(utf16.data()),
                   static_cast<qsizetype>(utf16.size() / sizeof(char16_t)));
}

}  // namespace kirune::platform
