/*
 * Turns Morse text into keying steps. MorseReader removes CR LF pairs, splits the text on spaces
 * into dot-dash signs and gap tokens, and yields tones and gaps one at a time. MorseTiming turns
 * each element into seconds, MorseKeying pairs the two, and ListedKeying replays a fixed list.
 */
#include "sound/keying.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace kirune {

namespace {

// Indexed by the enumerator value of MorseElement, so the entries must stay in the enum's order.
constexpr int kUnits[] = {1, 3, 1, 3, 7};

bool IsSignToken(std::string_view token) {
    return !token.empty() && token.find_first_not_of(".-") == std::string_view::npos;
}

bool IsTone(MorseElement element) {
    return element == MorseElement::Dot || element == MorseElement::Dash;
}

SjisText WithoutCrLf(SjisText text) {
    SjisText storage;
    const std::string_view joined = WithoutLineBreaks(text, storage);
    // The same buffer means no CR LF was found, so the moved-in text is returned without a copy.
    if (joined.data() == text.data()) {
        return text;
    }
    return SjisText(joined);
}

}  // namespace

int Units(MorseElement element) {
    return kUnits[static_cast<int>(element)];
}

double MorseTiming::Seconds(MorseElement element) const {
    const bool stretched = element == MorseElement::SignGap || element == MorseElement::WordGap;
    // Only sign and word gaps stretch, and only when farnsworthWpm is below wpm; every other case
    // takes its plain units.
    if (!stretched || farnsworthWpm >= wpm) {
        return Units(element) * UnitSeconds();
    }
    const double c = wpm;
    const double s = farnsworthWpm;
    // With wpm 20 and farnsworthWpm 10, ta = (1200 - 372) / 200 = 4.14, so a word gap lasts 7 *
    // 4.14 / 19 ≈ 1.53 s and a sign gap 3 * 4.14 / 19 ≈ 0.65 s.
    const double ta = (60 * c - 37.2 * s) / (s * c);
    return Units(element) * ta / 19;
}

MorseReader::MorseReader(SjisText morse) : text_(WithoutCrLf(std::move(morse))) {}

std::optional<MorseElement> MorseReader::Next() {
    if (signBegin_ < signEnd_) {
        // Element gaps alternate with tones; the flag is cleared when a sign starts, so its first
        // tone comes without a gap.
        if (std::exchange(elementGapDue_, false)) {
            return MorseElement::ElementGap;
        }
        elementGapDue_ = true;
        return text_[signBegin_++] == '.' ? MorseElement::Dot : MorseElement::Dash;
    }
    return StartNextSign();
}

// Walks the tokens up to the next sign, keeping the largest gap met on the way.
std::optional<MorseElement> MorseReader::StartNextSign() {
    const std::string_view text = text_;
    while (position_ < text.size()) {
        std::size_t end = text.find(' ', position_);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view token = text.substr(position_, end - position_);
        const std::size_t begin = position_;
        position_ = std::min(end + 1, text.size());
        if (token.empty()) {
            continue;
        }
        if (!IsSignToken(token)) {
            // A slash marks a word; any other token that is not all dots and dashes counts as a
            // sign gap.
            const MorseElement gap = token == "/" ? MorseElement::WordGap : MorseElement::SignGap;
            if (!pendingGap_ || Units(gap) > Units(*pendingGap_)) {
                pendingGap_ = gap;
            }
            continue;
        }
        signBegin_ = begin;
        signEnd_ = end;
        elementGapDue_ = false;
        const std::optional<MorseElement> gap = std::exchange(pendingGap_, std::nullopt);
        if (std::exchange(heardSign_, true)) {
            // Adjacent signs with no gap token still get a sign gap; the first sign gets no gap
            // before it, only its first tone.
            return gap == MorseElement::WordGap ? MorseElement::WordGap : MorseElement::SignGap;
        }
        return Next();
    }
    // One closing word gap follows the last sign, so ".- / -" reads Dot, ElementGap, Dash,
    // WordGap, Dash, WordGap, then nothing; text without a sign yields nothing.
    if (heardSign_ && !std::exchange(ended_, true)) {
        return MorseElement::WordGap;
    }
    return std::nullopt;
}

MorseKeying::MorseKeying(SjisText morse, const MorseTiming& timing)
    : reader_(std::move(morse)), timing_(timing) {}

std::optional<KeyingStep> MorseKeying::Next() {
    const std::optional<MorseElement> element = reader_.Next();
    if (!element) {
        return std::nullopt;
    }
    return KeyingStep{IsTone(*element), timing_.Seconds(*element)};
}

ListedKeying::ListedKeying(std::vector<KeyingStep> steps) : steps_(std::move(steps)) {}

std::optional<KeyingStep> ListedKeying::Next() {
    if (next_ == steps_.size()) {
        return std::nullopt;
    }
    return steps_[next_++];
}

std::vector<KeyingStep> KeyingSchedule(const SjisText& morse, const MorseTiming& timing) {
    std::vector<KeyingStep> steps;
    MorseKeying keying(morse, timing);
    while (const std::optional<KeyingStep> step = keying.Next()) {
        steps.push_back(*step);
    }
    return steps;
}

bool HasSign(const SjisText& morse) {
    return MorseReader(morse).Next().has_value();
}

}  // namespace kirune
