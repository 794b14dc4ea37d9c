#include "clipboard/format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace kirune {

namespace {

constexpr char kNoQuote = '\0';

bool IsQuote(char byte) {
    return byte == '"' || byte == '\'';
}

char AsciiLower(char byte) {
    return (byte >= 'A' && byte <= 'Z') ? byte - 'A' + 'a' : byte;
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(text[i]) != AsciiLower(prefix[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The scan of WrapLines. Positions are 1-based, as in the rule it follows; byte 0 of the
// text is position 1. The scan can go over a text that grows: it looks at most a break
// string's length ahead, and stops where the rest depends on bytes not there yet.
class LineWrapper {
  public:
    LineWrapper(std::string_view breakString, std::string_view breakBytes, std::size_t maxColumn)
        : breakString_(breakString),
          lookahead_(breakString.empty() ? 0 : breakString.size() - 1),
          maxColumn_(maxColumn) {
        ClassifyBytes(breakBytes);
    }

    // Scans `text`, the bytes from the current line's start on, as far as they decide, and
    // appends the lines made; with `atEnd`, the text is whole and everything is appended.
    void Scan(std::string_view text, bool atEnd, SjisText& out) {
        text_ = text;
        atEnd_ = atEnd;
        out_ = &out;
        const std::size_t n = text_.size();
        limit_ = atEnd ? n : (n > lookahead_ ? n - lookahead_ : 0);
        if (cutUnfinished_ && !FinishCut()) {
            return;
        }
        while (p_ <= limit_) {
            if (quote_ == kNoQuote) {
                SkimPlainBytes();
                if (p_ > limit_) {
                    break;
                }
            }
            const char x = At(p_);
            Examine(x);
            ++p_;
            ++c_;
            if (quote_ != kNoQuote) {
                continue;
            }
            if (!existingBreak_ && (c_ <= maxColumn_ || b_ <= s_)) {
                continue;
            }
            Cut(x);
            if (!FinishCut()) {
                return;
            }
        }
        if (atEnd) {
            Append(s_, n);
        }
    }

    // Drops the bytes before the current line, which no scan needs again; returns their count.
    std::size_t ForgetDone() {
        const std::size_t done = s_ - 1;
        p_ -= done;
        s_ -= done;
        b_ -= done;
        return done;
    }

  private:
    char At(std::size_t position) const { return text_[position - 1]; }

    // What each byte value is to the scan, worked out once: the scan looks at every byte.
    enum class Kind : std::uint8_t { kOrdinary, kLead, kBreakStart, kBreak, kQuote };

    void ClassifyBytes(std::string_view breakBytes) {
        for (int byte = 0; byte < 256; ++byte) {
            const char x = static_cast<char>(byte);
            const bool isBreak = breakBytes.find(x) != std::string_view::npos;
            if (IsLeadByte(static_cast<unsigned char>(x))) {
                kinds_[byte] = Kind::kLead;
            } else if (!breakString_.empty() && x == breakString_.front()) {
                kinds_[byte] = Kind::kBreakStart;
            } else if (isBreak) {
                kinds_[byte] = Kind::kBreak;
            } else if (IsQuote(x)) {
                kinds_[byte] = Kind::kQuote;
            }
            skippedAfterCut_[byte] = isBreak || x == '\r' || x == '\n';
            singleAndPlain_[byte] = kinds_[byte] == Kind::kOrdinary || kinds_[byte] == Kind::kBreak;
        }
    }

    Kind KindOf(char byte) const { return kinds_[static_cast<unsigned char>(byte)]; }

    void Examine(char x) {
        switch (KindOf(x)) {
            case Kind::kLead:
                // The trail byte is not examined; the character counts two columns.
                ++p_;
                ++c_;
                break;
            case Kind::kBreakStart:
                if (quote_ == kNoQuote) {
                    existingBreak_ =
                        StartsWithIgnoringAsciiCase(text_.substr(p_ - 1), breakString_);
                    if (existingBreak_) {
                        p_ += breakString_.size() - 1;
                        b_ = p_;
                    }
                }
                break;
            case Kind::kBreak:
                if (quote_ == kNoQuote) {
                    b_ = p_;
                }
                break;
            case Kind::kQuote:
                if (x == quote_) {
                    quote_ = kNoQuote;
                } else if (quote_ == kNoQuote) {
                    quote_ = x;
                }
                break;
            case Kind::kOrdinary:
                break;
        }
    }

    // Takes the bytes that need none of the rule's special cases (ordinary, break and lead
    // bytes outside quotes) up to the one that makes a cut, with the scan's state held in
    // registers: on Morse text this is nearly every byte.
    void SkimPlainBytes() {
        SkimFullColumns();
        const std::size_t n = limit_;
        std::size_t p = p_;
        std::size_t c = c_;
        std::size_t b = b_;
        while (p <= n) {
            const Kind kind = KindOf(At(p));
            // Single bytes first and on their own branch, so that the position advances
            // without waiting for the byte to be read.
            if (kind == Kind::kOrdinary || kind == Kind::kBreak) {
                const std::size_t cutPoint = kind == Kind::kBreak ? p : b;
                if (c + 1 > maxColumn_ && cutPoint > s_) {
                    break;
                }
                b = cutPoint;
                ++p;
                ++c;
            } else if (kind == Kind::kLead && (c + 2 <= maxColumn_ || b <= s_)) {
                p += 2;
                c += 2;
            } else {
                break;
            }
        }
        p_ = p;
        c_ = c;
        b_ = b;
    }

    // Where every byte up to the line's last column is an ordinary or break byte, none of them
    // can make a cut: they are taken at once and only the last break byte among them counts.
    void SkimFullColumns() {
        if (c_ >= maxColumn_ || p_ > limit_) {
            return;
        }
        const std::size_t count = std::min(maxColumn_ - c_, limit_ - p_ + 1);
        const std::string_view bytes = text_.substr(p_ - 1, count);
        bool special = false;
        for (const char byte : bytes) {
            special |= !singleAndPlain_[static_cast<unsigned char>(byte)];
        }
        if (special) {
            return;
        }
        for (std::size_t i = count; i > 0; --i) {
            if (KindOf(bytes[i - 1]) == Kind::kBreak) {
                b_ = p_ + i - 1;
                break;
            }
        }
        p_ += count;
        c_ += count;
    }

    void Cut(char x) {
        c_ = p_ - b_;
        Append(s_, b_);
        skipAfterCut_ = !IsQuote(x);
        ++b_;
        s_ = b_;
    }

    // The rest of a cut: blanks right after it belong to the next line but are neither
    // examined nor counted, so that line can hold a full width after them; the break string
    // goes in only where a line follows. False when that waits for bytes still to come.
    bool FinishCut() {
        const std::size_t n = text_.size();
        if (skipAfterCut_) {
            while (p_ <= n && skippedAfterCut_[static_cast<unsigned char>(At(p_))]) {
                ++p_;
            }
        }
        cutUnfinished_ = !atEnd_ && p_ >= n;
        if (cutUnfinished_) {
            return false;
        }
        if (!existingBreak_ && p_ < n) {
            out_->append(breakString_);
        }
        existingBreak_ = false;
        return true;
    }

    // Appends positions first to last, both included; nothing when last < first.
    void Append(std::size_t first, std::size_t last) {
        if (last >= first) {
            out_->append(text_.substr(first - 1, last - first + 1));
        }
    }

    std::string_view breakString_;
    std::size_t lookahead_;
    std::size_t maxColumn_;
    std::array<Kind, 256> kinds_{};
    std::array<bool, 256> skippedAfterCut_{};
    std::array<bool, 256> singleAndPlain_{};

    std::string_view text_;
    std::size_t limit_ = 0;  // last position whose bytes ahead are all there
    bool atEnd_ = false;
    SjisText* out_ = nullptr;

    std::size_t p_ = 1;  // next byte to examine
    std::size_t c_ = 1;  // column counter
    std::size_t s_ = 1;  // start of the current output line
    std::size_t b_ = 0;  // last cut point, 0 for none
    char quote_ = kNoQuote;
    bool existingBreak_ = false;
    bool skipAfterCut_ = false;
    bool cutUnfinished_ = false;
};

namespace {

constexpr std::size_t kClipboardColumns = 60;
constexpr std::string_view kClipboardBreak = "\r\n ";
constexpr std::string_view kClipboardBreakBytes = " ";
// A line must not end with the space it was cut at.
constexpr std::string_view kSpaceBeforeBreak = " \r\n";

// Where the text can be cut so that no space and line break meets across the cut: at a
// character start, before an end that may begin one.
std::size_t LastReplaceableCut(std::string_view text) {
    std::size_t cut = text.size();
    if (!StartsCharacter(text, cut)) {
        --cut;
    }
    for (std::size_t length = kSpaceBeforeBreak.size() - 1; length > 0; --length) {
        if (cut >= length &&
            text.substr(cut - length, length) == kSpaceBeforeBreak.substr(0, length) &&
            StartsCharacter(text, cut - length)) {
            return cut - length;
        }
    }
    return cut;
}

}  // namespace

SjisText WrapLines(const SjisText& text, std::string_view breakString, std::string_view breakBytes,
                   std::size_t maxColumn) {
    SjisText out;
    ReserveText(out, text.size() + text.size() / 16);
    LineWrapper(breakString, breakBytes, maxColumn).Scan(text, true, out);
    return out;
}

SjisText FormatForClipboard(const SjisText& morse) {
    const SjisText wrapped =
        WrapLines(morse, kClipboardBreak, kClipboardBreakBytes, kClipboardColumns);
    return ReplaceAll(wrapped, kSpaceBeforeBreak, "\r\n");
}

ClipboardFormatter::ClipboardFormatter()
    : wrapper_(std::make_unique<LineWrapper>(kClipboardBreak, kClipboardBreakBytes,
                                             kClipboardColumns)) {}

ClipboardFormatter::~ClipboardFormatter() = default;

void ClipboardFormatter::Add(std::string_view morse, SjisText& lines) {
    kept_.append(morse);
    wrapper_->Scan(kept_, false, wrapped_);
    kept_.erase(0, wrapper_->ForgetDone());
    AppendReplaced(LastReplaceableCut(wrapped_), lines);
}

void ClipboardFormatter::Finish(SjisText& lines) {
    wrapper_->Scan(kept_, true, wrapped_);
    kept_.clear();
    AppendReplaced(wrapped_.size(), lines);
}

void ClipboardFormatter::AppendReplaced(std::size_t size, SjisText& lines) {
    lines.append(ReplaceAll(std::string_view(wrapped_).substr(0, size), kSpaceBeforeBreak, "\r\n"));
    wrapped_.erase(0, size);
}

}  // namespace kirune
