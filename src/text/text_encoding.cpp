#include "text/text_encoding.h"

#include <array>

#include "text/cp932.h"
#include "text/nfc.h"

namespace kirune::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kParagraphSeparator = 0x2029;
constexpr char32_t kNoBreakSpace = 0x00A0;
// Nothing below the combining diacritical marks composes, decomposes or is a mark.
constexpr char32_t kFirstUnstable = 0x0300;

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Characters of UTF-16: a surrogate pair as one, a lone surrogate as itself.
class Utf16Reader {
  public:
    explicit Utf16Reader(std::u16string_view text) : text_(text) {}

    bool Done() const { return at_ == text_.size(); }

    char32_t Next() {
        const char32_t unit = text_[at_++];
        if (IsHighSurrogate(unit) && at_ < text_.size() && IsLowSurrogate(text_[at_])) {
            return 0x10000 + ((unit - 0xD800) << 10) + (text_[at_++] - 0xDC00);
        }
        return unit;
    }

  private:
    std::u16string_view text_;
    std::size_t at_ = 0;
};

bool IsTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Characters of UTF-8 as a text box takes them (QString::fromUtf8): a byte that starts no
// valid sequence is one U+FFFD, and so is each byte of a sequence the text ends inside.
class Utf8Reader {
  public:
    explicit Utf8Reader(std::string_view text) : text_(text) {}

    bool Done() const { return at_ == text_.size() && unfinished_ == 0; }

    char32_t Next() {
        if (unfinished_ > 0) {
            --unfinished_;
            return kReplacement;
        }
        const auto lead = static_cast<unsigned char>(text_[at_++]);
        if (lead < 0x80) {
            return lead;
        }
        std::size_t length = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, least = 0x10000;
        } else {
            return kReplacement;
        }
        const std::size_t left = text_.size() - at_;
        for (std::size_t i = 0; i < std::min(length - 1, left); ++i) {
            const auto byte = static_cast<unsigned char>(text_[at_ + i]);
            if (!IsContinuation(byte)) {
                return kReplacement;
            }
            c = c << 6 | (byte & 0x3F);
        }
        if (left < length - 1) {
            unfinished_ = left;
            at_ = text_.size();
            return kReplacement;
        }
        if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            return kReplacement;
        }
        at_ += length - 1;
        return c;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t unfinished_ = 0;
};

// Writes composed characters as Shift_JIS, line breaks as CR LF, gathered in a block that
// stays in cache and is appended whole.
class SjisWriter {
  public:
    SjisWriter(bool plainText, SjisText& out)
        : plainText_(plainText), codes_(Cp932CodesByCharacter()), out_(out) {}
    ~SjisWriter() { Flush(); }
    SjisWriter(const SjisWriter&) = delete;
    SjisWriter& operator=(const SjisWriter&) = delete;

    void Put(char32_t c) {
        if (used_ > block_.size() - 2) {
            Flush();
        }
        if (plainText_ && c == kLineSeparator) {
            c = U'\n';
        }
        if (c == U'\n' && afterCr_) {
            afterCr_ = false;
            return;
        }
        afterCr_ = c == U'\r';
        if (c == U'\r' || c == U'\n' || c == kLineSeparator || c == kParagraphSeparator) {
            block_[used_++] = '\r';
            block_[used_++] = '\n';
            return;
        }
        if (plainText_ && c == kNoBreakSpace) {
            c = U' ';
        }
        if (c < 0x80) {
            block_[used_++] = static_cast<char>(c);
        } else if (c <= 0xFFFF) {
            PutCode(codes_[c]);
        } else if (!Cp932Drops(c)) {
            block_[used_++] = '?';
        }
    }

  private:
    void PutCode(std::uint16_t code) {
        if (code == 0) {
            block_[used_++] = '?';
        } else if (code < 0x100) {
            block_[used_++] = static_cast<char>(code);
        } else {
            block_[used_++] = static_cast<char>(code >> 8);
            block_[used_++] = static_cast<char>(code & 0xFF);
        }
    }

    void Flush() {
        out_.append(block_.data(), used_);
        used_ = 0;
    }

