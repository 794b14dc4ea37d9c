#include <cstring>

#include "conversion/index.h"
#include "conversion/output_block.h"
#include "conversion/tables.h"
#include "conversion/wabun.h"
#include "conversion/wabun_tables.h"

namespace kirune {

namespace {

// What a character does to the mode and to word gaps.
enum Kind : std::uint8_t { kDropped, kGap, kWabun, kFigure, kLatin, kKinds };

// What a character sends: its signs, each with its space (at most 12 bytes, ぴ), padded so
// that it is always copied as one 16-byte block.
struct Sent {
    std::array<char, 16> bytes{};
    std::uint8_t size = 0;
    Kind kind = kDropped;

    constexpr void AddSign(std::string_view sign) {
        for (const char symbol : sign) {
            bytes[size++] = symbol;
        }
        bytes[size++] = ' ';
    }
};

constexpr unsigned CodeOf(std::string_view character) {
    return detail::PairKey(character[0], character[1]);
}

constexpr std::string_view WabunSignOf(std::string_view character) {
    for (const WabunSign& row : WabunSigns) {
        if (row.character == character) {
            return row.sign;
        }
    }
    return {};
}

// A hiragana character or mark as sent in Wabun: small kana full size, voiced ones as
// their base and mark.
constexpr Sent SentInWabun(std::string_view character) {
    Sent sent{.kind = kWabun};
    for (const SmallKana& row : SmallKanaRows) {
        if (row.small == character) {
            character = row.full;
        }
    }
    for (const VoicedKana& row : VoicedKanaRows) {
        if (row.voiced == character || row.semiVoiced == character) {
            sent.AddSign(WabunSignOf(row.base));
            sent.AddSign(WabunSignOf(row.voiced == character ? kVoicedMark : kSemiVoicedMark));
            return sent;
        }
    }
    sent.AddSign(WabunSignOf(character));
    return sent;
}

constexpr Sent SentAs(Kind kind, std::string_view sign) {
    Sent sent{.kind = kind};
    sent.AddSign(sign);
    return sent;
}

// Every character, single-byte by its byte and double-byte by its two, as an index into
// the distinct things sent; 0 (dropped) for the rest.
struct EncodingTables {
    std::array<Sent, 160> sent{};
    std::uint8_t sentCount = 0;
    std::array<std::uint8_t, 256> bySingleByte{};
    std::array<std::uint8_t, 0x10000> byPair{};

    constexpr std::uint8_t Add(const Sent& entry) {
        sent[sentCount] = entry;
        return sentCount++;
    }
};

constexpr unsigned kFirstHiragana = 0x829F;  // ぁ
constexpr unsigned kLastHiragana = 0x82F1;   // ん
// The katakana ァ to ン stand in the hiragana's order, skipping the byte 0x7F.
constexpr unsigned kFirstKatakana = 0x8340;
constexpr unsigned kLastKatakana = 0x8393;
constexpr unsigned kSkippedKatakana = 0x837F;
constexpr unsigned kKatakanaVu = 0x8394;         // ヴ
constexpr unsigned kSmallKatakanaKa = 0x8395;    // ヵ
constexpr unsigned kSmallKatakanaKe = 0x8396;    // ヶ
constexpr unsigned kIdeographicSpace = 0x8140;   // 　
constexpr unsigned kFullWidthZero = 0x824F;      // ０
constexpr unsigned kFullWidthCapitalA = 0x8260;  // Ａ
constexpr unsigned kFullWidthSmallA = 0x8281;    // ａ

constexpr EncodingTables kTables = [] {
    EncodingTables tables;
    tables.Add(Sent{});
    const std::uint8_t gap = tables.Add(Sent{.kind = kGap});
    for (const char space : {' ', '\t', '\r', '\n'}) {
        tables.bySingleByte[static_cast<unsigned char>(space)] = gap;
    }
    tables.byPair[kIdeographicSpace] = gap;

    for (unsigned code = kFirstHiragana; code <= kLastHiragana; ++code) {
        const char bytes[] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        tables.byPair[code] = tables.Add(SentInWabun(std::string_view(bytes, 2)));
    }
    for (const WabunSign& row : WabunSigns) {
        if (tables.byPair[CodeOf(row.character)] == 0) {
            tables.byPair[CodeOf(row.character)] = tables.Add(SentInWabun(row.character));
        }
    }
    for (unsigned code = kFirstKatakana; code <= kLastKatakana; ++code) {
        if (code != kSkippedKatakana) {
            const unsigned index = code - kFirstKatakana - (code > kSkippedKatakana ? 1 : 0);
            tables.byPair[code] = tables.byPair[kFirstHiragana + index];
        }
    }
    Sent vu = SentInWabun("\x82\xA4" /* う */);
    vu.AddSign(WabunSignOf(kVoicedMark));
    tables.byPair[kKatakanaVu] = tables.Add(vu);
    tables.byPair[kSmallKatakanaKa] = tables.byPair[CodeOf("\x82\xA9" /* か */)];
    tables.byPair[kSmallKatakanaKe] = tables.byPair[CodeOf("\x82\xAF" /* け */)];
    for (std::size_t i = 0; i < HalfWidthKana.size(); ++i) {
        if (!HalfWidthKana[i].empty()) {
            tables.bySingleByte[kFirstHalfWidth + i] = tables.byPair[CodeOf(HalfWidthKana[i])];
        }
    }

    for (unsigned digit = 0; digit < FigureSigns.size(); ++digit) {
        const std::uint8_t figure = tables.Add(SentAs(kFigure, FigureSigns[digit]));
        tables.bySingleByte['0' + digit] = figure;
        tables.byPair[kFullWidthZero + digit] = figure;
    }
    for (unsigned letter = 0; letter < 26; ++letter) {
        const std::uint8_t latin = tables.Add(SentAs(kLatin, MorseCodes[letter]));
        tables.bySingleByte['A' + letter] = latin;
        tables.bySingleByte['a' + letter] = latin;
        tables.byPair[kFullWidthCapitalA + letter] = latin;
        tables.byPair[kFullWidthSmallA + letter] = latin;
    }
    return tables;
}();

// The encoder's state, as bits.
constexpr std::uint8_t kInternational = 1;  // the last switch was SN
constexpr std::uint8_t kGapPending = 2;     // a word gap since the last sign
constexpr std::uint8_t kWritten = 4;        // a sign written

// What goes before a character's signs in each state, and the state after it.
struct Step {
    std::array<char, 16> prefix{};
    std::uint8_t size = 0;
    std::uint8_t next = 0;

