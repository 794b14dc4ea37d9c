// EncodeWabun and DecodeWabun: each agrees with a plain reading of the code, character by
// character and sign by sign, and with itself in pieces (WabunEncoder, WabunDecoder); the
// Morse text is signs of the code with one space each, "/" between words and at the end;
// and the text that decoding an encoding gives encodes to the same Morse text again.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/tables.h"
#include "conversion/wabun.h"
#include "conversion/wabun_tables.h"
#include "support/check.h"
#include "support/input.h"
#include "support/reference.h"

namespace {

using kirune::SjisText;
using namespace kirune;
using namespace kirune::fuzz;

// How the reference reads one character: dropped when no table matches it, a gap when it only
// separates words, otherwise Wabun, figure or Latin signs. Only Wabun and Latin decide whether a
// mode sign must come first.
enum class Kind { kDropped, kGap, kWabun, kFigure, kLatin };

// One character's reading: its kind and its signs, each followed by one space, ready to append to
// the Morse text. Default-constructed, it is a dropped character with no signs.
struct Sent {
    Kind kind = Kind::kDropped;
    std::string signs;
};

// The Shift_JIS character as one number with the lead byte high, so "\x83\x4A" gives 0x834A and a
// one-byte character gives its byte; ranges of double-byte codes can then be compared directly.
KIRUNE_REFERENCE unsigned Code(std::string_view character) {
    return character.size() == 2 ? (static_cast<unsigned char>(character[0]) << 8) |
                                       static_cast<unsigned char>(character[1])
                                 : static_cast<unsigned char>(character[0]);
}

// The inverse of Code for a double-byte code: 0x82A9 gives "\x82\xA9".
KIRUNE_REFERENCE std::string AsBytes(unsigned code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// A hiragana character or mark: small ones full size, voiced ones as base and mark, then
// each looked up in the chart.
KIRUNE_REFERENCE Sent WabunSent(std::string character) {
    // Small kana take the full-size row, so they are sent with the full-size sign.
    for (const SmallKana& row : SmallKanaRows) {
        if (SameBytes(character, row.small)) {
            character = std::string(row.full);
        }
    }
    // Holds the mark to send as a second sign when the character is voiced or semi-voiced; the
    // character itself becomes the base.
    std::string mark;
    for (const VoicedKana& row : VoicedKanaRows) {
        if (SameBytes(character, row.voiced) || SameBytes(character, row.semiVoiced)) {
            mark = std::string(SameBytes(character, row.voiced) ? kVoicedMark : kSemiVoicedMark);
            character = std::string(row.base);
        }
    }
    // Every chart row whose character matches adds its sign, first for the character and then for
    // the mark, so が yields the sign of か and then that of the voiced mark.
    Sent sent{Kind::kWabun, ""};
    for (const std::string& each : {character, mark}) {
        for (const WabunSign& row : WabunSigns) {
            if (SameBytes(each, row.character)) {
                sent.signs += std::string(row.sign) + " ";
            }
        }
    }
    // A character with no sign in the chart is dropped rather than sent as Wabun.
    return sent.signs.empty() ? Sent{} : sent;
}

KIRUNE_REFERENCE Sent Classify(std::string_view character) {
    const unsigned code = Code(character);
    // Space, tab, CR, LF and the double-byte space 0x8140 all separate words; they give no sign
    // here, only the gap that ReferenceEncode turns into "/ ".
    if (code == ' ' || code == '\t' || code == '\r' || code == '\n' || code == 0x8140) {
        return {Kind::kGap, ""};
    }
    // ASCII digits and double-byte digits (0x824F being ０) share FigureSigns, indexed from each
    // range's start.
    if (code >= '0' && code <= '9') {
        return {Kind::kFigure, std::string(FigureSigns[code - '0']) + " "};
    }
    if (code >= 0x824F && code <= 0x8258) {
        return {Kind::kFigure, std::string(FigureSigns[code - 0x824F]) + " "};
    }
    // Four ranges of 26 codes map onto MorseCodes in order: 'A' and 'a' in ASCII and two
    // double-byte ranges, the first starting at 0x8260, which is Ａ. So 'a' and 'A' send the same
    // sign.
    for (const unsigned first : {unsigned{'A'}, unsigned{'a'}, 0x8260u, 0x8281u}) {
        if (code >= first && code < first + 26) {
            return {Kind::kLatin, std::string(MorseCodes[code - first]) + " "};
        }
    }
    // One-byte half-width kana are looked up in HalfWidthKana by offset from 0xA1; an empty entry
    // is dropped, any other goes through the same chart as hiragana.
    if (code >= 0xA1 && code <= 0xDF) {
        const std::string_view full = HalfWidthKana[code - 0xA1];
        return full.empty() ? Sent{} : WabunSent(std::string(full));
    }
    if (code == 0x8394) {  // ヴ
        // ヴ is read as the kana "\x82\xA4" and then the extra sign "..", which gets its own
        // trailing space.
        Sent sent = WabunSent("\x82\xA4");
        sent.signs += "..";
        sent.signs += " ";
        return sent;
    }
    if (code == 0x8395 || code == 0x8396) {  // ヵ ヶ
        // ヵ is read as か and ヶ as the kana "\x82\xAF", so both are sent at full size.
        return WabunSent(code == 0x8395 ? "\x82\xA9" : "\x82\xAF");
    }
    // Other katakana move onto hiragana by a fixed offset; 0x837F is no character code, so codes
    // above it move one less. カ 0x834A gives 0x829F + 0xA = 0x82A9, which is か.
    if (code >= 0x8340 && code <= 0x8393 && code != 0x837F) {
        return WabunSent(AsBytes(0x829F + code - 0x8340 - (code > 0x837F ? 1 : 0)));
    }
    // Anything else, hiragana and marks included, is looked up as it stands.
    return WabunSent(std::string(character));
}

// Reference for EncodeWabun: reads a character at a time, starting in Wabun mode. Example: "a か"
// gives the international-mode sign, the sign of A, "/ ", the Wabun-mode sign, the sign of か, then
// "/".
KIRUNE_REFERENCE SjisText ReferenceEncode(std::string_view text) {
    SjisText morse;
    bool international = false;
    bool gap = false;
    for (std::size_t at = 0; at < text.size();) {
        // A lead byte starts a two-byte character; a lead byte that is the text's last byte has no
        // trail, and the scan stops there without sending it.
        const std::size_t length = IsLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
        if (at + length > text.size()) {
            break;
        }
        const Sent sent = Classify(text.substr(at, length));
        at += length;
        if (sent.kind == Kind::kDropped) {
            continue;
        }
        if (sent.kind == Kind::kGap) {
            // Gaps before the first sign are ignored, and a run of gaps becomes one "/ " written
            // only when a later character is sent, so trailing gaps leave just the final "/".
            gap = !morse.empty();
            continue;
        }
        if (gap) {
            morse += "/ ";
            gap = false;
        }
        // Figures never switch the mode; they are sent in whichever mode is current.
        if (sent.kind == Kind::kWabun && international) {
            morse += std::string(kToWabunSign) + " ";
            international = false;
        }
        if (sent.kind == Kind::kLatin && !international) {
            morse += std::string(kToInternationalSign) + " ";
            international = true;
        }
        morse += sent.signs;
    }
    return morse + "/";
}

// The character a sign stands for in the mode, empty for none.
KIRUNE_REFERENCE std::string Meaning(std::string_view sign, bool international) {
    // Figures are tried first in both modes, so a sign that also stands in another table reads as
    // a digit.
    for (std::size_t digit = 0; digit < FigureSigns.size(); ++digit) {
        if (SameBytes(sign, FigureSigns[digit])) {
            return std::string(1, static_cast<char>('0' + digit));
        }
    }
    // In Wabun mode only the Wabun chart counts; letters and international marks mean nothing
    // there.
    if (!international) {
        for (const WabunSign& row : WabunSigns) {
            if (SameBytes(sign, row.sign)) {
                return std::string(row.character);
            }
        }
        return "";
    }
    for (std::size_t letter = 0; letter < 26; ++letter) {
        if (SameBytes(sign, MorseCodes[letter])) {
            return std::string(1, static_cast<char>('A' + letter));
        }
    }
    for (const InternationalMark& row : InternationalMarks) {
        if (SameBytes(sign, row.sign)) {
            return std::string(1, row.character);
        }
    }
    return "";
}

// Cuts one sign at a time off the front; a kana that may take a mark waits for the next.
KIRUNE_REFERENCE SjisText ReferenceDecode(const SjisText& morse) {
    // Only CR LF pairs are removed, so a sign broken across lines still reads as one; a lone CR or
    // LF stays in the sign it touches.
    std::string text = ReplaceAll(morse, "\r\n", "");
    SjisText out;
    std::string held;
    bool international = false;
    bool gap = false;
    // Each sign ends at a space; whatever follows the last space is never read.
    for (std::size_t space = text.find(' '); space != std::string::npos; space = text.find(' ')) {
        const std::string sign = text.substr(0, space);
        text.erase(0, space + 1);
        // A gap first writes any held kana; its space is written only before the next character,
        // and only if something was already written.
        if (sign == "/") {
            out += held;
            held.clear();
            gap = !out.empty();
            continue;
        }
        // Mode signs change how later signs are read and put nothing in the text.
        if (SameBytes(sign, kToWabunSign) || SameBytes(sign, kToInternationalSign)) {
            international = SameBytes(sign, kToInternationalSign);
            continue;
        }
        const std::string character = Meaning(sign, international);
        // Signs that mean nothing in the current mode are skipped.
        if (character.empty()) {
            continue;
        }
        // A mark after a held kana joins it through VoicedKanaRows; when the row gives no joined
        // form, the held kana and the mark are written separately below.
        if (!held.empty() &&
            (SameBytes(character, kVoicedMark) || SameBytes(character, kSemiVoicedMark))) {
            std::string joined;
            for (const VoicedKana& row : VoicedKanaRows) {
                if (SameBytes(held, row.base)) {
                    joined = std::string(SameBytes(character, kVoicedMark) ? row.voiced
                                                                           : row.semiVoiced);
                }
            }
            if (!joined.empty()) {
                out += joined;
                held.clear();
                continue;
            }
        }
        out += held;
        held.clear();
        if (gap) {
            out += ' ';
            gap = false;
        }
        // A kana that is the base of some voiced row is held, since the next sign may be its mark;
        // every other character is written at once.
        bool takesMarks = false;
        for (const VoicedKana& row : VoicedKanaRows) {
            takesMarks = takesMarks || SameBytes(character, row.base);
        }
        (takesMarks ? held : out) += character;
    }
    // A kana still held at the end is written unjoined.
    return out + held;
}

// Signs of either mode, each with one space, single "/ " between them, "/" at the end.
KIRUNE_REFERENCE bool IsWabunMorse(std::string_view morse) {
    if (morse.empty() || morse.back() != '/' || morse.starts_with("/ ")) {
        return false;
    }
    std::string previous;
    // Every space-ended token must be "/", a mode sign, or a sign known in either mode, and no two
    // "/" may follow each other.
    for (std::size_t at = 0, space = morse.find(' '); space != std::string_view::npos;
         at = space + 1, space = morse.find(' ', at)) {
        const std::string sign(morse.substr(at, space - at));
        const bool known = sign == "/" || SameBytes(sign, kToWabunSign) ||
                           SameBytes(sign, kToInternationalSign) || !Meaning(sign, false).empty() ||
                           !Meaning(sign, true).empty();
        if (!known || (sign == "/" && previous == "/")) {
            return false;
        }
        previous = sign;
    }
    // A "/" as the last token would put two gaps before the final "/".
    return previous != "/" && morse.find('/', morse.size() - 1) == morse.size() - 1;
}

// Pieces of text that matter to the code: kana of each kind, marks, digits, letters, gaps.
constexpr std::string_view kTextPieces[] = {
    "\x82\xA9" /* か */,
    "\x82\xAA" /* が */,
    "\x82\xCF" /* ぱ */,
    "\x82\xC1" /* っ */,
    "\x82\xEE" /* ゐ */,
    "\x83\x4A" /* カ */,
    "\x83\x94" /* ヴ */,
    "\x83\x96" /* ヶ */,
    "\xB6" /* ｶ */,
    "\xDE" /* ﾞ */,
    "\xDF" /* ﾟ */,
    "\x81\x4A" /* ゛ */,
    "\x81\x5B" /* ー */,
    "\x81\x41" /* 、 */,
    "\x81\x40" /* 　 */,
    "\x82\x4F" /* ０ */,
    "\x82\x60" /* Ａ */,
    "7",
    "a",
    "Z",
    " ",
    "\r\n",
    "\t",
    "\x82",
};

// Adds one piece per step until the data runs out: an index into kTextPieces, or the one index
// past its end, which takes a raw byte from the data so that any byte, lone lead bytes included,
// can still appear.
KIRUNE_REFERENCE std::string TextFrom(FuzzedDataProvider& data) {
    std::string text;
    while (data.remaining_bytes() > 0) {
        const std::size_t k = data.ConsumeIntegralInRange<std::size_t>(0, std::size(kTextPieces));
        text += k < std::size(kTextPieces) ? std::string(kTextPieces[k])
                                           : std::string(1, data.ConsumeIntegral<char>());
    }
    return text;
}

// The text in pieces of 1 to 7 bytes, sizes taken in turn from the text's length on, and
// the pieces' results joined.
template <typename Streamer>
SjisText InPieces(std::string_view text) {
    // Streamer must offer Add(piece, out) and Finish(out), both appending to out; pieces may split
    // a double-byte character or a CR LF pair, so the streamer must carry such bytes over.
    Streamer streamer;
    SjisText out;
    // Sizes cycle through 1 to 7 starting from length % 7 + 1: a 10-byte text starts with size 4
    // and is cut 4, 5, then its last byte.
    for (std::size_t at = 0, size = text.size() % 7 + 1; at < text.size();
         at += size, size = size % 7 + 1) {
        streamer.Add(text.substr(at, size), out);
    }
    streamer.Finish(out);
    return out;
}

// The symbols, the separator, the gap, line-break bytes, a letter that is no sign, and the
// signs of DO, SN and the marks.
constexpr std::string_view kMorseAlphabet = ".- .- .-/\r\na";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    // The first bool picks the test: decoding Morse-like bytes, or encoding text and checking the
    // Morse it gives.
    if (data.ConsumeBool()) {
        // Raw bytes or bytes folded onto kMorseAlphabet, as the data decides.
        TextSource source(data, kMorseAlphabet);
        const SjisText morse = source.TakeRest();
        const SjisText text = DecodeWabun(morse);
        const SjisText expected = ReferenceDecode(morse);
        if (text != expected) {
            Fail("DecodeWabun agrees with cutting signs off the front",
                 {Bytes("morse", morse), Bytes("expected", expected), Bytes("actual", text)});
        }
        const SjisText streamed = InPieces<WabunDecoder>(morse);
        if (streamed != text) {
            Fail("decoding in pieces is decoding whole",
                 {Bytes("morse", morse), Bytes("whole", text), Bytes("in pieces", streamed)});
        }
        return 0;
    }
    const SjisText text = TextFrom(data);
    const SjisText morse = EncodeWabun(text);
    const SjisText expected = ReferenceEncode(text);
    if (morse != expected) {
        Fail("EncodeWabun agrees with the character-by-character reading",
             {Bytes("text", text), Bytes("expected", expected), Bytes("actual", morse)});
    }
    const SjisText streamed = InPieces<WabunEncoder>(text);
    if (streamed != morse) {
        Fail("encoding in pieces is encoding whole",
             {Bytes("text", text), Bytes("whole", morse), Bytes("in pieces", streamed)});
    }
    if (!IsWabunMorse(morse)) {
        Fail("the Morse text is signs of the code, each with one space, single gaps, then /",
             {Bytes("text", text), Bytes("morse", morse)});
    }
    // The decoded text may differ from the input, since dropped characters vanish and katakana,
    // half-width and small kana come back as full-size hiragana, but it must encode to the same
    // Morse.
    const SjisText decoded = DecodeWabun(morse);
    const SjisText again = EncodeWabun(decoded);
    if (again != morse) {
        Fail("the decoded text encodes to the same Morse text",
             {Bytes("text", text), Bytes("morse", morse), Bytes("decoded", decoded),
              Bytes("again", again)});
    }
    // Decoding that Morse again must give the decoded text unchanged.
    if (DecodeWabun(again) != decoded) {
        Fail("decoding gives the same text again",
             {Bytes("text", text), Bytes("decoded", decoded)});
    }
    return 0;
}
