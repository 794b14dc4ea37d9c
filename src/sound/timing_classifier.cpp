#include "sound/timing_classifier.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kirune {
namespace {

// How many recent marks and gaps the timing is learnt from: a few letters, so that a
// change of speed is followed within a word or two.
constexpr std::size_t kRecentMarks = 24;
constexpr std::size_t kRecentGaps = 16;
// Two groups at least this far apart are dots and dashes (3 : 1 when sent well).
constexpr double kDotDashRatio = 1.8;
// Sign and word gaps are 3 : 7; a sender's own spread of one kind stays well inside 1.6.
constexpr double kSignWordRatio = 1.6;
// With one group of long gaps (sign gaps), a word gap is 7 / 3 of them; the cut lies
// half-way on a log scale.
const double kWordOverSign = std::sqrt(7.0 / 3.0);
// A gap inside a sign lasts one unit, a sign gap three.
constexpr double kElementGapLimit = 2.0;
// Before anything is learnt, the timing of 20 WPM.
constexpr double kGuessedUnit = 0.06;
// What is held back before reading anyway.
constexpr std::size_t kMostHeldMarks = 8;

struct Groups {
    double low;   // geometric mean of the shorter group
    double high;  // geometric mean of the longer group
};

// The split of the values into a shorter and a longer group that leaves the two groups
// most apart on a log scale (Otsu's rule); both equal when there are fewer than two.
Groups SplitInTwo(const std::deque<double>& values) {
    std::vector<double> logs;
    logs.reserve(values.size());
    for (const double value : values) {
        logs.push_back(std::log(value));
    }
    std::sort(logs.begin(), logs.end());
    double total = 0;
    for (const double value : logs) {
        total += value;
    }
    const auto count = double(logs.size());
    Groups best{std::exp(total / count), std::exp(total / count)};
    double bestSpread = -1;
    double lowSum = 0;
    for (std::size_t i = 1; i < logs.size(); ++i) {
        lowSum += logs[i - 1];
        const double lowMean = lowSum / double(i);
        const double highMean = (total - lowSum) / (count - double(i));
        const double spread =
            double(i) * (count - double(i)) * (highMean - lowMean) * (highMean - lowMean);
        if (spread > bestSpread) {
            bestSpread = spread;
            best = {std::exp(lowMean), std::exp(highMean)};
        }
    }
    return best;
}

void Remember(std::deque<double>& recent, double value, std::size_t limit) {
    recent.push_back(value);
    if (recent.size() > limit) {
        recent.pop_front();
    }
}

}  // namespace

void TimingClassifier::Mark(double seconds) {
    if (!settled_) {
        held_.push_back({true, seconds});
        if (ShouldSettle()) {
            Settle();
        }
        return;
    }
    Remember(marks_, seconds, kRecentMarks);
    Learn();
    ReadMark(seconds);
}

void TimingClassifier::Gap(double seconds) {
    if (!settled_) {
        held_.push_back({false, seconds});
        return;
    }
    Remember(gaps_, seconds, kRecentGaps);
    ReadGap(seconds);
}

void TimingClassifier::Silence(double seconds) {
    if (settled_ && !sign_.empty() && seconds >= kElementGapLimit * unit_) {
        EndSign();
    }
}

void TimingClassifier::Finish() {
    if (!settled_ && !held_.empty()) {
        Settle();
    }
    EndSign();
    text_ += '/';
}

std::optional<double> TimingClassifier::Unit() const {
    if (settled_) {
        return unit_;
    }
    if (held_.empty()) {
        return std::nullopt;
    }
    double shortest = held_.front().seconds;
    for (const Held& run : held_) {
        shortest = std::min(shortest, run.seconds);
    }
    return shortest;
}

std::string TimingClassifier::TakeText() {
    return std::exchange(text_, {});
}

bool TimingClassifier::ShouldSettle() const {
    double shortest = 0;
    double longest = 0;
    std::size_t count = 0;
    for (const Held& run : held_) {
        if (run.mark) {
            shortest = count == 0 ? run.seconds : std::min(shortest, run.seconds);
            longest = std::max(longest, run.seconds);
            ++count;
        }
    }
    return count >= kMostHeldMarks || longest >= kDotDashRatio * shortest;
}

// Learns from everything held back at once, then reads it in order.
void TimingClassifier::Settle() {
    settled_ = true;
    for (const Held& run : held_) {
        Remember(run.mark ? marks_ : gaps_, run.seconds, run.mark ? kRecentMarks : kRecentGaps);
    }
    Learn();
    for (const Held& run : std::exchange(held_, {})) {
        if (run.mark) {
            ReadMark(run.seconds);
        } else {
            ReadGap(run.seconds);
        }
    }
}

// The dot length and the dot-dash cut from the recent marks. One group of marks alone is
// dots or dashes: dashes if it is well above the shortest recent gap (a gap inside a sign
// lasts one dot) or, with no gap yet, above the unit known so far.
void TimingClassifier::Learn() {
    const Groups groups = SplitInTwo(marks_);
    double dot = 0;
    if (groups.high >= kDotDashRatio * groups.low) {
        const double dashes = groups.high / 3.0;
        dot = std::sqrt(groups.low * dashes);
    } else {
        double reference = unit_ > 0 ? unit_ : kGuessedUnit;
        if (!gaps_.empty()) {
            reference = *std::min_element(gaps_.begin(), gaps_.end());
        }
        const bool dashes = groups.low >= std::sqrt(3.0) * reference;
        dot = dashes ? groups.low / 3.0 : groups.low;
    }
    unit_ = dot;
    split_ = dot * std::sqrt(3.0);
    if (groups.high >= kDotDashRatio * groups.low) {
        split_ = std::sqrt(groups.low * groups.high);
    }
}

void TimingClassifier::ReadMark(double seconds) {
    sign_ += seconds < split_ ? '.' : '-';
}

void TimingClassifier::ReadGap(double seconds) {
    if (seconds < kElementGapLimit * unit_) {
        return;
    }
    EndSign();
    const bool word = IsWordGap(seconds);
    Remember(longGaps_, seconds, kRecentGaps);
    if (word) {
        text_ += "/ ";
    }
}

bool TimingClassifier::IsWordGap(double seconds) const {
    if (longGaps_.empty()) {
        return false;
    }
    const Groups groups = SplitInTwo(longGaps_);
    if (groups.high >= kSignWordRatio * groups.low) {
        return seconds >= std::sqrt(groups.low * groups.high);
    }
    return seconds >= kWordOverSign * groups.low;
}

void TimingClassifier::EndSign() {
    if (sign_.empty()) {
        return;
    }
    text_ += sign_;
    text_ += ' ';
    sign_.clear();
}

}  // namespace kirune
