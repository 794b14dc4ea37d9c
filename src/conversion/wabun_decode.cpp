#include <cstring>
#include <stdexcept>

#include "conversion/index.h"
#include "conversion/output_block.h"
#include "conversion/sign_words.h"
#include "conversion/tables.h"
#include "conversion/wabun.h"
#include "conversion/wabun_tables.h"

namespace kirune {

namespace {

using detail::ReadWholeSigns;
using detail::UpToLastSpace;
using State = WabunDecoder::State;

// What a sign does when read.
enum Action : std::uint8_t {
    kNothing,
    kWrite,            // writes its character
    kHold,             // writes its kana, which a voicing mark may still join
    kVoice,            // ゛: joins the held kana, or is written
    kSemiVoice,        // ゜: the same
    kGap,              // "/"
    kToWabun,          // DO
    kToInternational,  // SN
};

struct Meaning {
    std::array<char, 2> bytes{};
    std::uint8_t size = 0;
    Action action = kNothing;
    // A held kana's meaning with no mark (0), with ゛ and with ゜; 0 for none.
    std::array<std::uint8_t, 3> withMark{};

    // What the action does, as data, so that reading a sign takes no branch.
    std::uint8_t mark = 0;         // 1 for ゛, 2 for ゜
    std::uint8_t writtenSize = 0;  // bytes written unless a mark joins
    bool releases = false;         // writes a held kana unless a mark joins
    bool writes = false;           // a character: a word gap before it becomes a space
    bool holds = false;
    bool gap = false;
    bool setsMode = false;
    bool international = false;

    constexpr void SetEffects() {
        mark = action == kVoice ? 1 : action == kSemiVoice ? 2 : 0;
        writes = action == kWrite || action == kHold || mark != 0;
        writtenSize = writes && action != kHold ? size : 0;
        releases = writes || action == kGap;
        holds = action == kHold;
        gap = action == kGap;
        setsMode = action == kToWabun || action == kToInternational;
        international = action == kToInternational;
    }
};

constexpr Meaning Writing(std::string_view character, Action action = kWrite) {
    Meaning meaning{.action = action};
    for (const char byte : character) {
        meaning.bytes[meaning.size++] = byte;
    }
    return meaning;
}

// The SignKey of each sign, and this key for the word gap "/".
constexpr unsigned kGapKey = detail::kSignKeys;
constexpr std::size_t kKeys = detail::kSignKeys + 1;

// The meanings, and which one each key has in each mode; 0 means nothing.
struct DecodingTables {
    std::array<Meaning, 160> meanings{};
    std::uint8_t meaningCount = 1;
    std::array<std::uint8_t, kKeys> wabun{};
    std::array<std::uint8_t, kKeys> international{};

    constexpr std::uint8_t Add(const Meaning& meaning) {
        meanings[meaningCount] = meaning;
        return meaningCount++;
    }

    // The sign means the same in both modes.
    constexpr void AddToBoth(std::string_view sign, const Meaning& meaning) {
        const std::uint8_t index = Add(meaning);
        wabun[detail::SignKey(sign)] = index;
        international[detail::SignKey(sign)] = index;
    }
};

constexpr Meaning WabunMeaning(DecodingTables& tables, std::string_view character) {
    if (character == kVoicedMark) {
        return Writing(character, kVoice);
    }
    if (character == kSemiVoicedMark) {
        return Writing(character, kSemiVoice);
    }
    for (const VoicedKana& row : VoicedKanaRows) {
        if (row.base == character) {
            Meaning meaning = Writing(character, kHold);
            meaning.withMark[1] = tables.Add(Writing(row.voiced));
            if (!row.semiVoiced.empty()) {
                meaning.withMark[2] = tables.Add(Writing(row.semiVoiced));
            }
            return meaning;
        }
    }
    return Writing(character);
}

constexpr DecodingTables kTables = [] {
    DecodingTables tables;
    const std::uint8_t gap = tables.Add(Meaning{.action = kGap});
    tables.wabun[kGapKey] = gap;
    tables.international[kGapKey] = gap;
    tables.AddToBoth(kToWabunSign, Meaning{.action = kToWabun});
    tables.AddToBoth(kToInternationalSign, Meaning{.action = kToInternational});
    for (std::size_t digit = 0; digit < FigureSigns.size(); ++digit) {
        const char figure[] = {static_cast<char>('0' + digit)};
        tables.AddToBoth(FigureSigns[digit], Writing(std::string_view(figure, 1)));
    }
    for (const WabunSign& row : WabunSigns) {
        const Meaning meaning = WabunMeaning(tables, row.character);
        tables.wabun[detail::SignKey(row.sign)] = tables.Add(meaning);
    }
    for (std::size_t letter = 0; letter < 26; ++letter) {
        const char capital[] = {static_cast<char>('A' + letter)};
        tables.international[detail::SignKey(MorseCodes[letter])] =
            tables.Add(Writing(std::string_view(capital, 1)));
    }
    for (const InternationalMark& row : InternationalMarks) {
        tables.international[detail::SignKey(row.sign)] =
            tables.Add(Writing(std::string_view(&row.character, 1)));
    }
    for (Meaning& meaning : tables.meanings) {
        meaning.SetEffects();
    }
    return tables;
}();

// The key of the token in the first `length` bytes of the word: a sign's SignKey, the gap
// key for "/", 0 for anything else.
unsigned TokenKey(std::uint64_t word, unsigned length) {
    if (length == 1 && (word & 0xFF) == '/') {
        return kGapKey;
    }
    return detail::SignKeyOf(word, length);
}

// The state machine over the tokens, writing at `out`. Kept apart from the block it writes
// into and passed by value, so that its fields can live in registers: stores of bytes
// through a pointer into the same object would have to be assumed to change them.
struct Reader {
    // Room for a held kana, a space and a character, each copied as two bytes.
    static constexpr std::size_t kRoomPerToken = 8;

