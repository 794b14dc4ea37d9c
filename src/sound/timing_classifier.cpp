#include "sound/timing_classifier.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kirune {
namespace {

// How many recent marks and gaps the timing is learnt from: a few letters, so that a
// change of speed is followed within a word or two.
constexpr std::size_t kRecentMarks = 12;
constexpr std::size_t kRecentGaps = 16;
// A dash next to a dot, before anything is learnt.
constexpr double kDotDashRatio = 1.8;
// Sign and word gaps are 3 : 7: the cut lies half-way on a log scale.
const double kWordOverSign = std::sqrt(7.0 / 3.0);
// Sign gaps and gaps inside signs are 3 : 1 at even keying; from 30 to 70 % weight they
// range from about 2.4 : 1 to 4.3 : 1. They are fitted as the ratio in the middle, which
// keeps every weight within the fit's reach.
constexpr double kSignGapOverElementGap = 3.25;
// Until both kinds of gap are heard: a gap inside a sign lasts one unit, a sign gap three.
constexpr double kElementGapLimit = 2.0;
// Keying weights from 30 to 70 % make the gap inside a sign from half to twice the dot.
constexpr double kWeightReach = 2.5;
constexpr double kClearlyApart = 0.75;
// Before anything is learnt, the timing of 20 WPM.
constexpr double kGuessedUnit = 0.06;
// What is held back before reading anyway.
constexpr std::size_t kMostHeldMarks = 8;

// Lengths of two kinds, the longer `ratio` times the shorter (dash and dot, word and sign
// gap), fitted to recent values on a log scale. Each value counts as the kind it is
// nearer to, and no more than a limit, so that a lost or merged element (a gap of three
// kinds' length, a dash run into a dot) does not pull the fit. Each value and each value
// divided by the ratio is tried as the shorter length; the best fit is then averaged
// over the values that agree with it.
struct Fit {
    double shorter = 0;
    std::size_t shortCount = 0;
    std::size_t longCount = 0;
};

constexpr double kFitLimit = 0.4;  // a factor of 1.5 on either side
// A speed change shows as this many marks in a row off the timing by a factor of 1.35, or
// as fewer before a word gap.
constexpr std::size_t kChangeMarks = 4;
constexpr std::size_t kChangeMarksBeforeSilence = 3;
constexpr double kChangeMisfit = 0.3;

Fit FitTwoKinds(const std::deque<double>& values, double ratio) {
    const double logRatio = std::log(ratio);
    std::vector<double> logs;
    logs.reserve(values.size());
    for (const double value : values) {
        logs.push_back(std::log(value));
    }
    auto misfit = [&](double base) {
        double total = 0;
        for (const double value : logs) {
            total +=
                std::min({std::abs(value - base), std::abs(value - base - logRatio), kFitLimit});
        }
        return total;
    };
    // Ties go to the longer base: a single kind of gaps is read as sign gaps.
    double best = 0;
    double bestMisfit = 1e300;
    for (const double value : logs) {
        for (const double base : {value, value - logRatio}) {
            const double m = misfit(base);
            if (m < bestMisfit - 1e-9 || (m < bestMisfit + 1e-9 && base > best)) {
                best = base;
                bestMisfit = m;
            }
        }
    }
    Fit fit;
    double sum = 0;
    for (const double value : logs) {
        const double toShort = std::abs(value - best);
        const double toLong = std::abs(value - best - logRatio);
        if (std::min(toShort, toLong) >= kFitLimit) {
            continue;
        }
        if (toShort <= toLong) {
            sum += value;
            ++fit.shortCount;
        } else {
            sum += value - logRatio;
            ++fit.longCount;
        }
    }
    const std::size_t agreeing = fit.shortCount + fit.longCount;
    fit.shorter = std::exp(agreeing > 0 ? sum / double(agreeing) : best);
    return fit;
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
    if (doubtful_.empty() && !Misfits(seconds)) {
        ReadRun({true, seconds});
        return;
    }
    doubtful_.push_back({true, seconds});
    if (!Misfits(seconds)) {
        ReadDoubtful();
    } else if (MisfitMarks() >= kChangeMarks) {
        Restart();
    }
}

void TimingClassifier::Gap(double seconds) {
    if (!settled_) {
        held_.push_back({false, seconds});
        return;
    }
    if (!doubtful_.empty()) {
        doubtful_.push_back({false, seconds});
        return;
    }
    ReadRun({false, seconds});
}

// A mark well off both the dot and the dash learnt: noise, or the first of a new speed.
bool TimingClassifier::Misfits(double seconds) const {
    const double at = std::log(seconds);
    return std::min(std::abs(at - std::log(unit_)), std::abs(at - std::log(3.0 * unit_))) >=
           kChangeMisfit;
}

std::size_t TimingClassifier::MisfitMarks() const {
    return std::size_t(std::count_if(doubtful_.begin(), doubtful_.end(),
                                     [](const Held& run) { return run.mark; }));
}

// The marks in doubt were noise after all: they are read with the timing they did not fit.
void TimingClassifier::ReadDoubtful() {
    for (const Held& run : std::exchange(doubtful_, {})) {
        ReadRun(run);
    }
}

// The sender has changed speed: the older marks and gaps would hold the timing back for a
// dozen more, so the timing is learnt afresh from the marks in doubt, which are then read
// with it.
void TimingClassifier::Restart() {
    marks_.clear();
    gaps_.clear();
    longGaps_.clear();
    LearnAndRead(std::exchange(doubtful_, {}));
}

// A long silence ends the doubt: a few marks off the timing before it are a new speed.
void TimingClassifier::EndDoubt() {
    if (MisfitMarks() >= kChangeMarksBeforeSilence) {
        Restart();
    } else {
        ReadDoubtful();
    }
}

void TimingClassifier::ReadRun(const Held& run) {
    if (run.mark) {
        Remember(marks_, run.seconds, kRecentMarks);
        Learn();
        ReadMark(run.seconds);
        return;
    }
    Remember(gaps_, run.seconds, kRecentGaps);
    ReadGap(run.seconds);
    LearnGaps();
    if (run.seconds >= ElementGapLimit()) {
        Remember(longGaps_, run.seconds, kRecentGaps);
    }
}

void TimingClassifier::Silence(double seconds) {
    if (!settled_) {
        return;
    }
    if (!doubtful_.empty()) {
        if (!IsWordGap(seconds)) {
            return;
        }
        EndDoubt();
    }
    if (!sign_.empty() && seconds >= ElementGapLimit()) {
        EndSign();
    }
    // A word gap shows as soon as it has lasted long enough; its space waits for the next
    // sign, so that the closing "/" is this one.
    if (afterSign_ && sign_.empty() && IsWordGap(seconds)) {
        text_ += '/';
        afterSign_ = false;
        spaceDue_ = true;
    }
}

void TimingClassifier::Finish() {
    if (!settled_ && !held_.empty()) {
        Settle();
    }
    if (!doubtful_.empty()) {
        EndDoubt();
    }
    EndSign();
    if (!spaceDue_) {
        text_ += '/';
    }
}

std::optional<double> TimingClassifier::Unit() const {
    if (settled_) {
        return IsWeighted() ? std::min(unit_, elementGap_) : unit_;
    }
    if (held_.empty()) {
        return std::nullopt;
    }
    double shortest = held_.front().seconds;
    for (const Held& run : held_) {
        shortest = std::min(shortest, run.seconds);
    }
    // The shortest run may be a dash: a third of it keeps a dot from being taken for noise.
    return shortest / 3.0;
}

std::optional<TimingClassifier::Elements> TimingClassifier::LearntElements() const {
    if (!settled_) {
        return std::nullopt;
    }
    return Elements{unit_, elementGap_ > 0 ? elementGap_ : unit_,
                    longGaps_.empty() ? 0.0 : FitTwoKinds(longGaps_, 7.0 / 3.0).shorter};
}

std::string TimingClassifier::TakeText() {
    return std::exchange(text_, {});
}

// Settles once a dot and a dash are told apart and two gaps between signs or words are
// held, so that a first word gap is judged against another long gap and not alone.
bool TimingClassifier::ShouldSettle() const {
    double shortest = 1e300;
    double longest = 0;
    double shortestGap = 1e300;
    std::size_t count = 0;
    for (const Held& run : held_) {
        if (run.mark) {
            shortest = std::min(shortest, run.seconds);
            longest = std::max(longest, run.seconds);
            ++count;
        } else {
            shortestGap = std::min(shortestGap, run.seconds);
        }
    }
    // The geometric mean of the shortest mark and gap is a unit at any weight.
    const double unit = std::sqrt(shortest * (shortestGap < 1e300 ? shortestGap : shortest));
    const auto longGaps = std::count_if(held_.begin(), held_.end(), [&](const Held& run) {
        return !run.mark && run.seconds >= kElementGapLimit * unit;
    });
    return count >= kMostHeldMarks || (longest >= kDotDashRatio * shortest && longGaps >= 2);
}

// Learns from everything held back at once, then reads it in order.
void TimingClassifier::Settle() {
    settled_ = true;
    LearnAndRead(std::exchange(held_, {}));
}

void TimingClassifier::LearnAndRead(const std::vector<Held>& runs) {
    for (const Held& run : runs) {
        Remember(run.mark ? marks_ : gaps_, run.seconds, run.mark ? kRecentMarks : kRecentGaps);
    }
    Learn();
    LearnGaps();
    for (const Held& run : runs) {
        if (!run.mark && run.seconds >= ElementGapLimit()) {
            Remember(longGaps_, run.seconds, kRecentGaps);
        }
    }
    for (const Held& run : runs) {
        if (run.mark) {
            ReadMark(run.seconds);
        } else {
            ReadGap(run.seconds);
        }
    }
}

// The dot length from the recent marks. Marks of one kind alone are dots or dashes: dashes
// if they are well above the shortest recent gap (a gap inside a sign lasts one dot) or,
// with no gap yet, above the unit known so far.
void TimingClassifier::Learn() {
    const Fit fit = FitTwoKinds(marks_, 3.0);
    unit_ = fit.shorter;
    if (fit.shortCount == 0 || fit.longCount == 0) {
        const double length = fit.shortCount > 0 ? fit.shorter : 3.0 * fit.shorter;
        double reference = unit_ > 0 ? unit_ : kGuessedUnit;
        if (!gaps_.empty()) {
            reference = *std::min_element(gaps_.begin(), gaps_.end());
        }
        unit_ = length >= std::sqrt(3.0) * reference ? length / 3.0 : length;
    }
}

// The gap inside a sign, learnt apart from the dot: light keying shortens the dot and
// lengthens this gap by the same time, heavy keying the reverse. Gaps inside signs and
// between them are fitted as 1 : 3 like dots and dashes; the fit counts only once both
// kinds are heard and the gap inside a sign is within the reach of any weight of the dot.
void TimingClassifier::LearnGaps() {
    const Fit fit = FitTwoKinds(gaps_, kSignGapOverElementGap);
    const bool bothKinds = fit.shortCount > 0 && fit.longCount > 0;
    const bool likeTheDot =
        fit.shorter >= unit_ / kWeightReach && fit.shorter <= kWeightReach * unit_;
    elementGap_ = bothKinds && likeTheDot ? fit.shorter : 0;
}

// Noise shortens gaps a little and lengthens marks: only a gap clearly apart from the dot
// tells of keying heavier or lighter than even.
bool TimingClassifier::IsWeighted() const {
    return elementGap_ > 0 &&
           (elementGap_ < kClearlyApart * unit_ || unit_ < kClearlyApart * elementGap_);
}

double TimingClassifier::ElementGapLimit() const {
    return IsWeighted() ? std::sqrt(kSignGapOverElementGap) * elementGap_
                        : kElementGapLimit * unit_;
}

void TimingClassifier::ReadMark(double seconds) {
    sign_ += seconds < std::sqrt(3.0) * unit_ ? '.' : '-';
}

void TimingClassifier::ReadGap(double seconds) {
    if (seconds < ElementGapLimit()) {
        return;
    }
    EndSign();
    if (IsWordGap(seconds) && !spaceDue_) {
        text_ += "/ ";
        afterSign_ = false;
    }
}

bool TimingClassifier::IsWordGap(double seconds) const {
    if (longGaps_.empty()) {
        return false;
    }
    return seconds >= kWordOverSign * FitTwoKinds(longGaps_, 7.0 / 3.0).shorter;
}

void TimingClassifier::EndSign() {
    if (sign_.empty()) {
        return;
    }
    if (spaceDue_) {
        text_ += ' ';
        spaceDue_ = false;
    }
    text_ += sign_;
    text_ += ' ';
    sign_.clear();
    afterSign_ = true;
    wroteSign_ = true;
}

}  // namespace kirune
