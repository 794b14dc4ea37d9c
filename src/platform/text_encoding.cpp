#include "platform/text_encoding.h"

#include <iconv.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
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

// The characters that make up nearly every text the boxes hold, ASCII (Morse text), the
// hiragana and 、。, are converted here: iconv takes tens of nanoseconds a character, and
// texts of millions of characters are read and written whole. ASCII is the same in both,
// the hiragana U+3041 to U+3093 are 0x829F to 0x82F1 in the same order, and 、。 are
// U+3001, U+3002 and 0x8141, 0x8142.
constexpr char16_t kFirstHiragana = u'\u3041';
constexpr char16_t kLastHiragana = u'\u3093';
constexpr unsigned char kHiraganaLead = 0x82;
constexpr unsigned char kFirstHiraganaTrail = 0x9F;
constexpr unsigned char kLastHiraganaTrail = kFirstHiraganaTrail + (kLastHiragana - kFirstHiragana);
constexpr char16_t kFirstStop = u'\u3001';
constexpr char16_t kLastStop = u'\u3002';
constexpr unsigned char kStopLead = 0x81;
constexpr unsigned char kFirstStopTrail = 0x41;
constexpr unsigned char kLastStopTrail = kFirstStopTrail + (kLastStop - kFirstStop);

constexpr bool IsHiragana(char32_t c) {
    return c >= kFirstHiragana && c <= kLastHiragana;
}

constexpr bool IsStop(char32_t c) {
    return c >= kFirstStop && c <= kLastStop;
}

// A double-byte character converted directly: its two bytes as lead << 8 | trail.
constexpr bool IsDirectDoubleByte(char32_t c) {
    return IsHiragana(c) || IsStop(c);
}

constexpr unsigned DirectSjis(char32_t c) {
    return IsHiragana(c) ? (kHiraganaLead << 8) | (kFirstHiraganaTrail + (c - kFirstHiragana))
                         : (kStopLead << 8) | (kFirstStopTrail + (c - kFirstStop));
}

// The character of a directly converted double-byte pair, or 0.
constexpr char16_t DirectUnicode(unsigned char lead, unsigned char trail) {
    if (lead == kHiraganaLead && trail >= kFirstHiraganaTrail && trail <= kLastHiraganaTrail) {
        return static_cast<char16_t>(kFirstHiragana + (trail - kFirstHiraganaTrail));
    }
    if (lead == kStopLead && trail >= kFirstStopTrail && trail <= kLastStopTrail) {
        return static_cast<char16_t>(kFirstStop + (trail - kFirstStopTrail));
    }
    return 0;
}