    constexpr void Add(std::string_view bytes) {
        for (const char byte : bytes) {
            prefix[size++] = byte;
        }
    }
};

constexpr Step StepFor(std::uint8_t state, Kind kind) {
    Step step{.next = state};
    const bool international = (state & kInternational) != 0;
    switch (kind) {
        case kDropped:
        case kKinds:
            return step;
        case kGap:
            // No gap before the first sign.
            step.next = (state & kWritten) != 0 ? state | kGapPending : state;
            return step;
        case kWabun:
        case kFigure:
        case kLatin:
            break;
    }
    if ((state & kGapPending) != 0) {
        step.Add("/ ");
    }
    step.next = kWritten | (international ? kInternational : 0);
    if (kind == kWabun && international) {
        step.Add(kToWabunSign);
        step.Add(" ");
        step.next = kWritten;
    } else if (kind == kLatin && !international) {
        step.Add(kToInternationalSign);
        step.Add(" ");
        step.next = kWritten | kInternational;
    }
    return step;
}

constexpr std::size_t kStates = 8;

constexpr auto kSteps = [] {
    std::array<Step, kStates * kKinds> steps{};
    for (std::uint8_t state = 0; state < kStates; ++state) {
        for (std::uint8_t kind = 0; kind < kKinds; ++kind) {
            steps[state * kKinds + kind] = StepFor(state, static_cast<Kind>(kind));
        }
    }
    return steps;
}();

// Room for the longest prefix and the longest signs, each copied as 16 bytes.
constexpr std::size_t kRoomPerCharacter = 32;

// Writes what characters send, in a block that stays in cache.
class Sender {
  public:
    Sender(SjisText& morse, std::uint8_t state)
        : block_(morse), out_(block_.Begin()), state_(state) {}

    void Send(std::uint8_t entry) {
        const Sent& sent = kTables.sent[entry];
        const Step& step = kSteps[state_ * kKinds + sent.kind];
        out_ = block_.MakeRoom(out_, kRoomPerCharacter);
        std::memcpy(out_, step.prefix.data(), step.prefix.size());
        out_ += step.size;
        std::memcpy(out_, sent.bytes.data(), sent.bytes.size());
        out_ += sent.size;
        state_ = step.next;
    }

    // Writes the rest into the result; returns the state.
    std::uint8_t Finish() {
        block_.Finish(out_);
        return state_;
    }

  private:
    detail::OutputBlock block_;
    char* out_;
    std::uint8_t state_;
};

std::uint8_t SentOfPair(char lead, char trail) {
    return kTables.byPair[detail::PairKey(lead, trail)];
}

}  // namespace

SjisText EncodeWabun(const SjisText& text) {
    SjisText morse;
    // Kana take about four times their bytes.
    ReserveText(morse, 4 * text.size() + 1);
    WabunEncoder encoder;
    encoder.Add(text, morse);
    encoder.Finish(morse);
    return morse;
}

// A lead byte takes the byte after it, whatever it is, as everywhere else in the program.
void WabunEncoder::Add(std::string_view text, SjisText& morse) {
    Sender sender(morse, state_);
    std::size_t at = 0;
    if (lead_ != '\0' && !text.empty()) {
        sender.Send(SentOfPair(lead_, text[0]));
        lead_ = '\0';
        at = 1;
    }
    while (at < text.size()) {
        const char byte = text[at];
        if (!IsLeadByte(static_cast<unsigned char>(byte))) {
            sender.Send(kTables.bySingleByte[static_cast<unsigned char>(byte)]);
            ++at;
        } else if (at + 1 < text.size()) {
            sender.Send(SentOfPair(byte, text[at + 1]));
            at += 2;
        } else {
            lead_ = byte;
            ++at;
        }
    }
    state_ = sender.Finish();
}

void WabunEncoder::Finish(SjisText& morse) {
    morse += '/';
    state_ = 0;
    lead_ = '\0';
}

}  // namespace kirune
