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

// The scan of WrapLines. Positions are indices into the text given to Scan. The scan can go
// over a text that grows: it looks at most a break string's length ahead, and stops where
// the rest depends on bytes not there yet.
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
        const std::size_t size = text_.size();
        limit_ = atEnd ? size : (size > lookahead_ ? size - lookahead_ : 0);
        if (cutUnfinished_ && !FinishCut()) {
            return;
        }
        while (next_ < limit_) {
            if (quote_ == kNoQuote) {
                SkimPlainBytes();
                if (next_ >= limit_) {
                    break;
                }
            }
            const char byte = text_[next_];
            Examine(byte);
            ++next_;
            ++column_;
            if (quote_ != kNoQuote) {
                continue;
            }
            if (!existingBreak_ && (column_ < maxColumn_ || lastBreak_ <= lineStart_)) {
                continue;
            }
            Cut(byte);
            if (!FinishCut()) {
                return;
            }
        }
        if (atEnd) {
            Append(lineStart_, size);
        }
    }

    // Drops the bytes before the current line, which no scan needs again; returns their count.
    std::size_t ForgetDone() {
        const std::size_t done = lineStart_;
        next_ -= done;
        lineStart_ -= done;
        lastBreak_ -= done;
        return done;
    }

  private:
    // What each byte value is to the scan, worked out once: the scan looks at every byte.
    enum class Kind : std::uint8_t { kOrdinary, kLead, kBreakStart, kBreak, kQuote };

    void ClassifyBytes(std::string_view breakBytes) {
        for (int value = 0; value < 256; ++value) {
            const char byte = static_cast<char>(value);
            const bool isBreak = breakBytes.find(byte) != std::string_view::npos;
            if (IsLeadByte(static_cast<unsigned char>(byte))) {
                kinds_[value] = Kind::kLead;
            } else if (!breakString_.empty() && byte == breakString_.front()) {
                kinds_[value] = Kind::kBreakStart;
            } else if (isBreak) {
                kinds_[value] = Kind::kBreak;
            } else if (IsQuote(byte)) {
                kinds_[value] = Kind::kQuote;
            }
            skippedAfterCut_[value] = isBreak || byte == '\r' || byte == '\n';
            singleAndPlain_[value] =
                kinds_[value] == Kind::kOrdinary || kinds_[value] == Kind::kBreak;
        }
    }

    Kind KindOf(char byte) const { return kinds_[static_cast<unsigned char>(byte)]; }

    // Whether a character of `width` columns after `column` columns fills the line.
    bool Fills(std::size_t column, std::size_t width) const { return column + width >= maxColumn_; }

    // The byte at next_, before the scan moves past it.
    void Examine(char byte) {
        switch (KindOf(byte)) {
            case Kind::kLead:
                // The trail byte is not examined; the character counts two columns.
                ++next_;
                ++column_;
                break;
            case Kind::kBreakStart:
                if (quote_ == kNoQuote) {
                    existingBreak_ = StartsWithIgnoringAsciiCase(text_.substr(next_), breakString_);
                    if (existingBreak_) {
                        next_ += breakString_.size() - 1;
                        lastBreak_ = next_;
                    }
                }
                break;
            case Kind::kBreak:
                if (quote_ == kNoQuote) {
                    lastBreak_ = next_;
                }
                break;
            case Kind::kQuote:
                if (byte == quote_) {
                    quote_ = kNoQuote;
                } else if (quote_ == kNoQuote) {
                    quote_ = byte;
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
        const std::size_t limit = limit_;
        std::size_t next = next_;
        std::size_t column = column_;
        std::size_t lastBreak = lastBreak_;
        while (next < limit) {
            const Kind kind = KindOf(text_[next]);
            // Single bytes first and on their own branch, so that the position advances
            // without waiting for the byte to be read.
            if (kind == Kind::kOrdinary || kind == Kind::kBreak) {
                const std::size_t breakAfter = kind == Kind::kBreak ? next : lastBreak;
                if (Fills(column, 1) && breakAfter > lineStart_) {
                    break;
                }
                lastBreak = breakAfter;
                ++next;
                ++column;
            } else if (kind == Kind::kLead && (!Fills(column, 2) || lastBreak <= lineStart_)) {
                next += 2;
                column += 2;
            } else {
                break;
            }
        }
        next_ = next;
        column_ = column;
        lastBreak_ = lastBreak;
    }

    // Where every byte before the one that fills the line is an ordinary or break byte, none
    // of them can make a cut: they are taken at once and only the last break byte among them
    // counts.
    void SkimFullColumns() {
        if (Fills(column_, 1) || next_ >= limit_) {
            return;
        }
        const std::size_t count = std::min(maxColumn_ - column_ - 1, limit_ - next_);
        const std::string_view bytes = text_.substr(next_, count);
        bool special = false;
        for (const char byte : bytes) {
            special |= !singleAndPlain_[static_cast<unsigned char>(byte)];
        }
        if (special) {
            return;
        }
        for (std::size_t i = count; i > 0; --i) {
            if (KindOf(bytes[i - 1]) == Kind::kBreak) {
                lastBreak_ = next_ + i - 1;
                break;
            }
        }
        next_ += count;
        column_ += count;
    }

    // Ends the line after its last break byte; the bytes after it begin the next line.
    void Cut(char byte) {
        const std::size_t lineEnd = lastBreak_ + 1;
        column_ = next_ - lineEnd;
        Append(lineStart_, lineEnd);
        skipAfterCut_ = !IsQuote(byte);
        lineStart_ = lineEnd;
        lastBreak_ = lineEnd;
    }

    // The rest of a cut: blanks right after it belong to the next line but are neither
    // examined nor counted, so that line can hold a full width after them; the break string
    // goes in only where more than one byte follows. False when that waits for bytes still
    // to come.
    bool FinishCut() {
        const std::size_t size = text_.size();
        if (skipAfterCut_) {
            while (next_ < size && skippedAfterCut_[static_cast<unsigned char>(text_[next_])]) {
                ++next_;
            }
        }
        const bool moreThanOneByteFollows = next_ + 1 < size;
        cutUnfinished_ = !atEnd_ && !moreThanOneByteFollows;
        if (cutUnfinished_) {
            return false;
        }
        if (!existingBreak_ && moreThanOneByteFollows) {
            out_->append(breakString_);
        }
        existingBreak_ = false;
        return true;
    }

    // Appends the bytes from `begin` up to `end`; nothing when end <= begin.
    void Append(std::size_t begin, std::size_t end) {
        if (end > begin) {
            out_->append(text_.substr(begin, end - begin));
        }
    }

    std::string_view breakString_;
    std::size_t lookahead_;
    std::size_t maxColumn_;
    std::array<Kind, 256> kinds_{};
    std::array<bool, 256> skippedAfterCut_{};
    std::array<bool, 256> singleAndPlain_{};

    std::string_view text_;
    std::size_t limit_ = 0;  // the positions before it have every byte ahead there
    bool atEnd_ = false;
    SjisText* out_ = nullptr;

    std::size_t next_ = 0;       // the next byte to examine
    std::size_t column_ = 0;     // the columns the current line has taken
    std::size_t lineStart_ = 0;  // where the current output line starts
    // The last break byte the line may be cut after; at or before lineStart_ for none.
    std::size_t lastBreak_ = 0;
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