    State state;
    char* out;

    // Every choice but the mode's is made with arithmetic on 0 and 1: which sign comes next
    // is as random as the text, and a mispredicted branch costs more than the arithmetic.
    // Needs kRoomPerToken at `out`.
    void Read(unsigned key) {
        const auto& byKey = state.international ? kTables.international : kTables.wabun;
        const unsigned index = byKey[key];
        const Meaning& meaning = kTables.meanings[index];
        const Meaning& held = kTables.meanings[state.held];
        const unsigned joined = held.withMark[meaning.mark];
        const unsigned joins = joined != 0 ? 1 : 0;
        const unsigned releases = meaning.releases & (joins ^ 1u);
        const unsigned writes = meaning.writes & (joins ^ 1u);
        const unsigned gap = state.gap;
        std::memcpy(out, held.bytes.data(), held.bytes.size());
        out += held.size & (0u - releases);
        *out = ' ';
        out += writes & gap;
        // The joined kana when a mark joins, else the sign's own meaning.
        const Meaning& shown = kTables.meanings[joined | (index & (0u - (joins ^ 1u)))];
        std::memcpy(out, shown.bytes.data(), shown.bytes.size());
        out += shown.writtenSize;
        const unsigned keeps = (releases | joins) ^ 1u;
        state.held = static_cast<std::uint8_t>((index & (0u - unsigned{meaning.holds})) |
                                               (state.held & (0u - keeps)));
        const unsigned isGap = meaning.gap;
        state.gap = ((state.written & isGap) | (gap & (writes ^ 1u) & (isGap ^ 1u))) != 0;
        state.written = (state.written | writes) != 0;
        // A branch, rarely taken and well predicted: the mode chooses the next sign's meaning,
        // which would otherwise wait on this one's.
        if (meaning.setsMode) {
            state.international = meaning.international;
        }
    }

    // Writes a held kana, which no mark can join any more. Needs kRoomPerToken at `out`.
    void ReleaseHeld() {
        const Meaning& held = kTables.meanings[state.held];
        std::memcpy(out, held.bytes.data(), held.bytes.size());
        out += held.size;
        state.held = 0;
    }
};

// Writes the key of each token as one byte, leaving out tokens that are no sign and no gap,
// to be read later.
struct KeyList {
    static constexpr std::size_t kRoomPerToken = 1;
    static_assert(kKeys <= 0x100, "a key is one byte");

    char* out;

    void Read(unsigned key) {
        *out = static_cast<char>(key);
        out += key != 0 ? 1 : 0;
    }
};

// Reads the tokens of `signs`, which end with a space (or are empty) and hold no line
// break, one after another, each by one eight-byte load.
template <typename Tokens>
Tokens ReadTokens(std::string_view signs, Tokens reader, detail::OutputBlock& block) {
    std::size_t at = 0;
    const auto readToken = [&](std::uint64_t word) {
        const unsigned length = detail::BytesBeforeSpace(word);
        if (length == 8) {
            // Too long for any sign: read nothing up to its space.
            at = signs.find(' ', at) + 1;
            return;
        }
        reader.out = block.MakeRoom(reader.out, Tokens::kRoomPerToken);
        reader.Read(TokenKey(word, length));
        at += length + 1;
    };
    while (at + sizeof(std::uint64_t) <= signs.size()) {
        readToken(detail::LoadEight(signs.data() + at));
    }
    while (at < signs.size()) {
        readToken(detail::LoadEight(signs, at));
    }
    return reader;
}

void AppendText(std::string_view signs, State& state, SjisText& text) {
    detail::OutputBlock block(text);
    const Reader reader = ReadTokens(signs, Reader{state, block.Begin()}, block);
    block.Finish(reader.out);
    state = reader.state;
}

// Writes the held kana and starts again.
void FinishText(State& state, SjisText& text) {
    detail::OutputBlock block(text);
    Reader reader{state, block.Begin()};
    reader.ReleaseHeld();
    block.Finish(reader.out);
    state = State{};
}

}  // namespace

SjisText DecodeWabun(const SjisText& morse) {
    SjisText joined;
    const std::string_view signs = UpToLastSpace(WithoutLineBreaks(morse, joined));
    SjisText text;
    // A kana takes at least a one-symbol sign and its space: at most as many bytes.
    ReserveText(text, signs.size() / 2);
    State state;
    AppendText(signs, state, text);
    FinishText(state, text);
    return text;
}

void WabunDecoder::Add(std::string_view morse, SjisText& text) {
    ReadWholeSigns(morse, kept_, joined_,
                   [this, &text](std::string_view signs) { AppendText(signs, state_, text); });
}

void WabunDecoder::ReadKeys(std::string_view morse, SjisText& keys) {
    SjisText joined;
    detail::OutputBlock block(keys);
    block.Finish(ReadTokens(WithoutLineBreaks(morse, joined), KeyList{block.Begin()}, block).out);
}

void WabunDecoder::AddKeys(std::string_view keys, SjisText& text) {
    if (!kept_.empty()) {
        throw std::logic_error("signs read ahead of an unfinished sign");
    }
    detail::OutputBlock block(text);
    Reader reader{state_, block.Begin()};
    for (const char key : keys) {
        reader.out = block.MakeRoom(reader.out, Reader::kRoomPerToken);
        reader.Read(static_cast<unsigned char>(key));
    }
    block.Finish(reader.out);
    state_ = reader.state;
}

void WabunDecoder::Finish(SjisText& text) {
    FinishText(state_, text);
    kept_.clear();
}

}  // namespace kirune
