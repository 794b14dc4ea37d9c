#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kirune {

// Reads dots, dashes and the three kinds of gap from the key's run lengths, learning this
// sender's timing as it goes. The recent marks are fitted as dots and dashes of 1 : 3,
// which gives the dot length, the unit; the cut between them lies half-way on a log
// scale. A gap shorter than two units lies inside a sign. The longer gaps are fitted
// as sign and word gaps of 3 : 7; with Farnsworth spacing both are stretched alike, so
// the cut follows the sender and not a fixed count of units. When the recent long gaps
// are of one kind they are sign gaps, and only a gap well beyond them is a word gap.
//
// Until the first dot and dash tell the unit apart from the dash (or a few marks have
// passed), what is heard is held back and then read with what was learnt.
//
// A mark that fits neither dot nor dash is held too, with what follows it: if the next mark
// fits, the odd one was noise and all is read as before; if four in a row do not (or three
// before a word gap), the sender has changed speed, and the timing is learnt afresh from
// them alone and reads them.
//
// Output is the Morse text: each sign and a space as soon as its trailing gap is longer
// than an element gap, "/" as soon as the gap is a word gap (and its space with the next
// sign), "/" at the end unless a word gap's is already there.
class TimingClassifier {
  public:
    void Mark(double seconds);
    // A gap between two marks, reported when the second one begins.
    void Gap(double seconds);
    // The gap after the last mark, as long as it has lasted so far: a sign or a word gap
    // is written as soon as it is certain.
    void Silence(double seconds);
    // The sound has ended: the sign being heard is written, then the final "/".
    void Finish();

    // Whether any mark was heard, so that Finish writes more than the final "/".
    bool HeardMark() const {
        return wroteSign_ || !sign_.empty() || !held_.empty() || !doubtful_.empty();
    }

    // The shortest element, once known: the dot, or with heavy keying the gap inside a
    // sign; before, a guess on the short side from what is held.
    std::optional<double> Unit() const;
    // Whether the timing has been learnt from what was heard.
    bool Settled() const { return settled_; }
    // The dot, the gap inside a sign (the dot's length until told apart from it) and the
    // sign gap (0 until gaps longer than inside a sign are heard), once learnt.
    struct Elements {
        double dot;
        double gap;
        double signGap;
    };
    std::optional<Elements> LearntElements() const;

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
    bool Misfits(double seconds) const;
    std::size_t MisfitMarks() const;
    void ReadDoubtful();
    void Restart();
    void EndDoubt();
    void ReadRun(const Held& run);
    void LearnAndRead(const std::vector<Held>& runs);
    void Learn();
    void LearnGaps();
    bool IsWeighted() const;
    double ElementGapLimit() const;
    bool IsWordGap(double seconds) const;
    void EndSign();
    bool ShouldSettle() const;

    std::vector<Held> held_;
    // Runs since a mark that fit neither dot nor dash, held until the next mark that does
    // (they were noise) or a few more that do not (the speed has changed).
    std::vector<Held> doubtful_;
    bool settled_ = false;
    std::deque<double> marks_;
    std::deque<double> gaps_;
    std::deque<double> longGaps_;
    double unit_ = 0;
    double elementGap_ = 0;
    std::string sign_;
    std::string text_;
    // The text ends with a sign; a word gap's "/" was written as it passed, its space not.
    bool afterSign_ = false;
    bool spaceDue_ = false;
    bool wroteSign_ = false;
};

}  // namespace kirune
