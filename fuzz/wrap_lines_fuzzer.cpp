// WrapLines and FormatForClipboard: agreement of WrapLines with a literal reading of the
// line-wrapping scan for any break string, break bytes and (small) maximum column; what a
// wrap may change in a text; and what the clipboard form keeps of a Morse text.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/format.h"
#include "conversion/conversion.h"
#include "conversion/tables.h"
#include "support/check.h"
#include "support/input.h"
#include "support/reference.h"

namespace {

using kirune::SjisText;
using namespace kirune::fuzz;

unsigned char AsciiLower(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// The scan step by step, with 1-based positions: p next byte, c column, s start of the
// output line, b last cut point (0 for none), q open quote, e existing break found.
KIRUNE_REFERENCE SjisText ReferenceWrap(std::string_view text, std::string_view breakString,
                                        std::string_view breakBytes, std::size_t maxColumn) {
    const std::size_t n = text.size();
    const auto at = [&](std::size_t position) {
        return static_cast<unsigned char>(text[position - 1]);
    };
    const auto from = [&](std::size_t first, std::size_t last) {
        return last < first ? std::string_view() : text.substr(first - 1, last - first + 1);
    };
    const auto isBreakByte = [&](unsigned char x) {
        return breakBytes.find(static_cast<char>(x)) != std::string_view::npos;
    };
    const auto isQuote = [](unsigned char x) { return x == 0x22 || x == 0x27; };
    const auto breakStringAt = [&](std::size_t position) {
        if (n - position + 1 < breakString.size()) {
            return false;
        }
        for (std::size_t i = 0; i < breakString.size(); ++i) {
            if (AsciiLower(at(position + i)) !=
                AsciiLower(static_cast<unsigned char>(breakString[i]))) {
                return false;
            }
        }
        return true;
    };

    std::size_t p = 1, c = 1, s = 1, b = 0;
    std::optional<unsigned char> q;
    bool e = false;
    SjisText o;
    while (p <= n) {
        const unsigned char x = at(p);
        if (kirune::IsLeadByte(x)) {
            ++p;
            ++c;
        } else if (!breakString.empty() && x == static_cast<unsigned char>(breakString[0])) {
            if (!q) {
                e = breakStringAt(p);
                if (e) {
                    p += breakString.size() - 1;
                    b = p;
                }
            }
        } else if (isBreakByte(x)) {
            if (!q) {
                b = p;
            }
        } else if (isQuote(x)) {
            if (q == x) {
                q.reset();
            } else if (!q) {
                q = x;
            }
        }
        ++p;
        ++c;
        if (q) {
            continue;
        }
        if (!e && (c <= maxColumn || b <= s)) {
            continue;
        }
        c = p - b;
        o += from(s, b);
        if (!isQuote(x)) {
            while (p <= n && (isBreakByte(at(p)) || at(p) == '\r' || at(p) == '\n')) {
                ++p;
            }
        }
        if (!e && p < n) {
            o += breakString;
        }
        b = b + 1;
        s = b;
        e = false;
    }
    o += from(s, n);
    return o;
}

std::size_t CharacterWidth(std::string_view text, std::size_t start) {
    const bool lead = kirune::IsLeadByte(static_cast<unsigned char>(text[start]));
    return lead && start + 1 < text.size() ? 2 : 1;
}

// True when `wrapped` is `text` with at most one copy of `inserted` put in at each
// boundary between two characters of `text` (divided from its start), so that no
// double-byte character is ever split and nothing else is changed. At each boundary it
// keeps every number of insertions so far that lines `wrapped` up with `text`; there is
// seldom more than one.
KIRUNE_REFERENCE bool IsInsertedAtCharacterBoundaries(std::string_view text,
                                                      std::string_view wrapped,
                                                      std::string_view inserted) {
    if (inserted.empty()) {
        return SameBytes(wrapped, text);
    }
    const std::size_t length = inserted.size();
    if (wrapped.size() < text.size() || (wrapped.size() - text.size()) % length != 0) {
        return false;
    }
    const std::size_t total = (wrapped.size() - text.size()) / length;
    std::vector<char> possible(total + 1, 0);  // by the number of insertions so far
    possible[0] = 1;
    std::size_t lo = 0, hi = 0;  // every possible number lies in [lo, hi]
    std::size_t boundary = 0;
    const auto at = [&](std::size_t insertions) { return boundary + insertions * length; };
    while (true) {
        // From the highest number down, so that no boundary takes two insertions.
        for (std::size_t k = hi + 1; k-- > lo;) {
            if (possible[k] && k < total && SameBytes(wrapped.substr(at(k), length), inserted)) {
                possible[k + 1] = 1;
                hi = std::max(hi, k + 1);
            }
        }
        if (boundary == text.size()) {
            return possible[total] != 0;
        }
        const std::size_t width = CharacterWidth(text, boundary);
        const std::string_view character = text.substr(boundary, width);
        std::size_t newLo = total + 1, newHi = 0;
        for (std::size_t k = lo; k <= hi; ++k) {
            if (possible[k] && SameBytes(wrapped.substr(at(k), width), character)) {
                newLo = std::min(newLo, k);
                newHi = k;
            } else {
                possible[k] = 0;
            }
        }
        if (newLo > total) {
            return false;
        }
        lo = newLo;
        hi = newHi;
        boundary += width;
    }
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t crlf = text.find("\r\n"); crlf != std::string_view::npos;
         crlf = text.find("\r\n")) {
        lines.push_back(text.substr(0, crlf));
        text.remove_prefix(crlf + 2);
    }
    lines.push_back(text);
    return lines;
}

// How the clipboard form of an Encode result is laid out: a first line of at most 59
// bytes, further lines of at most 61 and a last one of at most 64 (62 when it is the only
// one); every line after the first starts with exactly one space, no line but the last
// ends with one, and no line break ends the text.
KIRUNE_REFERENCE bool HasClipboardLineShape(std::string_view clipboard) {
    if (clipboard.ends_with("\r\n")) {
        return false;
    }
    const std::vector<std::string_view> lines = Lines(clipboard);
    if (lines.size() == 1) {
        return lines[0].size() <= 62;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const bool first = i == 0;
        const bool last = i + 1 == lines.size();
        const std::size_t limit = first ? 59 : last ? 64 : 61;
        if (line.size() > limit) {
            return false;
        }
        if (!first && !(line.starts_with(' ') && !line.starts_with("  "))) {
            return false;
        }
        if (!last && line.ends_with(' ')) {
            return false;
        }
    }
    return true;
}

// Kana-table text from the data, one kana per byte. Its Encode result runs to about nine
// bytes a kana, so a couple of hundred kana already give dozens of clipboard lines.
SjisText KanaTextFrom(std::string_view bytes) {
    constexpr std::size_t kMaxKana = 200;
    SjisText kana;
    for (const char ch : bytes.substr(0, kMaxKana)) {
        kana += kirune::KanaChars[static_cast<unsigned char>(ch) % kirune::KanaChars.size()];
    }
    return kana;
}

SjisText WithoutLineBreakBytes(SjisText text) {
    std::erase_if(text, [](char ch) { return ch == '\r' || ch == '\n'; });
    return text;
}

// Blanks, line-break bytes, both quotes, Morse symbols, a letter in both cases (the break
// string is found without regard to case), lead bytes and a trail byte.
constexpr std::string_view kAlphabet = " \r\n\"'.-aA\x82\xE0\xA0";

void CheckWrapLines(FuzzedDataProvider& data) {
    TextSource source(data, kAlphabet);
    const bool clipboardBreaks = data.ConsumeBool();
    const SjisText breakString = clipboardBreaks ? "\r\n " : source.Take(4);
    const SjisText breakBytes = clipboardBreaks ? " " : source.Take(3);
    const std::size_t maxColumn = data.ConsumeIntegralInRange<std::size_t>(0, 24);
    const SjisText text = source.TakeRest();

    const SjisText wrapped = kirune::WrapLines(text, breakString, breakBytes, maxColumn);
    const SjisText expected = ReferenceWrap(text, breakString, breakBytes, maxColumn);
    if (wrapped != expected) {
        Fail("WrapLines agrees with the step-by-step scan",
             {Bytes("text", text), Bytes("breakString", breakString),
              Bytes("breakBytes", breakBytes), Number("maxColumn", maxColumn),
              Bytes("expected", expected), Bytes("actual", wrapped)});
    }
    if (!IsInsertedAtCharacterBoundaries(text, wrapped, breakString)) {
        Fail("wrapping only inserts break strings between characters",
             {Bytes("text", text), Bytes("breakString", breakString),
              Bytes("breakBytes", breakBytes), Number("maxColumn", maxColumn),
              Bytes("wrapped", wrapped)});
    }
}

void CheckClipboard(std::string_view raw) {
    const SjisText text(raw);
    const SjisText clipboard = kirune::FormatForClipboard(text);
    const SjisText expected =
        kirune::ReplaceAll(ReferenceWrap(text, "\r\n ", " ", 60), " \r\n", "\r\n");
    if (clipboard != expected) {
        Fail("the clipboard form is the 60-column wrap without spaces before line breaks",
             {Bytes("text", text), Bytes("expected", expected), Bytes("actual", clipboard)});
    }

    const SjisText flat = WithoutLineBreakBytes(text);
    const SjisText rejoined = kirune::ReplaceAll(kirune::FormatForClipboard(flat), "\r\n", "");
    if (rejoined != flat) {
        Fail("removing CR LF from the clipboard form of a one-line text gives the text",
             {Bytes("text", flat), Bytes("clipboard", kirune::FormatForClipboard(flat)),
              Bytes("rejoined", rejoined)});
    }

    for (const SjisText& hiragana : {text, KanaTextFrom(raw)}) {
        const SjisText morse = kirune::EncodeKana(hiragana);
        const SjisText copy = kirune::FormatForClipboard(morse);
        const SjisText kana = kirune::DecodeMorse(morse);
        const SjisText pastedKana = kirune::DecodeMorse(copy);
        if (pastedKana != kana) {
            Fail("the clipboard form of Morse text decodes to the same kana",
                 {Bytes("hiragana", hiragana), Bytes("morse", morse), Bytes("clipboard", copy),
                  Bytes("expected", kana), Bytes("actual", pastedKana)});
        }
        if (!HasClipboardLineShape(copy)) {
            Fail("the clipboard form of Morse text has the expected lines",
                 {Bytes("hiragana", hiragana), Bytes("morse", morse), Bytes("clipboard", copy)});
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes), size);
    FuzzedDataProvider data(bytes, size);
    CheckWrapLines(data);
    CheckClipboard(raw);
    return 0;
}
