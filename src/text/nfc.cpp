/*
 * Composes a piece of text to NFC in three passes. Each character decomposes, by arithmetic for
 * Hangul syllables and from kDecompositions otherwise; the marks are sorted into canonical order;
 * and Compose joins each one to the last starter where nothing blocks it. Every table lookup is a
 * binary search of sorted generated data. The stable-character bits for the BMP are built once
 * from kUnstableRuns on first use, and characters above the BMP are looked up in the runs.
 */
#include "text/nfc.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text/nfc_data.h"

namespace kirune::text {

namespace {

// Hangul syllables compose from a leading consonant, a vowel and an optional trailing
// consonant by arithmetic.
constexpr char32_t kSyllableFirst = 0xAC00;
constexpr char32_t kLeadingFirst = 0x1100;
constexpr char32_t kVowelFirst = 0x1161;
constexpr char32_t kTrailingBefore = 0x11A7;
constexpr char32_t kLeadings = 19;
constexpr char32_t kVowels = 21;
constexpr char32_t kTrailings = 28;
// 19 × 21 × 28 = 11172 syllables, U+AC00 to U+D7A3.
constexpr char32_t kSyllables = kLeadings * kVowels * kTrailings;

bool IsSyllable(char32_t c) {
    return c >= kSyllableFirst && c < kSyllableFirst + kSyllables;
}

// upper_bound finds the first run starting after c, so only the run before it can hold c; the
// result is nullptr when c lies before every run or past that run's last. The runs must be sorted
// and must not overlap.
template <typename Run>
const Run* RunOf(std::span<const Run> runs, char32_t c) {
    const auto after =
        std::upper_bound(runs.begin(), runs.end(), c,
                         [](char32_t value, const Run& run) { return value < run.first; });
    if (after == runs.begin() || std::prev(after)->last < c) {
        return nullptr;
    }
    return &*std::prev(after);
}

// One bit per BMP character, set for the stable ones; the rest are looked up in the runs.
NfcStableBits StableBmpCharacters() {
    NfcStableBits bits;
    bits.fill(~std::uint64_t{0});
    for (const CharacterRun& run : kUnstableRuns) {
        // Runs reaching past 0xFFFF are cut off here; IsNfcStable looks those characters up in the
        // runs.
        for (char32_t c = run.first; c <= run.last && c <= 0xFFFF; ++c) {
            bits[c / 64] &= ~(std::uint64_t{1} << (c % 64));
        }
    }
    return bits;
}

unsigned CombiningClass(char32_t c) {
    const CombiningClassRun* run = RunOf(kCombiningClasses, c);
    return run != nullptr ? run->combiningClass : 0;
}

void AppendDecomposition(char32_t c, std::u32string& out) {
    if (IsSyllable(c)) {
        // U+AC01 has index 1: leading 0x1100 + 1 / 588, vowel 0x1161 + 1 % 588 / 28, trailing
        // 0x11A7 + 1 = 0x11A8; a remainder of 0 has no trailing consonant.
        const char32_t index = c - kSyllableFirst;
        out += kLeadingFirst + index / (kVowels * kTrailings);
        out += kVowelFirst + index % (kVowels * kTrailings) / kTrailings;
        if (index % kTrailings != 0) {
            out += kTrailingBefore + index % kTrailings;
        }
        return;
    }
    const auto found = std::lower_bound(
        kDecompositions.begin(), kDecompositions.end(), c,
        [](const Decomposition& row, char32_t value) { return row.character < value; });
    if (found == kDecompositions.end() || found->character != c) {
        out += c;
        return;
    }
    out.append(kDecompositionPool.data() + found->start, found->length);
}

// Combining marks next to each other in order of their class, those of one class as they
// came.
void PutInCanonicalOrder(std::u32string& text) {
    const auto byClass = [](char32_t a, char32_t b) {
        return CombiningClass(a) < CombiningClass(b);
    };
    for (auto mark = text.begin(); mark != text.end();) {
        if (CombiningClass(*mark) == 0) {
            ++mark;
            continue;
        }
        const auto end =
            std::find_if(mark, text.end(), [](char32_t c) { return CombiningClass(c) == 0; });
        std::stable_sort(mark, end, byClass);
        mark = end;
    }
}

// The character `first` and `second` compose to, or 0.
char32_t Composite(char32_t first, char32_t second) {
    if (first >= kLeadingFirst && first < kLeadingFirst + kLeadings && second >= kVowelFirst &&
        second < kVowelFirst + kVowels) {
        return kSyllableFirst +
               ((first - kLeadingFirst) * kVowels + (second - kVowelFirst)) * kTrailings;
    }
    // Only a syllable with no trailing consonant takes one; 0x11A7 itself is excluded since it
    // stands for none.
    if (IsSyllable(first) && (first - kSyllableFirst) % kTrailings == 0 &&
        second > kTrailingBefore && second < kTrailingBefore + kTrailings) {
        return first + (second - kTrailingBefore);
    }
    const auto found = std::lower_bound(
        kCompositionPairs.begin(), kCompositionPairs.end(), std::pair{first, second},
        [](const CompositionPair& pair, const std::pair<char32_t, char32_t>& value) {
            return std::pair{pair.first, pair.second} < value;
        });
    return found != kCompositionPairs.end() && found->first == first && found->second == second
               ? found->composite
               : 0;
}

// Composes a decomposed text in canonical order in place: each character joins the last
// starter when nothing between them blocks it (a starter, or a mark of its class or above).
void Compose(std::u32string& text) {
    if (text.empty()) {
        return;
    }
    std::size_t starter = 0;
    constexpr unsigned kNoStarter = 256;
    // A text that starts with a mark has no starter to join, so kNoStarter, above every class,
    // blocks composing until a starter is kept.
    unsigned lastClass = CombiningClass(text[0]) == 0 ? 0 : kNoStarter;
    std::size_t kept = 1;
    for (std::size_t at = 1; at < text.size(); ++at) {
        const char32_t c = text[at];
        const unsigned combiningClass = CombiningClass(c);
        const char32_t composite = lastClass == kNoStarter ? 0 : Composite(text[starter], c);
        // lastClass is the class of the last character kept: 0 means c sits right after the
        // starter, and a lower class means nothing between them blocks it. A composed character is
        // not kept, so it leaves lastClass as it was.
        if (composite != 0 && (lastClass < combiningClass || lastClass == 0)) {
            text[starter] = composite;
            continue;
        }
        if (combiningClass == 0) {
            starter = kept;
        }
        lastClass = combiningClass;
        text[kept++] = c;
    }
    // kept is where the next kept character goes, so it is the composed length.
    text.resize(kept);
}

}  // namespace

const NfcStableBits& NfcStableBmpCharacters() {
    static const NfcStableBits bmp = StableBmpCharacters();
    return bmp;
}

bool IsNfcStable(char32_t character) {
    if (character <= 0xFFFF) {
        const NfcStableBits& bmp = NfcStableBmpCharacters();
        return (bmp[character / 64] >> (character % 64) & 1) != 0;
    }
    return RunOf(kUnstableRuns, character) == nullptr;
}

void AppendNfc(std::u32string_view piece, std::u32string& nfc) {
    std::u32string text;
    for (const char32_t c : piece) {
        AppendDecomposition(c, text);
    }
    PutInCanonicalOrder(text);
    Compose(text);
    nfc += text;
}

}  // namespace kirune::text