    bool plainText_;
    bool afterCr_ = false;
    const Cp932Codes& codes_;
    SjisText& out_;
    std::array<char, 4096> block_;
    std::size_t used_ = 0;
};

// Composes the text to NFC piece by piece and writes it: a stable character waits until
// the next one shows whether any character between needs composing.
template <typename Reader>
void AppendSjis(Reader reader, bool plainText, SjisText& sjis) {
    SjisWriter writer(plainText, sjis);
    const NfcStableBits& stableBmp = NfcStableBmpCharacters();
    const auto isStable = [&](char32_t c) {
        return c < kFirstUnstable || IsNfcStableIn(stableBmp, c);
    };
    char32_t held = 0;
    bool holding = false;
    std::u32string piece;
    std::u32string composed;
    const auto putPiece = [&] {
        composed.clear();
        AppendNfc(piece, composed);
        for (const char32_t c : composed) {
            writer.Put(c);
        }
        piece.clear();
    };
    while (!reader.Done()) {
        const char32_t c = reader.Next();
        if (!isStable(c)) {
            if (holding) {
                piece += held;
                holding = false;
            }
            piece += c;
            continue;
        }
        if (!piece.empty()) {
            putPiece();
        } else if (holding) {
            writer.Put(held);
        }
        held = c;
        holding = true;
    }
    if (!piece.empty()) {
        putPiece();
    } else if (holding) {
        writer.Put(held);
    }
}

SjisText SjisOfUtf16(std::u16string_view text, bool plainText) {
    SjisText sjis;
    // Most characters take two bytes at most, and ASCII one.
    ReserveText(sjis, text.size() + text.size() / 2);
    AppendSjis(Utf16Reader(text), plainText, sjis);
    return sjis;
}

// Calls put with each character of Shift_JIS bytes, U+FFFD for what forms none.
template <typename Put>
void ReadSjis(std::string_view sjis, Put put) {
    // Read as unsigned bytes: a byte read as a signed one was widened into part of a register,
    // which tied each character to the one before and took three times as long.
    const auto* byte = reinterpret_cast<const unsigned char*>(sjis.data());
    const auto* const end = byte + sjis.size();
    while (byte != end) {
        const unsigned lead = *byte;
        if (lead < 0x80) {
            put(lead);
            ++byte;
            continue;
        }
        const std::size_t row = kCp932LeadRows[lead];
        const unsigned trail = end - byte > 1 ? byte[1] : 0;
        if (row == kNotLead || !IsTrailByte(trail)) {
            // A byte on its own: a half-width katakana, or no character.
            const char16_t c = row == kNotLead ? Cp932SingleByte(lead) : 0;
            put(c != 0 ? c : kReplacement);
            ++byte;
            continue;
        }
        // A lead and a trail byte are one character, U+FFFD for an undefined code. Decided
        // by the bytes alone, where the next character starts need not wait for the table.
        const char16_t c = kCp932DoubleBytes[row * kCp932TrailBytes + (trail - kCp932FirstTrail)];
        put(c != 0 ? c : kReplacement);
        byte += 2;
    }
}

}  // namespace

SjisText ToSjis(std::u16string_view text) {
    return SjisOfUtf16(text, false);
}

SjisText PlainTextToSjis(std::u16string_view text) {
    return SjisOfUtf16(text, true);
}

void AppendPlainTextSjisOfUtf8(std::string_view utf8, SjisText& sjis) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (utf8.starts_with(kByteOrderMark)) {
        utf8.remove_prefix(kByteOrderMark.size());
    }
    AppendSjis(Utf8Reader(utf8), true, sjis);
}

std::size_t FromSjisInto(std::string_view sjis, char16_t* text) {
    char16_t* out = text;
    ReadSjis(sjis, [&](char16_t c) { *out++ = c; });
    return static_cast<std::size_t>(out - text);
}

std::u16string FromSjis(std::string_view sjis) {
    std::u16string text(sjis.size(), u'\0');
    text.resize(FromSjisInto(sjis, text.data()));
    return text;
}

void AppendUtf8OfSjisText(std::string_view sjis, std::string& utf8) {
    ReadSjis(sjis, [&](char16_t c) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    });
}

}  // namespace kirune::text
