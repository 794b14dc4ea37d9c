/*
 * Tests KeyingSchedule, which turns Shift JIS morse text into timed tone and silence steps under a
 * MorseTiming, along with HasSign, the PARIS unit, Farnsworth spacing and ListedKeying. Drawn
 * renders a schedule as one '=' per unit of tone and one '.' per unit of silence, so each case
 * reads as a picture of its timing.
 */
#include "sound/keying.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/case_name.h"

namespace kirune {
namespace {

// A schedule drawn in units: "=" a unit of tone, "." a unit of silence.
std::string Drawn(const std::vector<KeyingStep>& steps, double unitSeconds) {
    std::string drawn;
    for (const KeyingStep& step : steps) {
        // Each step must last a whole number of units, and EXPECT_NEAR flags any that does not.
        // For example, a 0.18 s tone at a 0.06 s unit becomes "===".
        const double units = step.seconds / unitSeconds;
        EXPECT_NEAR(units, std::round(units), 1e-9);
        drawn.append(static_cast<std::size_t>(std::lround(units)), step.on ? '=' : '.');
    }
    return drawn;
}

struct ReadingCase {
    const char* name;
    SjisText morse;
    std::string drawn;
    friend void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }
};

// An element is followed by one unit of silence, a sign by three, and the schedule always ends
// with seven. A run of gaps counts once as its largest. A token that is not made purely of dots
// and dashes is silent and acts only as a sign gap. CR LF is removed before reading, so ".-\r\n-."
// keys as the single sign ".--.", while a lone LF or tab spoils the sign it touches.
const ReadingCase kReadingCases[] = {
    {"empty", "", ""},
    {"no sign", "/ x / ", ""},
    {"dot", ".", "=......."},
    {"dash", "-", "===......."},
    {"elements one unit apart", "-.-", "===.=.===......."},
    {"signs three units apart", ". -", "=...===......."},
    {"kana as Encode writes it", "-.- .- -. .- /", "===.=.===...=.===...===.=...=.===......."},
    {"word gap", ". / -", "=.......===......."},
    {"a run of gaps counts once as its largest", ". / / x / -", "=.......===......."},
    {"double space adds nothing", ".  -", "=...===......."},
    {"odd token before the first sign is not heard", ".x -", "===......."},
    {"odd token acts as a sign gap", ". x -", "=...===......."},
    {"odd token next to a sign keeps them apart", ". .x -", "=...===......."},
    {"letters are silent", "KA . -", "=...===......."},
    {"leading gaps add nothing", " / x . ", "=......."},
    {"end mark joined to a sign is no sign", ". /-", "=......."},
    {"CR LF is removed first", ".-\r\n-.", "=.===.===.=......."},
    {"CR LF after a space", ".\r\n -", "=...===......."},
    {"lone LF spoils the sign", ". \n- .", "=...=......."},
    {"tab spoils the sign", ".\t -", "===......."},
    {"ends with a word gap however it ends", ". x", "=......."},
};

class ReadingTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(ReadingTest, KeysTheSigns) {
    const MorseTiming timing;
    EXPECT_EQ(Drawn(KeyingSchedule(GetParam().morse, timing), timing.UnitSeconds()),
              GetParam().drawn);
    // HasSign must be true exactly when the schedule has any step.
    EXPECT_EQ(HasSign(GetParam().morse), !GetParam().drawn.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadingTest, testing::ValuesIn(kReadingCases), test::CaseName{});

// The unit is 1.2 / wpm seconds, so 20 WPM gives 0.06 s.
TEST(TimingTest, UnitIsPARIS) {
    const struct {
        double wpm;
        double unitSeconds;
    } cases[] = {{5, 0.24}, {20, 0.06}, {60, 0.02}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wpm);
        MorseTiming timing{c.wpm, c.wpm};
        EXPECT_DOUBLE_EQ(timing.UnitSeconds(), c.unitSeconds);
        // PARIS plus its word gap is 50 units.
        double seconds = 0;
        // PARIS counts 31 units of elements and inner gaps, plus 4 sign gaps of 3 units and a
        // final 7-unit gap, for 50 units in all. The schedule ends with that word gap even without
        // a "/".
        for (const KeyingStep& step : KeyingSchedule(".--. .- .-. .. ...", timing)) {
            seconds += step.seconds;
        }
        EXPECT_NEAR(seconds, 50 * c.unitSeconds, 1e-12);
    }
}

TEST(TimingTest, FarnsworthStretchesOnlyTheGapsBetweenSigns) {
    const struct {
        double wpm;
        double farnsworthWpm;
    } cases[] = {{20, 5}, {20, 10}, {60, 5}, {18, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wpm << "/" << c.farnsworthWpm);
        const MorseTiming timing{c.wpm, c.farnsworthWpm};
        // ta is the Farnsworth spacing time per PARIS word, shared over its 19 spacing units, so a
        // sign gap lasts 3ta/19 and a word gap 7ta/19. For 20/5, ta = (1200 − 186) / 100 = 10.14
        // s, and 1.86 s of characters plus ta makes the 12 s of 60/5.
        const double ta = (60 * c.wpm - 37.2 * c.farnsworthWpm) / (c.farnsworthWpm * c.wpm);
        const double unit = 1.2 / c.wpm;
        const std::vector<KeyingStep> expected = {
            {true, unit}, {false, unit},        {true, 3 * unit}, {false, 3 * ta / 19},
            {true, unit}, {false, 7 * ta / 19}, {true, 3 * unit}, {false, 7 * ta / 19},
        };
        // The expected schedule is ".-", a sign gap, ".", a word gap, then "-" and the closing
        // word gap.
        const std::vector<KeyingStep> steps = KeyingSchedule(".- . / -", timing);
        ASSERT_EQ(steps.size(), expected.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].on, expected[i].on) << i;
            EXPECT_NEAR(steps[i].seconds, expected[i].seconds, 1e-12) << i;
        }
        // PARIS with its word gap then takes one minute / overall speed.
        double seconds = 0;
        for (const KeyingStep& step : KeyingSchedule(".--. .- .-. .. ... /", timing)) {
            seconds += step.seconds;
        }
        EXPECT_NEAR(seconds, 60 / c.farnsworthWpm, 1e-9);
    }
}

// At 20/40 the formula would give a negative ta of −0.36 s. Equal schedules show that the gaps are
// never shortened below the plain 3 and 7 units.
TEST(TimingTest, OverallSpeedAtOrAboveCharacterSpeedChangesNothing) {
    const MorseTiming plain{20, 20};
    const MorseTiming faster{20, 40};
    EXPECT_EQ(KeyingSchedule("-.- .- / -.", plain), KeyingSchedule("-.- .- / -.", faster));
}

// Next returns the listed steps in order, then nullopt once they are used up.
TEST(ListedKeyingTest, HandsOutItsStepsOnce) {
    ListedKeying keying({{true, 0.1}, {false, 0.2}});
    EXPECT_EQ(keying.Next(), (KeyingStep{true, 0.1}));
    EXPECT_EQ(keying.Next(), (KeyingStep{false, 0.2}));
    EXPECT_EQ(keying.Next(), std::nullopt);
}

}  // namespace
}  // namespace kirune
