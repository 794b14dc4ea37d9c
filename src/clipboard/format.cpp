#include "clipboard/format.h"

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

// The scan of WrapLines. Positions are 1-based, as in the rule it follows; byte 0 of the
// text is position 1.
class LineWrapper {
  public:
    LineWrapper(std::string_view text, std::string_view breakString, std::string_view breakBytes,
                std::size_t maxColumn)
        : text_(text), breakString_(breakString), breakBytes_(breakBytes), maxColumn_(maxColumn) {
        out_.reserve(text.size() + text.size() / 16);
    }

    SjisText Run() {
        const std::size_t n = text_.size();
        while (p_ <= n) {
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
        }
        Append(s_, n);
        return std::move(out_);
    }

  private:
    char At(std::size_t position) const { return text_[position - 1]; }

    bool IsBreakByte(char byte) const { return breakBytes_.find(byte) != std::string_view::npos; }

    void Examine(char x) {
        if (IsLeadByte(static_cast<unsigned char>(x))) {
            // The trail byte is not examined; the character counts two columns.
            ++p_;
            ++c_;
        } else if (!breakString_.empty() && x == breakString_.front()) {
            if (quote_ == kNoQuote) {
                existingBreak_ = StartsWithIgnoringAsciiCase(text_.substr(p_ - 1), breakString_);
                if (existingBreak_) {
                    p_ += breakString_.size() - 1;
                    b_ = p_;
                }
            }
        } else if (IsBreakByte(x)) {
            if (quote_ == kNoQuote) {
                b_ = p_;
            }
        } else if (IsQuote(x)) {
            if (x == quote_) {
                quote_ = kNoQuote;
            } else if (quote_ == kNoQuote) {
                quote_ = x;
            }
        }
    }

    void Cut(char x) {
        const std::size_t n = text_.size();
        c_ = p_ - b_;
        Append(s_, b_);
        // Blanks right after the cut belong to the next line but are neither examined nor
        // counted, so that line can hold a full width after them.
        if (!IsQuote(x)) {
            while (p_ <= n && (IsBreakByte(At(p_)) || At(p_) == '\r' || At(p_) == '\n')) {
                ++p_;
            }
        }
        if (!existingBreak_ && p_ < n) {
            out_.append(breakString_);
        }
        ++b_;
        s_ = b_;
        existingBreak_ = false;
    }

    // Appends positions first to last, both included; nothing when last < first.
    void Append(std::size_t first, std::size_t last) {
        if (last >= first) {
            out_.append(text_.substr(first - 1, last - first + 1));
        }
    }

    std::string_view text_;
    std::string_view breakString_;
    std::string_view breakBytes_;
    std::size_t maxColumn_;

    std::size_t p_ = 1;  // next byte to examine
    std::size_t c_ = 1;  // column counter
    std::size_t s_ = 1;  // start of the current output line
    std::size_t b_ = 0;  // last cut point, 0 for none
    char quote_ = kNoQuote;
    bool existingBreak_ = false;
    SjisText out_;
};

}  // namespace

SjisText WrapLines(const SjisText& text, std::string_view breakString, std::string_view breakBytes,
                   std::size_t maxColumn) {
    return LineWrapper(text, breakString, breakBytes, maxColumn).Run();
}

SjisText FormatForClipboard(const SjisText& morse) {
    constexpr std::size_t kMaxColumn = 60;
    const SjisText wrapped = WrapLines(morse, "\r\n ", " ", kMaxColumn);
    // A line must not end with the space it was cut at.
    return ReplaceAll(wrapped, " \r\n", "\r\n");
}

}  // namespace kirune
