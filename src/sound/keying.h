#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shared/sjis_text.h"

namespace kirune {

// What Morse text is heard as: the tones of a sign and the silences between them.
enum class MorseElement : std::uint8_t {
    Dot,         // 1 unit of tone
    Dash,        // 3 units of tone
    ElementGap,  // 1 unit of silence inside a sign
    SignGap,     // 3 units of silence between signs
    WordGap,     // 7 units of silence
};

// Length of an element in units at the character speed.
int Units(MorseElement element);

// The speeds, in words per minute of the word PARIS (50 units): a unit lasts 1.2 s / wpm.
// When the overall speed is below the character speed, signs keep the character speed and
// only the gaps between signs and words stretch (Farnsworth): with ta = (60c - 37.2s)/(sc)
// seconds, a sign gap lasts 3ta/19 and a word gap 7ta/19.
struct MorseTiming {
    double wpm = 20;            // character speed c
    double farnsworthWpm = 20;  // overall speed s; no effect at or above wpm

    double UnitSeconds() const { return 1.2 / wpm; }
    double Seconds(MorseElement element) const;
};

// Reads Morse text as it is heard, one element at a time, so that a text of any size starts
// sounding at once. The rules follow what Decode reads:
// - CR LF pairs are removed first; tokens stand between spaces;
// - a token of dots and dashes only is a sign, its elements one unit apart;
// - "/" is a word gap; any other token is silent and acts as a sign gap, so that its
//   neighbours never merge into another sign;
// - a run of gaps counts once, as its largest (" / " is 7 units, not 13);
// - gaps before the first sign are not heard; the last sign is followed by a word gap.
// A text without a sign gives no element at all.
class MorseReader {
  public:
    explicit MorseReader(SjisText morse);

    std::optional<MorseElement> Next();

  private:
    std::optional<MorseElement> StartNextSign();

    SjisText text_;
    std::size_t position_ = 0;
    std::size_t signBegin_ = 0;
    std::size_t signEnd_ = 0;
    bool elementGapDue_ = false;
    bool heardSign_ = false;
    bool ended_ = false;
    std::optional<MorseElement> pendingGap_;
};

// One stretch of tone or of silence.
struct KeyingStep {
    bool on;
    double seconds;

    friend bool operator==(const KeyingStep&, const KeyingStep&) = default;
};

// Keying steps read once from the front; tone and silence alternate.
class KeyingSource {
  public:
    virtual ~KeyingSource() = default;
    virtual std::optional<KeyingStep> Next() = 0;
};

// The keying of Morse text at a timing, read as it is needed.
class MorseKeying : public KeyingSource {
  public:
    MorseKeying(SjisText morse, const MorseTiming& timing);
    std::optional<KeyingStep> Next() override;

  private:
    MorseReader reader_;
    MorseTiming timing_;
};

// Any list of steps, for sound with timing of one's own (uneven keying, say).
class ListedKeying : public KeyingSource {
  public:
    explicit ListedKeying(std::vector<KeyingStep> steps);
    std::optional<KeyingStep> Next() override;

  private:
    std::vector<KeyingStep> steps_;
    std::size_t next_ = 0;
};

// The whole keying of a Morse text at once.
std::vector<KeyingStep> KeyingSchedule(const SjisText& morse, const MorseTiming& timing);

// Whether the text holds a sign, i.e. whether it makes any sound.
bool HasSign(const SjisText& morse);

}  // namespace kirune