bool ConvertsDirectly(char16_t unit) {
    return unit < 0x80 || IsDirectDoubleByte(unit);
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

// The length of the character at `byte` as the direct conversion reads it: ASCII, or a
// direct double-byte character (0 when iconv has to read it).
std::size_t DirectLength(const char* byte, const char* end) {
    const auto lead = static_cast<unsigned char>(byte[0]);
    if (lead < 0x80) {
        return 1;
    }
    if (byte + 1 < end && DirectUnicode(lead, static_cast<unsigned char>(byte[1])) != 0) {
        return 2;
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
        } else if (IsDirectDoubleByte(*unit)) {
            const unsigned sjis = DirectSjis(*unit++);
            result += static_cast<char>(sjis >> 8);
            result += static_cast<char>(sjis & 0xFF);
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
        const auto lead = static_cast<unsigned char>(*byte);
        const char16_t direct = lead < 0x80 || byte + 1 == end
                                    ? 0
                                    : DirectUnicode(lead, static_cast<unsigned char>(byte[1]));
        if (lead < 0x80) {
            *out++ = lead;
            ++byte;
        } else if (direct != 0) {
            *out++ = direct;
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

namespace {

constexpr unsigned char kKanaBlockUtf8Lead = 0xE3;  // U+3000 to U+3FFF

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The hiragana, 、 or 。 that starts at `at` as three bytes of UTF-8, or 0.
char32_t DirectKanaAt(std::string_view utf8, std::size_t at) {
    if (static_cast<unsigned char>(utf8[at]) != kKanaBlockUtf8Lead || utf8.size() - at < 3 ||
        !IsContinuation(utf8[at + 1]) || !IsContinuation(utf8[at + 2])) {
        return 0;
    }
    const char32_t c = 0x3000 | ((static_cast<char32_t>(utf8[at + 1]) & 0x3F) << 6) |
                       (static_cast<char32_t>(utf8[at + 2]) & 0x3F);
    return IsDirectDoubleByte(c) ? c : 0;
}

// The Shift_JIS of U+3000 + i (lead byte << 8 | trail byte) where it converts directly, else
// 0: i is made of the low two bits of the character's second UTF-8 byte and the low six of
// its third.
constexpr auto kDirectKanaSjis = [] {
    std::array<std::uint16_t, 256> sjis{};
    for (char32_t i = 0; i < sjis.size(); ++i) {
        sjis[i] = IsDirectDoubleByte(0x3000 + i) ? DirectSjis(0x3000 + i) : 0;
    }
    return sjis;
}();

// The Shift_JIS of the directly converted kana whose three bytes of UTF-8 are at `bytes`,
// or 0.
unsigned DirectKanaSjis(const char* bytes) {
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    const auto b2 = static_cast<unsigned char>(bytes[2]);
    if (b0 != kKanaBlockUtf8Lead || (b1 & 0xFC) != 0x80 || (b2 & 0xC0) != 0x80) {
        return 0;
    }
    return kDirectKanaSjis[((b1 & 0x03u) << 6) | (b2 & 0x3Fu)];
}

// The length of the character at `at` if it converts directly (ASCII other than CR and LF,
// a hiragana, 、 or 。), else 0.
std::size_t DirectUtf8Length(std::string_view utf8, std::size_t at) {
    const char byte = utf8[at];
    if (static_cast<unsigned char>(byte) < 0x80) {
        return byte == '\r' || byte == '\n' ? 0 : 1;
    }
    return DirectKanaAt(utf8, at) != 0 ? 3 : 0;
}

// Whether the character at `at` leaves the one before it as it is: ASCII (a line break
// too, which is no part of the character before) or a directly converted kana, none of
// which composes with what precedes it. The end of the text counts as one.
bool LeavesPreviousAlone(std::string_view utf8, std::size_t at) {
    return at == utf8.size() || static_cast<unsigned char>(utf8[at]) < 0x80 ||
           DirectKanaAt(utf8, at) != 0;
}

// Where the run of characters that the boxes' own path converts, starting at `at`, ends:
// at a character that converts directly and leaves the one before it alone.
std::size_t EndOfQtRun(std::string_view utf8, std::size_t at) {
    while (at < utf8.size()) {
        const std::size_t length = DirectUtf8Length(utf8, at);
        if (length != 0 && LeavesPreviousAlone(utf8, at + length)) {
            break;
        }
        at += length != 0 ? length : 1;
    }
    return at;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080;

std::uint64_t LoadEight(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// How many bytes at the start of `text` are ASCII but CR and LF.
std::size_t PlainAsciiRun(std::string_view text) {
    std::size_t at = 0;
#ifdef __SSE2__
    for (; text.size() - at >= 16; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                            _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(v, breaks)));
        if (stops != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(stops));
        }
    }
#endif
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80 && text[at] != '\r' &&
           text[at] != '\n') {
        ++at;
    }
    return at;
}

// Gathers small writes in a block that stays in cache and appends it to `text` whole.
class BlockWriter {
  public:
    explicit BlockWriter(std::string& text) : text_(text) {}
    ~BlockWriter() { Flush(); }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    template <typename... Chars>
    void PutChars(Chars... bytes) {
        Room(sizeof...(bytes));
        ((block_[used_++] = bytes), ...);
    }
    void Put(const char* bytes, std::size_t size) {
        if (size > block_.size() / 2) {
            Flush();
            text_.append(bytes, size);
            return;
        }
        Room(size);
        std::memcpy(block_.data() + used_, bytes, size);
        used_ += size;
    }
    // Room for `size` bytes, to be written at the pointer and then counted with Advance.
    char* Claim(std::size_t size) {
        Room(size);
        return block_.data() + used_;
    }
    void Advance(std::size_t size) { used_ += size; }

    void Put(const std::string& bytes) {
        Flush();
        text_.append(bytes);
    }

  private:
    void Room(std::size_t size) {
        if (used_ + size > block_.size()) {
            Flush();
        }
    }
    void Flush() {
        text_.append(block_.data(), used_);
        used_ = 0;
    }

    std::string& text_;
    std::array<char, 4096> block_;
    std::size_t used_ = 0;
};

}  // namespace

void AppendSjisOfUtf8(std::string_view utf8, SjisText& sjis) {
    BlockWriter out(sjis);
    const std::size_t size = utf8.size();
    std::size_t at = 0;
    while (at < size) {
        // ASCII but CR and LF, each byte with ASCII after it, which leaves it alone; the
        // last one waits if what follows is not ASCII.
        std::size_t ascii = PlainAsciiRun(utf8.substr(at));
        if (at + ascii < size && static_cast<unsigned char>(utf8[at + ascii]) >= 0x80 &&
            ascii > 0) {
            --ascii;
        }
        out.Put(utf8.data() + at, ascii);
        at += ascii;
        // Kana, each with a kana or ASCII after it: each one's look-up serves twice.
        unsigned code = size - at >= 3 ? DirectKanaSjis(utf8.data() + at) : 0;
        while (code != 0) {
            const std::size_t next = at + 3;
            const unsigned nextCode = size - next >= 3 ? DirectKanaSjis(utf8.data() + next) : 0;
            if (nextCode == 0 && next < size && static_cast<unsigned char>(utf8[next]) >= 0x80) {
                break;
            }
            out.PutChars(static_cast<char>(code >> 8), static_cast<char>(code & 0xFF));
            at = next;
            code = nextCode;
        }
        if (at == size) {
            break;
        }
        const std::size_t length = DirectUtf8Length(utf8, at);
        if (length != 0 && LeavesPreviousAlone(utf8, at + length)) {
            if (length == 1) {
                out.PutChars(utf8[at]);
            } else {
                const unsigned code = DirectSjis(DirectKanaAt(utf8, at));
                out.PutChars(static_cast<char>(code >> 8), static_cast<char>(code & 0xFF));
            }
            at += length;
            continue;
        }
        // A character that composes with what follows goes with it.
        const std::size_t end = EndOfQtRun(utf8, at + (length != 0 ? length : 1));
        const QString run = QString::fromUtf8(utf8.data() + at, static_cast<qsizetype>(end - at));
        out.Put(ToSjis(PlainText(run)));
        at = end;
    }
}

std::size_t LastUtf8Cut(std::string_view utf8) {
    for (std::size_t at = utf8.size(); at-- > 1;) {
        const char byte = utf8[at];
        if ((static_cast<unsigned char>(byte) < 0x80 && byte != '\n') ||
            DirectKanaAt(utf8, at) != 0) {
            return at;
        }
    }
    return 0;
}

// The UTF-8 of the directly converted double-byte characters led by 0x81 and 0x82, by their
// trail byte: the three bytes in text order in a word, 0 for none.
constexpr auto kDirectUtf8 = [] {
    std::array<std::array<std::uint32_t, 256>, 2> utf8{};
    for (unsigned lead = 0; lead < utf8.size(); ++lead) {
        for (unsigned trail = 0; trail < 256; ++trail) {
            const char16_t c = DirectUnicode(static_cast<unsigned char>(kStopLead + lead),
                                             static_cast<unsigned char>(trail));
            if (c == 0) {
                continue;
            }
            const std::uint32_t bytes[] = {0xE0u | (c >> 12), 0x80u | ((c >> 6) & 0x3F),
                                           0x80u | (c & 0x3F)};
            utf8[lead][trail] = std::endian::native == std::endian::little
                                    ? bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)
                                    : (bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8);
        }
    }
    return utf8;
}();

void AppendUtf8OfSjis(std::string_view sjis, std::string& utf8) {
    BlockWriter out(utf8);
    const std::size_t size = sjis.size();
    std::size_t at = 0;
    while (at < size) {
        while (size - at >= 8 && (LoadEight(sjis.data() + at) & kHighBits) == 0) {
            out.Put(sjis.data() + at, 8);
            at += 8;
        }
        if (at == size) {
            break;
        }
        // Kana, each written as a word of which three bytes count.
        while (size - at >= 2) {
            const unsigned row = static_cast<unsigned char>(sjis[at]) - kStopLead;
            if (row >= kDirectUtf8.size()) {
                break;
            }
            const std::uint32_t kana = kDirectUtf8[row][static_cast<unsigned char>(sjis[at + 1])];
            if (kana == 0) {
                break;
            }
            std::memcpy(out.Claim(sizeof kana), &kana, sizeof kana);
            out.Advance(3);
            at += 2;
        }
        if (at == size) {
            break;
        }
        const auto lead = static_cast<unsigned char>(sjis[at]);
        if (lead < 0x80) {
            out.PutChars(sjis[at++]);
            continue;
        }
        if (at + 1 < size) {
            const char16_t c = DirectUnicode(lead, static_cast<unsigned char>(sjis[at + 1]));
            if (c != 0) {
                out.PutChars(static_cast<char>(0xE0 | (c >> 12)),
                             static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                             static_cast<char>(0x80 | (c & 0x3F)));
                at += 2;
                continue;
            }
        }
        std::size_t end = at;
        while (end < size && DirectLength(sjis.data() + end, sjis.data() + size) == 0) {
            end += IsLeadByte(static_cast<unsigned char>(sjis[end])) ? 2 : 1;
        }
        end = std::min(end, size);
        out.Put(FromSjis(SjisText(sjis.substr(at, end - at))).toUtf8().toStdString());
        at = end;
    }
}

std::size_t LastSjisCut(std::string_view sjis) {
    const std::size_t last = sjis.size() - 1;
    if (!sjis.empty() && IsLeadByte(static_cast<unsigned char>(sjis[last])) &&
        StartsCharacter(sjis, last)) {
        return last;
    }
    return sjis.size();
}

}  // namespace kirune::platform
