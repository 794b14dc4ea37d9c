#include "text/utf8_text.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/direct_characters.h"
#include "text/text_encoding.h"

namespace kirune::text {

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

// The length of the character at `at` if it converts directly (ASCII, a line break "\r\n",
// "\r" or "\n", a hiragana, 、 or 。), else 0.
std::size_t DirectUtf8Length(std::string_view utf8, std::size_t at) {
    const char byte = utf8[at];
    if (byte == '\r') {
        return at + 1 < utf8.size() && utf8[at + 1] == '\n' ? 2 : 1;
    }
    if (static_cast<unsigned char>(byte) < 0x80) {
        return 1;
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

// Where the run of characters that the boxes' own conversion converts, starting at `at`,
// ends: at a character that converts directly and leaves the one before it alone.
std::size_t EndOfBoxRun(std::string_view utf8, std::size_t at) {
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

// How many bytes at the start of `text` are ASCII, stopping at CR and LF too if asked.
template <bool kStopAtBreaks>
std::size_t AsciiRun(std::string_view text) {
    std::size_t at = 0;
#ifdef __SSE2__
    for (; text.size() - at >= 16; at += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        if constexpr (kStopAtBreaks) {
            v = _mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                             _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        }
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (stops != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(stops));
        }
    }
#endif
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80 &&
           !(kStopAtBreaks && IsLineBreakByte(text[at]))) {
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

    // The text with every byte written so far, for appending to it directly.
    std::string& Flushed() {
        Flush();
        return text_;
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
        std::size_t ascii = PlainAsciiLength(utf8.substr(at));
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
            if (IsLineBreakByte(utf8[at])) {
                // Every line break reads as CR LF.
                out.PutChars('\r', '\n');
            } else if (length == 1) {
                out.PutChars(utf8[at]);
            } else {
                const unsigned code = DirectSjis(DirectKanaAt(utf8, at));
                out.PutChars(static_cast<char>(code >> 8), static_cast<char>(code & 0xFF));
            }
            at += length;
            continue;
        }
        // A character that composes with what follows goes with it.
        const std::size_t end = EndOfBoxRun(utf8, at + (length != 0 ? length : 1));
        AppendPlainTextSjisOfUtf8(utf8.substr(at, end - at), out.Flushed());
        at = end;
    }
}

std::size_t PlainAsciiLength(std::string_view text) {
    return AsciiRun<true>(text);
}

std::size_t AsciiLength(std::string_view text) {
    return AsciiRun<false>(text);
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
        AppendUtf8OfSjisText(sjis.substr(at, end - at), out.Flushed());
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

SjisText SjisOfUtf8(std::string_view utf8) {
    SjisText sjis;
    AppendSjisOfUtf8(utf8, sjis);
    return sjis;
}

std::string Utf8OfSjis(std::string_view sjis) {
    std::string utf8;
    AppendUtf8OfSjis(sjis, utf8);
    return utf8;
}

}  // namespace kirune::text
