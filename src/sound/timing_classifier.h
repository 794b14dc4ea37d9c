#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kirune {

// Reads dots, dashes and the three kinds of gap from the key's run lengths, learning this
// sender's timing as it goes. Mark lengths fall into two groups, dots and dashes, split
// where the recent marks split best (on a log scale); the dot length, the unit, comes
// from them. A gap shorter than two units lies inside a sign. The longer gaps again fall
// into two groups when the sender leaves word gaps, sign gaps and word gaps about 3 : 7;
// with Farnsworth spacing both are stretched alike, so the split follows the sender and
// not a fixed count of units. When the recent long gaps form one group, they are sign
// gaps, and only a gap well beyond them is a word gap.
//
// Until the first dot and dash tell the unit apart from the dash (or a few marks have
// passed), what is heard is held back and then read with what was learnt.
//
// Output is the Morse text: each sign and a space as soon as its trailing gap is longer
// than an element gap, "/ " when a word gap ends in a next sign, "/" at the end.
class TimingClassifier {
  public:
    void Mark(double seconds);
    // A gap between two marks, reported when the second one begins.
    void Gap(double seconds);
    // The gap after the last mark, as long as it has lasted so far.
    void Silence(double seconds);
    // The sound has ended: the sign being heard is written, then the final "/".
    void Finish();

    // The dot length, once known; before, a guess from what is held back.
    std::optional<double> Unit() const;

    // The text written since the last call.
    std::string TakeText();

  private:
    struct Held {
        bool mark;
        double seconds;
    };

    void Settle();
    void ReadMark(double seconds);
    void ReadGap(double seconds);
    void Learn();
    bool IsWordGap(double seconds) const;
    void EndSign();
    bool ShouldSettle() const;

    std::vector<Held> held_;
    bool settled_ = false;
    std::deque<double> marks_;
    std::deque<double> gaps_;
    std::deque<double> longGaps_;
    double unit_ = 0;
    double split_ = 0;
    std::string sign_;
    std::string text_;
};

}  // namespace kirune
